#pragma once

#include "chart/export.h"

#include <QString>

#include <cstdint>
#include <span>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

class CQXMinuteFigure;
struct CExpression;
struct FormulaLine;
struct LineProperty;

/// "MA5" for the line MAN of a formula whose parameter N is 5.
QString GetLineCaption(const QString& lineName, const CExpression* formula);

/// What CFigurePainter::DrawFigureTitle draws: the title of an indicator of a figure.
struct TitleRequest {
    /// Bits of `flags`.
    static constexpr std::uint32_t kArrows = 0x1; ///< an up or down arrow before each value
    /// Bits of `options`.
    static constexpr std::uint32_t kScaleFrame = 0x800; ///< a raised frame round the value scale's band
    /// Bits of `state` that choose the state image; the others are the indicator's kind word.
    static constexpr std::uint32_t kCondition = 0x2;
    static constexpr std::uint32_t kSystem = 0x4;
    static constexpr std::uint32_t kColorRule = 0x8;

    const CQXMinuteFigure* figure = nullptr;
    const LineProperty* property = nullptr;
    std::span<const FormulaLine> lines = {}; ///< none for an indicator that draws no lines of its own
    int index = -1;                          ///< the record under the cursor
    int decimals = 3;                        ///< of the line values
    std::uint32_t flags = 0;
    std::uint32_t options = 0;
    std::uint32_t state = 0;
    int start = 0; ///< where the title starts, from the plot's left edge
};

} // namespace kav
KAV_CHART_END_EXPORTS
