#pragma once

#include "formula/export.h"

#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

KAV_FORMULA_BEGIN_EXPORTS
namespace kav {

/// A missing value of a formula. It is an ordinary number, never NaN.
inline constexpr double kFormulaNoData = 2147483647.0;
/// Where a running maximum starts; also how quote and finance figures say that they are missing.
inline constexpr double kLowerMarker = -2147483648.0;
/// What an evaluation that gives a single number gives for a result that is a series.
inline constexpr double kSeriesMarker = 1610612735.0;

constexpr bool IsValidValue(double value)
{
    return value != kFormulaNoData;
}

/// Neither of the two markers.
constexpr bool IsValidFigure(double value)
{
    return value != kFormulaNoData && value != kLowerMarker;
}

enum class DrawItemKind : quint8 {
    None = 0, ///< a text value
    Image = 1,
    Segment = 2,
    Text = 3,
    Polyline = 4,
    Stick = 5,
    CircledLine = 6,
    Signal = 7,
    SlopedSegment = 8,
    SideHistogram = 9,
    Ray = 10,
    Candle = 11,
};

/// What a value may carry besides its number: a text, or something for the chart to draw at that bar.
struct CalcResult {
    DrawItemKind kind = DrawItemKind::None;
    std::array<quint8, 3> params{};
    double value = 0;
    std::optional<QString> name{};
    std::vector<double> entries{};

    void Clear() { *this = {}; }
    void FreeBuffers()
    {
        name.reset();
        FreeEntries();
    }
    void FreeEntries() { entries.clear(); }
    /// No text takes the name away.
    const std::optional<QString>& SetName(const std::optional<QString>& text)
    {
        name = text;
        return name;
    }
    /// The entries are taken only when the source has some; a null source changes nothing.
    void CopyFrom(const CalcResult* source)
    {
        if (!source)
            return;
        kind = source->kind;
        params = source->params;
        value = source->value;
        SetName(source->name);
        if (!source->entries.empty())
            entries = source->entries;
    }

    friend bool operator==(const CalcResult&, const CalcResult&) = default;
};
using FormulaDrawItem = CalcResult;

/// Attachments never change once made, so copies of a value can share them, across threads too.
using Attachment = std::shared_ptr<const CalcResult>;

struct FormulaNumber {
    double value = kFormulaNoData;
    Attachment attachment{};

    bool IsValid() const { return IsValidValue(value); }
    /// Lets go of the attachment; the number stays.
    void Free() { attachment.reset(); }
    void Release() { Free(); }
    /// Takes the value and the attachment of `source`. Attachments never change, so sharing one is a copy.
    void Assign(const FormulaNumber& source)
    {
        value = source.value;
        attachment = source.attachment;
    }
};

/// Arithmetic on single values. The result is the plain number, without an attachment; a missing value is not
/// tested for and a quotient by zero is what the processor gives, so callers that care test first.
inline FormulaNumber AddValue(const FormulaNumber& a, double b)
{
    return {a.value + b};
}
inline FormulaNumber AddValue(const FormulaNumber& a, const FormulaNumber& b)
{
    return AddValue(a, b.value);
}
inline FormulaNumber SubtractValue(const FormulaNumber& a, double b)
{
    return {a.value - b};
}
inline FormulaNumber SubtractValue(const FormulaNumber& a, const FormulaNumber& b)
{
    return SubtractValue(a, b.value);
}
inline FormulaNumber MultiplyValue(const FormulaNumber& a, double b)
{
    return {a.value * b};
}
inline FormulaNumber MultiplyValue(const FormulaNumber& a, const FormulaNumber& b)
{
    return MultiplyValue(a, b.value);
}
inline FormulaNumber DivideValue(const FormulaNumber& a, double b)
{
    return {a.value / b};
}
inline FormulaNumber DivideValue(double a, const FormulaNumber& b)
{
    return {a / b.value};
}
inline FormulaNumber DivideValue(const FormulaNumber& a, const FormulaNumber& b)
{
    return DivideValue(a, b.value);
}

/// An extreme value and the bar where it lies.
struct MinMaxValue {
    int index = -1;
    double value = -1.0;

    void Reset() { *this = {}; }
};

struct TypedValue {
    int type = -1;
    double value = 0;

    bool IsValidOfType(int wanted) const { return type != -1 && type == wanted && IsValidFigure(value); }
};

} // namespace kav
KAV_FORMULA_END_EXPORTS
