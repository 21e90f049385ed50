/*
 * Draws the one-line title of an indicator above a figure's plot: state image, name, parameters,
 * then a caption and value for the lines that show them. A running x carries the layout: a text is
 * measured, checked against the right edge and drawn, and then moves x on, so the order of the
 * pieces matters. The first text that does not fit ends the row, but the scale frame and the hit
 * rectangle are still handled. DrawFigureTitle checks the request and logs standard exceptions,
 * DrawTitleLine does the layout and returns the x it reached, and GetLineCaption puts parameter
 * values into line names.
 */
#include "chart/painter/figure_title.h"

#include "chart/indicator/tech_analysis_obj.h"
#include "chart/objects/cut_base.h"
#include "chart/objects/minute_figure.h"
#include "chart/objects/series_scan.h"
#include "chart/painter/chart_display_flags.h"
#include "chart/painter/figure_painter.h"
#include "chart/painter/series_window.h"
#include "chart/painter/value_line.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/settings/shared_icons.h"
#include "drawbase/settings/side_files.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"
#include "formula/language/expression.h"
#include "formula/language/host_tables.h"
#include "formula/records/text_helpers.h"
#include "platform/gui/image_strip.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace kav {

namespace {

constexpr int kItemGap = 8;  ///< between two lines
constexpr int kParamGap = 4; ///< after the parameters
constexpr int kIconSize = 16;
constexpr int kNameRoom = 10;
constexpr int kValueRoom = 16;
constexpr int kArrowSize = 6;
constexpr int kArrowOffset = 4;
constexpr int kArrowRoom = 12;
/// A figure of this identifier keeps its hit rectangle while its title is drawn.
constexpr int kNoTitleHitId = 0x20000;

/// The image before a title: that of a figure tied to another, else that of the indicator's kind.
int StateImage(const CQXMinuteFigure& figure, std::uint32_t state)
{
    // The first match wins, so the order of the tests is a ranking: an overlaid figure gets the
    // linked image whatever its state bits are, and a state of 0x6 (condition and system) gives
    // the condition image.
    if (figure.TestStyle(FigureStyle::Overlay))
        return SharedIcon::LinkedFigure;
    if (state & TitleRequest::kCondition)
        return SharedIcon::Condition;
    if (state & TitleRequest::kSystem)
        return SharedIcon::Buy;
    if (state & TitleRequest::kColorRule)
        return SharedIcon::ColorKLine;
    return SharedIcon::Indicator;
}

/// A selected image is blended half with the highlight colour, as the image list's selected style shows it.
void DrawStateImage(CQXDC& dc, const ImageStrip& images, int index, QPoint at, bool selected)
{
    if (!selected) {
        images.Draw(dc, index, at);
        return;
    }
    QPainter& painter = dc.Painter();
    // Asking for the device's pixel ratio keeps the image sharp on scaled screens; a painter
    // without a device counts as ratio 1.
    QImage image = images.Image(index, painter.device() ? painter.device()->devicePixelRatio() : 1);
    if (image.isNull())
        return;
    {
        // The inner block ends this painter before the image is drawn below. SourceAtop keeps the
        // image's own alpha, so its transparent pixels do not take on the highlight colour.
        QPainter tint(&image);
        tint.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        tint.setOpacity(0.5);
        tint.fillRect(image.rect(), QGuiApplication::palette().color(QPalette::Highlight));
    }
    painter.drawImage(QRect(at, images.ImageSize()), image);
}

/// A parameter as a title shows it: fixed point, without the zeros that end its fraction.
QString ParameterText(double value)
{
    // The value 5 becomes "5.000000" and is then shortened to "5". Anything beyond six decimals is
    // rounded away.
    const QString text = TrimNumberText(QString::number(value, 'f', 6));
    return text.isEmpty() ? QStringLiteral("0") : text;
}

} // namespace

QString GetLineCaption(const QString& lineName, const CExpression* formula)
{
    if (!formula)
        return lineName;
    for (const auto& parameter : formula->parameters) {
        // Only a parameter name that ends the line name, and occurs nowhere earlier in it, is
        // replaced. For MAN and N, both `at` and indexOf give 2; for NAN, indexOf gives 0 and the
        // name stays. A line named exactly like the parameter also stays, because `at` is then 0.
        // The first matching parameter wins.
        const qsizetype at = lineName.size() - parameter.name.size();
        if (!parameter.name.isEmpty() && at > 0 && lineName.indexOf(parameter.name) == at)
            return lineName.left(at) + ParameterText(parameter.value);
    }
    return lineName;
}

int CFigurePainter::DrawFigureTitle(const TitleRequest& request)
{
    // DrawTitleLine dereferences the canvas and the property without testing them, so it relies on
    // this check. A request with no lines is still drawn if its property has a name.
    if (!m_dc || !request.property || (request.lines.empty() && request.property->name.isEmpty()))
        return 0;
    // A title that fails half-way is reported and counts as drawing nothing.
    try {
        return DrawTitleLine(request);
    } catch (const std::exception& error) {
        LogDrawingError(QStringLiteral("figure title: %1").arg(QString::fromLocal8Bit(error.what())));
        return 0;
    }
}

