#include "chart/painter/figure_title.h"

#include "chart/indicator/tech_analysis_obj.h"
#include "chart/objects/series_scan.h"
#include "chart/painter/value_line.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "formula/language/expression.h"
#include "formula/records/text_helpers.h"
#include "platform/gui/image_strip.h"

#include <algorithm>

namespace kav {

namespace {

constexpr int kItemGap = 8;  ///< between two lines
constexpr int kParamGap = 4; ///< after the parameters
constexpr int kIconSize = 16;
constexpr int kNameRoom = 10;
constexpr int kValueRoom = 16;

QString GetName(const LineProperty& property)
{
    if (property.TestFlag(LineProperty::HideName))
        return {};
    return property.TestFlag(LineProperty::ShowTitle) ? property.title : property.name;
}

/// A parameter as a title shows it: fixed point, without the zeros that end its fraction.
QString ParameterText(double value)
{
    const QString text = TrimNumberText(QString::number(value, 'f', 6));
    return text.isEmpty() ? QStringLiteral("0") : text;
}

} // namespace

QString GetLineCaption(const QString& lineName, const CExpression* formula)
{
    if (!formula)
        return lineName;
    for (const auto& parameter : formula->parameters) {
        const qsizetype at = lineName.size() - parameter.name.size();
        if (!parameter.name.isEmpty() && at > 0 && lineName.indexOf(parameter.name) == at)
            return lineName.left(at) + ParameterText(parameter.value);
    }
    return lineName;
}

int DrawFigureTitle(CQXDC& dc, const Rect& strip, const CTechAnalysisObj& indicator, const TitleOptions& options)
{
    const LineProperty& property = indicator.Property();
    if (indicator.Lines().empty() && property.name.isEmpty())
        return 0;
    const CanvasState state(dc);
    dc.SelectFont(SchemeFont(FontId::FigureTitle));
    int x = strip.left;
    // A name or a parameter text needs 10 pixels beyond it, a value 16.
    const auto fits = [&](int width, int margin) { return x + width + margin <= strip.right; };
    const auto draw = [&](const QString& text, Color color, int width, bool highlighted = false) {
        if (highlighted)
            dc.FillSolidRect({x, strip.top, x + width, strip.bottom}, SchemeColor(ColorId::HighlightBackground));
        dc.SetTextColor(color);
        dc.DrawText(text, {x, strip.top, strip.right, strip.bottom}, kTextLeft);
        x += width;
    };

    // A title with buttons has its state image before the name and again before the parameters.
    const auto drawIcon = [&] {
        if (options.icon && fits(kIconSize, 0)) {
            GetPublicData()->GetImageList().Draw(dc, *options.icon, {x, strip.Center().y() - kIconSize / 2});
            x += kIconSize;
        }
    };
    if (!property.TestFlag(LineProperty::HideName))
        drawIcon();
    const Color titleColor(property.style.color);
    if (const QString name = GetName(property); !name.isEmpty()) {
        const int width = dc.GetTextExtent(name).width();
        if (!fits(width, kNameRoom))
            return x;
        draw(name, titleColor, width);
    }
    // The gap after the parameters belongs to them: a title that hides them has none.
    if (!property.TestFlag(LineProperty::HideParams)) {
        drawIcon();
        if (!property.paramText.isEmpty()) {
            const int width = dc.GetTextExtent(property.paramText).width();
            if (!fits(width, kNameRoom))
                return x;
            draw(property.paramText, titleColor, width,
                 options.panelActive && property.TestFlag(LineProperty::HideName));
        }
        x += kParamGap;
    }
    if (indicator.HasKind(IndicatorKind::Special))
        return x;
    const CExpression* formula = indicator.GetExpression();
    for (const FormulaLine& line : indicator.Lines()) {
        if (!line.TestStyle(FormulaLine::Drawn) || line.TestStyle(LineShape::NameHidden) ||
            line.TestStyle(FormulaLine::DrawItems))
            continue;
        const Color color(line.lineStyle.color);
        if (!line.name.isEmpty()) {
            const QString caption = GetLineCaption(line.name, formula) + ':';
            const int width = dc.GetTextExtent(caption).width();
            if (!fits(width, kNameRoom))
                break;
            draw(caption, color, width);
        }
        if (const double value = line.data.ValueOrNoData(options.index); IsSeriesValue(value)) {
            const QString text = QString::number(value, 'f', std::max(options.decimals, 0));
            const int width = dc.GetTextExtent(text).width();
            if (!fits(width, kValueRoom))
                break;
            draw(text, color, width);
        }
        x += kItemGap;
    }
    return x;
}

} // namespace kav
