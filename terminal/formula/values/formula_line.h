#pragma once

#include "formula/export.h"

#include "formula/records/line_style.h"
#include "formula/values/formula_series.h"

KAV_FORMULA_BEGIN_EXPORTS
namespace kav {

/// One calculated line of a formula, with what its owner needs to show it.
struct FormulaLine {
    /// The bits of `style` that the engine knows; the others say how charts draw the line.
    enum Style : quint32 {
        DrawItems = 0x100, ///< the values come from a drawing function
        Drawn = 0x200000,
        OutOfRange = 0x40000000, ///< takes no part in the value range
    };
    /// In `options`: the values depend on the size of the plot.
    static constexpr quint16 kNeedsPlotGeometry = 0x1;

    int ownerIndex = 0; ///< the row, line or column of the owner that the line belongs to
    QString name{};
    FormulaSeries data{};
    quint16 options = 0;
    quint32 style = 0;
    LineStyle lineStyle{};
    double minimum = kFormulaNoData;
    double maximum = kFormulaNoData;
    QString format{}; ///< printf-like, with one numeric conversion

    bool IsEmpty() const { return data.IsEmpty(); }
    int Count() const { return data.Count(); }
    /// Every value becomes no-data.
    void Resize(int count) { data.Resize(count); }
    void FreeData() { data.Free(); }

    bool TestStyle(quint32 mask) const { return (style & mask) != 0; }
    void SetStyle(quint32 bits) { style |= bits; }
    void ClearStyle(quint32 bits) { style &= ~bits; }
    void AssignStyle(quint32 word) { style = word; }

    /// 0 for a missing value and outside the line.
    double GetValue(int bar) const;
    /// Ready for a scan that lowers the minimum and raises the maximum.
    void ResetBounds();

    void SetFormat(const QString& text) { format = text; }
    void FreeFormat() { format.clear(); }
    /// The attached text, or the number in the line's format; empty for no-data.
    QString FormatValue(const FormulaNumber& number) const;
};

} // namespace kav
KAV_FORMULA_END_EXPORTS