int CFigurePainter::DrawTitleLine(const TitleRequest& request)
{
    CQXDC& dc = *m_dc;
    const LineProperty& property = *request.property;
    // Without a figure in the request, the painter's own figure supplies the image, the panel and
    // the id.
    const CQXMinuteFigure& figure = request.figure ? *request.figure : m_owner;
    const CanvasState state(dc);
    dc.SelectFont(SchemeFont(FontId::FigureTitle));
    SetTextAlign(TextAnchor::Left, TextAnchor::Middle);
    // The text is anchored at its middle, so this centres it between the top of the figure and the
    // top of the plot.
    const int y = (m_rect.top + m_plot.top) / 2;
    const int right = m_plot.left + m_plot.Width() + 1;
    int x = m_plot.left + request.start + 1;
    // A figure that follows another of its group starts where that one's plot does, and has buttons.
    const CQXMinuteFigure* before = FindNextFigure(&figure, false);
    // With this plot's left edge at 60, the other's at 50 and a start of 0, x moves from 61 to 51.
    if (before)
        if (const PainterPort* other = before->GetPainterPort())
            x += other->GetPlotRect().left - m_plot.left;
    const int startX = x;
    const ImageStrip& images = GetPublicData()->GetImageList();
    const int stateImage = StateImage(figure, request.state);
    const CTechAnalysisObj* indicator = figure.GetIndicator();
    const bool marked = indicator && indicator->HasKind(IndicatorKind::Highlights);
    // Without an earlier figure in the group this draws nothing and takes no room; otherwise it
    // moves the shared x on by the icon's 16 pixels.
    const auto drawState = [&](bool selected) {
        if (!before)
            return;
        DrawStateImage(dc, images, stateImage, {x, m_rect.top}, selected);
        x += kIconSize;
    };
    // A name or a parameter text needs 10 pixels beyond it.
    const auto fits = [&](int width, int margin) { return right >= x + width + margin; };
    const auto draw = [&](const QString& text, Color color) {
        dc.SetTextColor(color);
        DrawText(x, y, 0, text);
    };
    // This is a lambda so that its early returns leave just the text layout; the frame and the hit
    // rectangle below still see the x reached so far.
    const auto drawLines = [&] {
        const Color titleColor(property.style.color);
        if (!property.TestFlag(LineProperty::HideName)) {
            drawState(marked);
            const QString& name = property.TestFlag(LineProperty::ShowTitle) ? property.title : property.name;
            const int width = dc.GetTextExtent(name).width();
            if (!fits(width, kNameRoom))
                return;
            draw(name, titleColor);
            x += width;
        }
        if (!property.TestFlag(LineProperty::HideParams)) {
            drawState(false);
            if (!property.paramText.isEmpty()) {
                const int width = dc.GetTextExtent(property.paramText).width();
                if (!fits(width, kNameRoom))
                    return;
                const CCutBase* panel = figure.GetPanel();
                // With the name hidden, the parameter text carries the mark of the current panel.
                // The background has to be filled before the text, or it would cover it.
                if (property.TestFlag(LineProperty::HideName) && figure.View() && figure.View()->IsCurrentPanel(panel))
                    dc.FillSolidRect(
                        {x, m_rect.top, x + width, m_rect.top + dc.GetTextExtent(property.paramText).height()},
                        SchemeColor(ColorId::HighlightBackground));
                draw(property.paramText, titleColor);
                x += width;
            }
            // The gap is added even when the parameter text is empty.
            x += kParamGap;
        }
        // The captions take the values of the parameters of the formula that the settings keep under the name.
        const CExpression* formula = GetHostTables().FindFormula(property.Kind(), property.name);
        for (const FormulaLine& line : request.lines) {
            if (!line.TestStyle(FormulaLine::Drawn) || line.TestStyle(LineShape::NameHidden) ||
                line.TestStyle(FormulaLine::DrawItems))
                continue;
            const Color color(line.lineStyle.color);
            if (!line.name.isEmpty()) {
                const QString caption = GetLineCaption(line.name, formula) + ':';
                const int width = dc.GetTextExtent(caption).width();
                if (!fits(width, kNameRoom))
                    return;
                draw(caption, color);
                x += width;
            }
            // The default index of -1 names no record, so the caption then stands without a value,
            // as it does where the series has no data.
            if (const double value = line.data.ValueOrNoData(request.index);
                request.index >= 0 && IsSeriesValue(value)) {
                const QString text = QString::number(value, 'f', std::max(request.decimals, 0));
                if (request.flags & TitleRequest::kArrows) {
                    if (right < x + kArrowOffset)
                        return;
                    const CanvasState arrow(dc);
                    dc.SelectBrush(Brush{color});
                    dc.SelectPen(MakePen(line.lineStyle));
                    // The direction follows the sign of the formatted text, so a value of 0 gets
                    // the up arrow.
                    DrawMarkShape(x + kArrowOffset, y, text.startsWith('-') ? MarkShape::DownArrow : MarkShape::UpArrow,
                                  kArrowSize);
                    x += kArrowRoom;
                }
                const int width = dc.GetTextExtent(text).width();
                if (!fits(width, kValueRoom))
                    return;
                draw(text, color);
                x += width;
            }
            x += kItemGap;
        }
    };
    drawLines();
    // The band lies beside the plot, on the right or the left according to the display flag, and
    // reaches from the top of the figure to the bottom of the plot.
    if ((request.options & TitleRequest::kScaleFrame) && !images.IsEmpty()) {
        const Rect band = ChartDisplayFlags::Test(ChartDisplayFlags::RightPlacement)
                              ? Rect{m_plot.right + 1, m_rect.top, m_rect.right + 2, m_plot.bottom}
                              : Rect{m_rect.left + 1, m_rect.top, m_plot.left - 1, m_plot.bottom};
        const Color edge = SchemeColor(ColorId::OuterFrameEdge);
        dc.Draw3dRect(band, edge, edge);
    }
    // An empty hit rectangle stays empty: the title replaces an existing one but does not create
    // one. It runs from one pixel before the title's start to the x reached, so a title cut short
    // gets a narrower area.
    if (!request.lines.empty() && figure.GetId() != kNoTitleHitId && !m_hitRect.IsEmpty())
        m_hitRect = {startX - 1, m_rect.top + 1, x, m_rect.top + m_bandTop - 1};
    return x;
}

} // namespace kav
