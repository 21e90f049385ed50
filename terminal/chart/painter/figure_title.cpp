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

constexpr int kItemGap = 8;
constexpr int kIconSize = 16;

QString GetHeading(const LineProperty& property)
{
    QString text;
    if (!property.TestFlag(LineProperty::HideName))
        text = property.TestFlag(LineProperty::ShowTitle) ? property.title : property.name;
    return property.TestFlag(LineProperty::HideParams) ? text : text + property.paramText;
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
    const CanvasState state(dc);
    dc.SelectFont(SchemeFont(FontId::FigureTitle));
    Rect rest = strip;
    const auto put = [&](const QString& text, Color color, bool highlighted = false) {
        const int width = dc.GetTextExtent(text).width();
        if (width > rest.Width())
            return false;
        if (highlighted)
            dc.FillSolidRect({rest.left, rest.top, rest.left + width, rest.bottom},
                             SchemeColor(ColorId::HighlightBackground));
        dc.SetTextColor(color);
        dc.DrawText(text, rest, kTextLeft);
        rest.left += text.isEmpty() ? 0 : width + kItemGap;
        return true;
    };

    if (options.icon && rest.Width() >= kIconSize) {
        GetPublicData()->GetImageList().Draw(dc, *options.icon, {rest.left, rest.Center().y() - kIconSize / 2});
        rest.left += kIconSize + 2;
    }
    const LineProperty& property = indicator.Property();
    if (!put(GetHeading(property), Color(property.style.color), options.picked) ||
        indicator.HasKind(IndicatorKind::Special))
        return rest.left;
    const CExpression* formula = indicator.GetExpression();
    for (const FormulaLine& line : indicator.Lines()) {
        if (!line.TestStyle(FormulaLine::Drawn) || line.TestStyle(LineShape::NameHidden) ||
            line.TestStyle(FormulaLine::DrawItems))
            continue;
        QString text = line.name.isEmpty() ? QString() : GetLineCaption(line.name, formula) + ':';
        if (const double value = line.data.ValueOrNoData(options.index); IsSeriesValue(value))
            text += QString::number(value, 'f', std::max(options.decimals, 0));
        if (!put(text, Color(line.lineStyle.color)))
            break;
    }
    return rest.left;
}

} // namespace kav
