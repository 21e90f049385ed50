/*
 * Lays out a figure's rectangle into bands and plot, converts values to pixels and back, and draws
 * the background, frame, grid and scale. The style bits decide which bands exist; SetRect measures
 * them in the current fonts and takes them off the rectangle, and the plot left over is the basis
 * of the conversions and of the drawing. BeginDraw hands over the device and EndDraw drops it, so
 * the drawing methods belong between the two. Grid, labels and cursor texts work from an
 * AxisFrame, a snapshot of the painter's state built afresh for each use. The painter also keeps a
 * hit rectangle for the cursor line, which a style bit marks as valid, and looks up neighbouring
 * figures and groups.
 */
#include "chart/painter/figure_painter.h"

#include "chart/figure/draw_tech_kline.h"
#include "chart/indicator/tech_analysis_obj.h"
#include "chart/objects/cut_base.h"
#include "chart/objects/figure_group.h"
#include "chart/objects/minute_figure.h"
#include "chart/objects/series_scan.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "platform/numbers.h"

#include <QImage>
#include <QPainter>

#include <array>
#include <cmath>
#include <utility>

namespace kav {

namespace {

/// The four corners of the rounded frame (top left, top right, bottom left, bottom right) as pictures in its
/// colours at the device's pixel ratio, cut from a rounded rectangle of twice their size that is drawn once.
const std::array<QImage, 4>& RoundFrameCorners(Color fill, Color outline, qreal ratio)
{
    struct Made {
        std::uint32_t fill;
        std::uint32_t outline;
        qreal ratio;
        std::array<QImage, 4> corners;
    };
    // Painting is on the main thread only, in a few schemes and on a few screens at a time.
    constexpr std::size_t kKept = 8;
    // A returned reference points into this vector and holds only until the next call that adds
    // pictures, since erasing and appending move the elements.
    static std::vector<Made> made;
    for (const Made& each : made) {
        if (each.fill == fill.Stored() && each.outline == outline.Stored() && each.ratio == ratio)
            return each.corners;
    }
    // The entry made first goes, however recently it was used.
    if (made.size() >= kKept)
        made.erase(made.begin());
    constexpr int c = CFigurePainter::kRoundCornerSquare;
    // The image is sized in device pixels while the drawing below uses logical ones: a c of 8 at a
    // ratio of 2 gives 32 by 32 pixels, in which the rectangle still measures 16 by 16.
    QImage whole(QSize(2 * c, 2 * c) * ratio, QImage::Format_ARGB32_Premultiplied);
    whole.setDevicePixelRatio(ratio);
    whole.fill(Qt::transparent);
    {
        // The inner block ends the painter before the corners are copied from the image.
        QPainter painter(&whole);
        Canvas canvas(painter);
        canvas.SelectPen({outline});
        canvas.SelectBrush({fill});
        canvas.RoundRect({0, 0, 2 * c, 2 * c}, CFigurePainter::kRoundCorner);
    }
    const int half = whole.width() / 2;
    Made pictures{fill.Stored(), outline.Stored(), ratio, {}};
    // Same corner order as the places in DrawRoundFrame, which pairs the two by index.
    const QPoint origins[] = {
        {0, 0}, {whole.width() - half, 0}, {0, whole.height() - half}, {whole.width() - half, whole.height() - half}};
    for (std::size_t corner = 0; corner < pictures.corners.size(); ++corner) {
        pictures.corners[corner] = whole.copy(QRect(origins[corner], QSize(half, half)));
        pictures.corners[corner].setDevicePixelRatio(ratio);
    }
    return made.emplace_back(std::move(pictures)).corners;
}

constexpr int kBandPadding = 4;
constexpr int kNarrowBand = 15;
/// The right band of a K-line figure without labels in it; a figure in fill mode measures "999.99%" instead.
constexpr int kKLineRightBand = 50;
// Bound on how far a value outside the scale may be placed from the plot's bottom, so that the
// later rounding to int stays in range.
constexpr double kFarthestPixel = 30000;
constexpr int kDefaultDivisions = 10;
constexpr int kPrintScale = 8;
constexpr int kLeastFontHeight = 15;
/// A grid row of a measured layout is the scale font's line and this much more; of a fixed layout less.
constexpr int kMeasuredRowExtra = 15;
constexpr int kFixedRowExtra = 8;
/// Left, top, right and bottom band before anything is measured.
constexpr std::array<BandSize, 4> kDefaultBandSizes{{{66, 45, 70}, {20, 20, 30}, {50, 35, 60}, {23, 20, 30}}};
// Reset copies these back, so slots changed on a painter last only until then.
constexpr std::array<ColorId, kPainterColorCount> kDefaultColorSlots{
    ColorId::FigureBackground,
    ColorId::TrendGridVertical,
    ColorId::TrendGridHorizontal,
    ColorId::FigureBorder,
    ColorId::AxisTick,
    ColorId::KLineYAxisText,
    ColorId::FigureTitle,
    ColorId::TrendGridVertical1,
    ColorId::TrendGridVertical2,
    ColorId::TrendGridHorizontal1,
    ColorId::TrendGridHorizontal2,
    ColorId::TrendGridHorizontal3,
};

int ScaleBandWidth()
{
    // Room for the wider of a long value in the scale font and a signed date in the floating
    // window's font, since both fonts can change independently.
    return std::max(SchemeFont(FontId::YAxis).TextWidth("999999.99"),
                    SchemeFont(FontId::FloatingWindow).TextWidth("+19990909 ")) +
           kBandPadding;
}

} // namespace

// Keeps a reference to the owner, which has to outlive the painter.
CFigurePainter::CFigurePainter(CQXMinuteFigure& owner) : m_owner(owner)
{
    Reset();
}

// Puts back the defaults for style, scales, bands, colours and figure lists. The rectangles of the
// last layout and the device are left as they are, so the plot follows the new bands only after
// another SetRect.
void CFigurePainter::Reset()
{
    m_style = PainterStyle::LeftBand | PainterStyle::RightBand | PainterStyle::LeftLabels;
    m_axisMode = AxisMode::Linear;
    m_scale = {.divisor = 1, .decimals = 0};
    m_scaleExtra = 1;
    m_valueOption = 0;
    m_scaleValues.clear();
    m_xMin = m_xMax = m_xOffset = 0;
    m_xExtra = 1;
    m_xDivisor = 1;
    m_xDecimals = m_xOption = 0;
    m_rows = m_columns = kDefaultDivisions;
    m_gapTop = 3;
    m_gapBottom = 4;
    m_keepDC = m_printing = false;
    m_printScale = kPrintScale;
    m_selectedLine = -1;
    m_colorSlots = kDefaultColorSlots;
    m_bandSizes = kDefaultBandSizes;
    m_figures.reset();
    m_groups.reset();
    // Needs the style set above, because bands outside the style get no width: with the defaults
    // the left band is 66 and the right one 50, while top and bottom are 0.
    UpdateBandWidths(m_bandSizes[0].first, m_bandSizes[1].first, m_bandSizes[2].first, m_bandSizes[3].first);
    m_hitRect = {};
}

void CFigurePainter::SetHorzScale(double minimum, double maximum, double extra, double offset, int divisor,
                                  int decimals, int option)
{
    // -1 means "leave this field alone", for the limits too: a minimum of -1 with a maximum of 100
    // changes only the maximum.
    const auto keep = [](auto& field, auto value) {
        if (value != -1)
            field = value;
    };
    keep(m_xMin, minimum);
    keep(m_xMax, maximum);
    keep(m_xExtra, extra);
    keep(m_xOffset, offset);
    keep(m_xDivisor, divisor);
    keep(m_xDecimals, decimals);
    keep(m_xOption, option);
}

void CFigurePainter::SetScale(double minimum, double maximum, double extra, double reference, int divisor, int decimals,
                              int option)
{
    // Unlike in SetHorzScale, both limits are taken over whatever they are, -1 included. The
    // absolute value depends on the axis mode at this moment, so the mode has to be set before the
    // scale.
    m_scale.bottom = m_axisMode == AxisMode::Log10 ? std::abs(minimum) : minimum;
    m_scale.top = maximum;
    if (extra != -1)
        m_scaleExtra = extra;
    // Without a usable reference the earlier percent base stays in force.
    if (reference != -1 && reference != kFormulaNoData)
        m_scale.percentBase = reference;
    if (divisor != -1)
        m_scale.divisor = divisor;
    if (decimals != -1)
        m_scale.decimals = decimals;
    if (option != -1)
        m_valueOption = option;
}

void CFigurePainter::AddScaleValue(double value, bool clear)
{
    // With `clear` the value itself is ignored and not added.
    if (clear)
        m_scaleValues.clear();
    else
        m_scaleValues.push_back(value);
}

const BandSize* CFigurePainter::GetBandSizes(int index) const
{
    // Points into the painter's own table, so the sizes seen through it change with the next
    // MeasureBands or Reset.
    return index >= 0 && index < std::ssize(m_bandSizes) ? &m_bandSizes[index] : nullptr;
}

void CFigurePainter::UpdateBandWidths(int left, int top, int right, int bottom)
{
    m_bandLeft = TestStyle(PainterStyle::LeftBand) ? left : 0;
    m_bandTop = TestStyle(PainterStyle::TopBand) ? top : 0;
    m_bandRight = TestStyle(PainterStyle::RightBand) ? right : 0;
    m_bandBottom = TestStyle(PainterStyle::BottomBand) ? bottom : 0;
}

// Refreshes the band sizes from the scheme's fonts. The other entries of the table keep their
// defaults.
void CFigurePainter::MeasureBands()
{
    const Font& scale = SchemeFont(FontId::YAxis);
    const int height = scale.Height();
    m_bandSizes[0].first = ScaleBandWidth();
    // A third of the line is added as spacing: a font 15 high gives 20.
    m_bandSizes[0].second = height + height / 3;
    m_bandSizes[2].first = scale.TextWidth("999.99%");
    m_bandSizes[1].first = SchemeFont(FontId::FigureTitle).Height() + kBandPadding;
    m_bandSizes[3].first = SchemeFont(FontId::XAxis).Height() + kBandPadding;
    UpdateBandWidths(m_bandSizes[0].first, m_bandSizes[1].first, m_bandSizes[2].first, m_bandSizes[3].first);
}

// Works out the band widths from the style and stores them as the current ones. `measured` picks
// the sizes of a figure in fill mode over the fixed ones; `measure` reads the fonts first, and
// without it the sizes of the last measurement are used.
BandLayout CFigurePainter::CalcBands(bool measured, bool measure)
{
    if (measure)
        MeasureBands();
    BandLayout layout;
    BandWidths& bands = layout.widths;
    if (TestStyle(PainterStyle::LeftBand))
        bands.left = m_owner.TestStyle(FigureStyle::NarrowScale) ? kNarrowBand : m_bandSizes[0].first;
    // With a second size of 20 this is 35 for a measured layout and 28 for a fixed one.
    layout.rowHeight = m_bandSizes[0].second + (measured ? kMeasuredRowExtra : kFixedRowExtra);
    // The stored height comes from UpdateBandWidths or from an earlier call here. Without a top
    // band, a first label still gets half a line and 8 pixels, 18 for a size of 20, so that it
    // fits above the plot.
    if (TestStyle(PainterStyle::TopBand))
        bands.top = m_bandTop;
    else if (TestStyle(PainterStyle::FirstLabel))
        bands.top = measured ? m_bandSizes[0].second / 2 + 8 : m_bandSizes[1].first;
    // A right band that carries the scale labels is as wide as the left one would be, so that they are not cut.
    if (!TestStyle(PainterStyle::RightBand))
        bands.right = kNarrowBand;
    else
        bands.right = measured                               ? m_bandSizes[2].first
                      : TestStyle(PainterStyle::RightLabels) ? m_bandSizes[0].first
                                                             : kKLineRightBand;
    if (TestStyle(PainterStyle::BottomBand))
        bands.bottom = m_bandSizes[3].first + (measured ? 3 : 1);
    // SetFontHeight reads these later. A figure without a right band now has 15 here, where
    // UpdateBandWidths would have put 0.
    m_bandLeft = bands.left;
    m_bandTop = bands.top;
    m_bandRight = bands.right;
    m_bandBottom = bands.bottom;
    return layout;
}

BandLayout CFigurePainter::InitBands()
{
    // Measured separately so that the call below need not do it again. The result is that of a
    // fixed layout, and the plot itself does not move.
    MeasureBands();
    return CalcBands(false, false);
}

Color CFigurePainter::GetGridColor() const
{
    return SchemeColor(GetColorSlot(PainterColor::GridVertical));
}

Color CFigurePainter::GetFrameColor() const
{
    return SchemeColor(GetColorSlot(PainterColor::Frame));
}

Color CFigurePainter::GetAxisColor() const
{
    return SchemeColor(GetColorSlot(PainterColor::Axis));
}

Color CFigurePainter::GetAxisTextColor() const
{
    return SchemeColor(GetColorSlot(PainterColor::AxisText));
}

FontId CFigurePainter::GetFont(int kind)
{
    switch (kind) {
    case 4: return FontId::XAxis;
    case 5:
    case 6:
    case 8:
    case 9: return FontId::YAxis;
    case 10: return FontId::ScaleFactor;
    case 11: return FontId::FigureTitle;
    // Kinds without a case of their own, such as 7, share the figure's text font.
    default: return FontId::FigureText;
    }
}

// Computes a font height and sets nothing. Heights are negative, so std::min enforces the least
// size and std::max caps it. It depends on the smaller side of the plot and on the bands, so it
// has to come after SetRect.
int CFigurePainter::SetFontHeight(int kind) const
{
    const double d = m_minDimension;
    const auto atLeast15 = [](double height) { return std::min(TruncateToInt(height), -kLeastFontHeight); };
    switch (kind) {
    // A smaller side of 600 gives -40; one of 150 would give -10 and is raised to -15.
    case 0: return atLeast15(d * -1 / 15);
    case 1:
    case 2: return atLeast15(d * -0.05);
    case 3: return atLeast15(d * -0.04);
    // The axis text must fit its band, even if that makes it smaller than 15: a side of 600 asks
    // for -24, but a band of 23 with a gap of 4 allows only -18.
    case 4: return std::max(atLeast15(d * -0.04), -(m_bandBottom - m_gapBottom - 1));
    case 5: return -kLeastFontHeight;
    case 10: return -12;
    case 11:
    case 12: return std::max(atLeast15(d * -0.1), -(m_bandTop - m_gapTop - 2));
    default: return 0;
    }
}

void CFigurePainter::BeginDraw(CQXDC& dc)
{
    // A paint on paper is in print mode until EndDraw.
    m_printing = m_printing || dc.IsPrinting();
    // With m_keepDC set, the device already held stays, except for a print. The background and
    // frame below go to whichever device is held then, or nowhere if there is none.
    if (!m_keepDC || m_printing)
        m_dc = &dc;
    FillBackground();
    DrawFrame(GetColorSlot(PainterColor::Frame), 0);
}

void CFigurePainter::EndDraw()
{
    // From here on the methods that test the device do nothing; DrawOwnerTitle,
    // DrawPlotBackground, DrawGridAndScale and DrawRightLegendLine use it untested and must not be
    // called any more.
    m_dc = nullptr;
    m_printing = false;
}

void CFigurePainter::FillBackground(const Rect& rect)
{
    // An empty rectangle stands for the whole outer rectangle and is filled only if the style asks
    // for it; a given one is filled regardless of that bit, with rounded corners.
    if (!m_dc || (rect.IsEmpty() && !TestStyle(PainterStyle::FillOuterRect)))
        return;
    const Color background = BackgroundFill(*m_dc, SchemeColor(GetColorSlot(PainterColor::Background)));
    if (rect.IsEmpty())
        return m_dc->FillSolidRect(m_outerRect, background);
    const CanvasState state(*m_dc);
    m_dc->SelectPen({background});
    m_dc->SelectBrush({background});
    m_dc->RoundRect(rect, {15, 15});
}

void CFigurePainter::DrawFrame(ColorId item, int inset)
{
    if (!m_dc || !TestStyle(PainterStyle::Frame))
        return;
    const ColorProperty& entry = GetPublicData()->ColorItem(item);
    // Paper has finer pixels, so the inset grows with the print scale: 2 becomes 16 at the default
    // of 8.
    const int in = m_printing ? inset * m_printScale : inset;
    const CanvasState state(*m_dc);
    // A pen width below 1 in the settings is drawn as 1.
    m_dc->SelectPen({SchemeColor(item), std::max(entry.penWidth, 1)});
    const Rect box = m_rect.Adjusted(in, in, -in, -in);
    m_dc->DrawLine(box.left, box.top, box.right, box.top);
    m_dc->DrawLine(box.right, box.top, box.right, box.bottom);
    m_dc->DrawLine(box.right, box.bottom, box.left, box.bottom);
    m_dc->DrawLine(box.left, box.bottom, box.left, box.top);
}

void CFigurePainter::DrawRoundFrame(Color fill, Color outline)
{
    if (!m_dc)
        return;
    fill = BackgroundFill(*m_dc, fill);
    const CanvasState state(*m_dc);
    m_dc->SelectPen({outline});
    m_dc->SelectBrush({fill});
    constexpr int c = kRoundCornerSquare;
    const Rect& box = m_plot;
    QPainter& painter = m_dc->Painter();
    // The pictures fit the device's pixels only at a whole pixel ratio, without a scaling of the painter's own.
    const qreal ratio = painter.device()->devicePixelRatio();
    const bool pictures = !m_printing && ratio == std::floor(ratio) && !painter.transform().isScaling() &&
                          !painter.transform().isRotating();
    // Below this size the four pictures would leave no straight side between them, so the whole
    // shape is drawn in one go.
    if (!pictures || box.Width() < 2 * c + 2 || box.Height() < 2 * c + 2)
        return m_dc->RoundRect(box, kRoundCorner);
    // The sides and the inside are plain fills and the corners pictures of them: a quote repaints a narrow strip of
    // each plot, its right-hand corners included, and a rounded outline would cost it a path each time. The outline
    // runs along the first and the last row and column of the box.
    const int l = box.left;
    const int t = box.top;
    const int r = box.right - 1;
    const int b = box.bottom - 1;
    // The fills leave out the corner squares and do not overlap. For a box from 0 to 100 and a c
    // of 8: the middle is {1, 8, 99, 92}, the strips above and below are {8, 1, 92, 8} and {8, 92,
    // 92, 99}, and the top side is {8, 0, 92, 1}.
    m_dc->FillSolidRect({l + 1, t + c, r, b + 1 - c}, fill);
    m_dc->FillSolidRect({l + c, t + 1, r + 1 - c, t + c}, fill);
    m_dc->FillSolidRect({l + c, b + 1 - c, r + 1 - c, b}, fill);
    m_dc->FillSolidRect({l + c, t, r + 1 - c, t + 1}, outline);
    m_dc->FillSolidRect({l + c, b, r + 1 - c, b + 1}, outline);
    m_dc->FillSolidRect({l, t + c, l + 1, b + 1 - c}, outline);
    m_dc->FillSolidRect({r, t + c, r + 1, b + 1 - c}, outline);
    const Rect clip = m_dc->GetClipBox();
    const std::array<QImage, 4>& corners = RoundFrameCorners(fill, outline, ratio);
    const QPoint places[] = {{l, t}, {r + 1 - c, t}, {l, b + 1 - c}, {r + 1 - c, b + 1 - c}};
    for (std::size_t corner = 0; corner < corners.size(); ++corner) {
        const Rect square{places[corner].x(), places[corner].y(), places[corner].x() + c, places[corner].y() + c};
        // Only corners that touch the repaint are painted, which spares a narrow strip the two on
        // the far side.
        if (clip.Intersects(square))
            painter.drawImage(square.ToQRect(), corners[corner]);
    }
}

// Sets the cursor's hit rectangle in one of several ways. Mode 0 makes it valid and can take it
// from the other figures, 2 changes nothing, 3 stores it without touching the valid bit, and other
// modes replace a rectangle only where there is one.
void CFigurePainter::SetCursorRect(const Rect& rect, const CQXMinuteFigure* except, int mode)
{
    switch (mode) {
    case 0:
        m_hitRect = rect;
        // An empty rectangle is stored but does not clear the bit; ResetHitRect does that.
        if (!rect.IsEmpty())
            m_style |= PainterStyle::HitRectValid;
        if (except) {
            for (CQXMinuteFigure* figure : PanelFigures()) {
                // A figure's port need not be a CFigurePainter, in which case the cast gives null
                // and the figure is skipped.
                auto* painter = figure != except ? dynamic_cast<CFigurePainter*>(figure->GetPainterPort()) : nullptr;
                if (painter && painter != this && painter->TestStyle(PainterStyle::HitRectValid))
                    painter->ResetHitRect();
            }
        }
        return;
    case 2: return;
    case 3: m_hitRect = rect; return;
    default:
        if (!m_hitRect.IsEmpty())
            m_hitRect = rect;
    }
}

void CFigurePainter::ResetHitRect()
{
    // The bit decides, not the rectangle: one stored by mode 3 while the bit is clear is kept.
    if (!TestStyle(PainterStyle::HitRectValid))
        return;
    m_style &= ~PainterStyle::HitRectValid;
    m_hitRect = {};
}

std::optional<Rect> CFigurePainter::GetHitRect() const
{
    return TestStyle(PainterStyle::HitRectValid) ? std::optional(m_hitRect) : std::nullopt;
}

Rect CFigurePainter::GetCursorLineRect() const
{
    if (!TestStyle(PainterStyle::HitRectValid))
        return {};
    // The cursor line is the left edge of the hit rectangle, returned as a rectangle without
    // width.
    return {m_hitRect.left, m_hitRect.top, m_hitRect.left, m_hitRect.bottom};
}

bool CFigurePainter::IsOnCursorLine(QPoint pos) const
{
    const Rect line = GetCursorLineRect();
    // The column must match exactly and the bottom row is excluded: a line from 10 to 20 is hit in
    // rows 10 to 19. The first condition rejects the empty rectangle of a painter without a valid
    // hit rectangle.
    return line.bottom > line.top && pos.x() == line.left && pos.y() >= line.top && pos.y() < line.bottom;
}

// Tells whether the point hits something of the given kind in the rectangle: 0 for a miss, 1 for a
// hit, 2 for the kinds in kMarks, which are not tested against the point. The kinds are tried in
// order, so the first one matching decides.
int CFigurePainter::HitTest(std::uint32_t kind, QPoint pos, const Rect& rect, int index)
{
    constexpr std::uint32_t kMarks = 0x70;
    constexpr std::uint32_t kIndicatorText = 0x40000;
    constexpr std::uint32_t kBoxes = 0x84 | 0x600;
    constexpr std::uint32_t kKeepMarks = 0x4000;
    constexpr int kStrip = 16;
    const auto inside = [pos](const Rect& box) {
        // Right and bottom edges count as inside.
        return pos.x() >= box.left && pos.x() <= box.right && pos.y() >= box.top && pos.y() <= box.bottom;
    };
    if (kind & kMarks)
        return 2;
    // The strips below rely on top lying above bottom, which a rectangle spanned between two
    // points need not give.
    const Rect box = rect.Normalized();
    if (kind & kIndicatorText) {
        CTechAnalysisObj* indicator = m_owner.GetIndicator();
        if (!indicator)
            return 0;
        const Rect below{box.left, box.bottom, box.right, box.bottom + kStrip};
        const Rect above{box.left, box.top - kStrip, box.right, box.top};
        Rect strip;
        std::uint32_t mark = 0;
        if (indicator->HasKind(0x2)) {
            strip = below;
            mark = 0x20000000;
        } else if (indicator->HasKind(0x4)) {
            const int count = indicator->GetDataLength();
            // The last two elements have their text outside the box, the others inside: of 20
            // elements, 19 is tested above, 18 below and the rest in the box itself.
            strip = index == count - 1 ? above : index == count - 2 ? below : box;
            mark = 0x80000000;
        } else if (indicator->HasKind(0x8)) {
            strip = below;
            mark = 0x40000000;
        } else {
            return 0;
        }
        if (!inside(strip))
            return 0;
        // The hit is still reported when the caller asks to keep the highlights.
        if (!(kind & kKeepMarks))
            indicator->AddHighlight(mark);
        return 1;
    }
    if (kind & kBoxes)
        return inside(box) ? 1 : 0;
    // Other kinds are lines from corner to corner. The rectangle goes in unnormalized, because
    // swapping its sides would move the ends of a line that slopes the other way.
    return IsNearEndPoint(rect.TopLeft(), rect.BottomRight(), pos) ? 1 : 0;
}

void CFigurePainter::SetData(std::vector<CQXMinuteFigure*> figures, std::vector<const CQXFigureGroup*> groups)
{
    // An empty list counts as given too: the panel is not asked again until Reset.
    m_figures = std::move(figures);
    m_groups = std::move(groups);
}

std::vector<CQXMinuteFigure*> CFigurePainter::PanelFigures() const
{
    if (m_figures)
        return *m_figures;
    const CCutBase* panel = m_owner.GetPanel();
    return panel ? panel->GetFigures<CQXMinuteFigure>() : std::vector<CQXMinuteFigure*>();
}

std::vector<const CQXFigureGroup*> CFigurePainter::Groups() const
{
    if (m_groups)
        return *m_groups;
    std::vector<const CQXFigureGroup*> groups;
    if (const CQXBase* panel = m_owner.GetOwner()) {
        // Only direct children of the owner's parent are looked at, not groups nested deeper.
        for (const CQXBase* child : panel->GetChildren()) {
            if (const CQXFigureGroup* group = CQXFigureGroup::Cast(*child))
                groups.push_back(group);
        }
    }
    return groups;
}

const MinMaxValue* CFigurePainter::GetOwnerLineSet(int which) const
{
    const auto* chart = dynamic_cast<const CTechAnalysisKLine*>(m_owner.GetIndicator());
    if (!chart)
        return nullptr;
    // Any value but 0 asks for the lowest low.
    return which == 0 ? &chart->GetHighestHigh() : &chart->GetLowestLow();
}

int CFigurePainter::TestLineRecord(int index) const
{
    const auto* figure = dynamic_cast<const CDrawTechKLine*>(&m_owner);
    // 0 means a bar that is not up as well as an owner that is not a K-line figure.
    return figure && figure->IsUpBar(index) ? 1 : 0;
}

QString CFigurePainter::GetTimeLabel(int position, bool last) const
{
    const CCutBase* panel = m_owner.GetPanel();
    if (!panel)
        return {};
    const bool packed = panel->TestStyle(PanelStyle::TickChart | PanelStyle::MultiDay);
    // The packed form wins over the closing time, so `last` has no effect on tick and multi-day
    // panels.
    const TimeTextKind kind = packed ? TimeTextKind::Packed : last ? TimeTextKind::ClosingTime : TimeTextKind::Time;
    return panel->GetTipText(position, kind);
}

const CQXFigureGroup* CFigurePainter::FindFigureGroup(const CQXMinuteFigure* figure) const
{
    // Null stands for the painter's own figure. If several groups hold the id, the first in the
    // list is returned.
    const std::int32_t id = (figure ? figure : &m_owner)->GetId();
    for (const CQXFigureGroup* group : Groups()) {
        if (group->HasMemberId(id))
            return group;
    }
    return nullptr;
}

// Walks the figure's group in the given direction to the next visible figure, passing over hidden
// members and members of another type, and stops at the end without wrapping. From member 1 of 4
// with member 2 hidden, forward gives 3.
CQXMinuteFigure* CFigurePainter::FindNextFigure(const CQXMinuteFigure* figure, bool forward) const
{
    // Null has to be caught here, since FindFigureGroup would take it for the owner and the id is
    // read from `figure` afterwards.
    const CQXFigureGroup* group = figure ? FindFigureGroup(figure) : nullptr;
    const std::optional<int> at = group ? group->FindMemberIndex(figure->GetId()) : std::nullopt;
    if (!at)
        return nullptr;
    for (int index = *at + (forward ? 1 : -1); index >= 0 && index < group->MemberCount(); index += forward ? 1 : -1) {
        auto* next = dynamic_cast<CQXMinuteFigure*>(group->GetMember(index));
        if (next && next->IsVisible())
            return next;
    }
    return nullptr;
}

bool AreIntValuesValid(std::initializer_list<std::int32_t> values)
{
    // An empty list is valid.
    return std::ranges::none_of(values, [](std::int32_t value) { return value == kNoValue || value == kNoValueLow; });
}

bool AreDoubleValuesValid(std::initializer_list<double> values)
{
    return std::ranges::none_of(values, [](double value) { return value == kNoValue || value == kNoValueLow; });
}

bool AreValuesValid(std::initializer_list<float> values)
{
    // A float beyond the range of a 32-bit whole number converts to the low mark, as the processor converts it.
    return std::ranges::none_of(values, [](float value) {
        const double wide = value;
        // Written as a negation so that NaN, for which both comparisons fail, is rejected too. It
        // must come before the cast, which is undefined for values out of range.
        if (!(wide >= -2147483648.0 && wide < 2147483648.0))
            return true;
        const auto whole = static_cast<std::int32_t>(wide);
        return whole == kNoValue || whole == kNoValueLow;
    });
}

bool IsNearEndPoint(QPoint first, QPoint second, QPoint point)
{
    const auto near = [point](QPoint end) {
        // Each end is a square of three by three pixels: for an end at (10, 10), (11, 9) hits and
        // (12, 10) does not. Points along the line between the ends do not count.
        return std::abs(end.x() - point.x()) < 2 && std::abs(end.y() - point.y()) < 2;
    };
    return near(first) || near(second);
}

float IntPowF(float base, int exponent)
{
    float result = 1;
    float square = base;
    // Squares the base once per bit of the exponent and multiplies in the bits that are set: 5 is
    // binary 101, so the result is base times base to the fourth. Negating as unsigned also
    // handles the smallest int, whose negative does not fit an int.
    for (unsigned left = exponent < 0 ? 0U - unsigned(exponent) : unsigned(exponent); left != 0; left >>= 1) {
        if (left & 1U)
            result *= square;
        square *= square;
    }
    // A negative exponent gives the reciprocal: 2 to the power of -3 is 1 / 8.
    return exponent < 0 ? 1 / result : result;
}

void CFigurePainter::SetRect(const Rect& rect)
{
    m_outerRect = m_rect = m_plot = rect;
    // A preview has no bands: its plot is the whole rectangle, and the hit rectangle is left
    // alone.
    if (TestStyle(PainterStyle::Preview)) {
        m_minDimension = std::min(m_plot.Width(), m_plot.Height());
        return;
    }
    // The bands are measured in the present fonts at every layout: a figure in fill mode (the intraday plots) takes
    // the measured sizes, a K-line figure the fixed ones.
    const BandWidths bands = CalcBands(m_owner.TestFigureFlag(FigureFlag::Fill), true).widths;
    m_plot.left += bands.left;
    m_plot.right -= bands.right;
    m_plot.top += bands.top;
    m_plot.bottom -= bands.bottom;
    // A rectangle too small for its bands gives an empty plot, not a reversed one: at 60 wide with
    // a left band of 66, right is pulled to left.
    m_plot.right = std::max(m_plot.right, m_plot.left);
    m_plot.bottom = std::max(m_plot.bottom, m_plot.top);
    m_minDimension = std::min(m_plot.Width(), m_plot.Height());
    // The hit rectangle spans the title band.
    m_hitRect.top = m_rect.top + 1;
    // Only the vertical extent follows the layout; left and right stay where the cursor put them.
    // With a title size of 20 and a top of 100, it runs from 101 to 119.
    m_hitRect.bottom = m_rect.top + m_bandSizes[1].first - 1;
}

// Left and right bands run over the full height and top and bottom ones over the full width, so
// neighbours share the corners. Of several bits, the first in the order left, top, right, bottom
// counts.
Rect CFigurePainter::GetBandRect(std::uint32_t which) const
{
    if (which & PainterStyle::LeftBand)
        return {m_rect.left, m_rect.top, m_plot.left, m_rect.bottom};
    if (which & PainterStyle::TopBand)
        return {m_rect.left, m_rect.top, m_rect.right, m_plot.top};
    if (which & PainterStyle::RightBand)
        return {m_plot.right, m_rect.top, m_rect.right, m_rect.bottom};
    if (which & PainterStyle::BottomBand)
        return {m_rect.left, m_plot.bottom, m_rect.right, m_rect.bottom};
    return {};
}

Rect CFigurePainter::GetScaleRect() const
{
    // With both bands in the style, the right one is taken.
    return GetBandRect(TestStyle(PainterStyle::RightBand) ? PainterStyle::RightBand : PainterStyle::LeftBand);
}

bool CFigurePainter::IsLogarithmic() const
{
    // A logarithm needs both ends above 0; a scale reaching 0 or below is treated as linear,
    // whatever the mode.
    return (m_axisMode == AxisMode::Log10 || m_axisMode == AxisMode::NaturalLog) && m_scale.bottom > 0 &&
           m_scale.top > 0;
}

int CFigurePainter::ValueToY(double value) const
{
    return GetAxisFrame().ValueToY(value);
}

// Places a value on the plot by its share of the scale. On a plot from 0 to 102 with a scale of 0
// to 100, the value 0 falls on row 101, 50 on 51 and 100 on 1.
int CFigurePainter::ValueToPixel(double value) const
{
    if (m_scale.IsEmpty())
        return m_plot.bottom - 1;
    double share = (value - m_scale.bottom) / (m_scale.top - m_scale.bottom);
    // On a scale of 10 to 1000 the value 100 lies halfway up. A value of 0 or less has no
    // logarithm and keeps the linear share, which puts it below the plot's bottom.
    if (IsLogarithmic() && value > 0)
        share = std::log(value / m_scale.bottom) / std::log(m_scale.top / m_scale.bottom);
    // The ends of the scale lie just inside the frame.
    const double rise = std::clamp(share * (m_plot.Height() - 2), -kFarthestPixel, kFarthestPixel);
    return m_plot.bottom - 1 - RoundToInt(rise);
}

double CFigurePainter::PixelToValue(int y) const
{
    // The inverse of ValueToPixel up to rounding: row 51 of a plot from 0 to 102 gives a share of
    // 0.5. A plot without usable height gives the bottom value, and rows outside the plot give
    // values beyond the scale.
    const double share = m_plot.Height() > 2 ? (m_plot.bottom - 1.0 - y) / (m_plot.Height() - 2) : 0;
    return IsLogarithmic() ? m_scale.bottom * std::pow(m_scale.top / m_scale.bottom, share)
                           : m_scale.bottom + (m_scale.top - m_scale.bottom) * share;
}

bool CFigurePainter::ClearSelectedLine()
{
    // True if a line had been selected, so a caller can tell whether anything changed.
    return std::exchange(m_selectedLine, -1) >= 0;
}

int CFigurePainter::DrawOwnerTitle()
{
    const LineProperty& property = m_owner.GetLineProperty();
    const CanvasState state(*m_dc);
    m_dc->SelectFont(SchemeFont(FontId::FigureTitle));
    m_dc->SetTextColor(Color(property.style.color));
    m_dc->DrawText(property.name, GetTitleRect(), kTextLeft);
    // Returns the x at which the name ends, for text to follow it. Measured before the canvas
    // state is restored, while the title font is still selected.
    return GetTitleRect().left + m_dc->GetTextExtent(property.name).width();
}

Rect CFigurePainter::GetPlotBackgroundRect() const
{
    // Starts at the top of the figure, so it includes the title band above the plot.
    return {m_plot.left, m_rect.top, m_plot.right, m_plot.bottom};
}

void CFigurePainter::DrawPlotBackground()
{
    // The rounded frame fills the plot once; filling it here as well would cost a sixth of a repaint again.
    const Color background = BackgroundFill(*m_dc, SchemeColor(ColorId::FigureBackground));
    const Rect& plot = m_plot;
    // Covers just the band above the plot and, below, the four corners that the rounded frame
    // leaves open. DrawRoundFrame has to follow, or the middle of the plot stays unpainted.
    m_dc->FillSolidRect({plot.left, m_rect.top, plot.right, plot.top}, background);
    // Half the corner and one pixel more, limited to the plot so that the patches do not spill out
    // of a tiny one.
    const int w = std::min(kRoundCorner.width() / 2 + 1, plot.Width());
    const int h = std::min(kRoundCorner.height() / 2 + 1, plot.Height());
    for (const QPoint corner : {QPoint(plot.left, plot.top), QPoint(plot.right - w, plot.top),
                                QPoint(plot.left, plot.bottom - h), QPoint(plot.right - w, plot.bottom - h)})
        m_dc->FillSolidRect({corner.x(), corner.y(), corner.x() + w, corner.y() + h}, background);
}

AxisFrame CFigurePainter::GetAxisFrame() const
{
    AxisFrame frame = AxisFrame::Of(m_rect, m_plot);
    frame.m_minValue = m_scale.bottom;
    frame.m_maxValue = m_scale.top;
    frame.m_valueDivisor = m_scale.divisor;
    frame.m_valueDecimals = m_scale.decimals;
    frame.SetHorzDivisions(m_rows);
    frame.SetVertDivisions(m_columns);
    frame.m_style = m_style;
    frame.m_axisMode = m_axisMode;
    frame.m_gridHorizontalColor = GetColorSlot(PainterColor::GridHorizontal);
    frame.m_xMin = m_xMin;
    frame.m_xMax = m_xMax;
    frame.m_xOffset = m_xOffset;
    frame.m_xDivisor = m_xDivisor;
    frame.m_xDecimals = m_xDecimals;
    // Fill mode marks the intraday plots; other figures are laid out as K-lines.
    frame.kline = !m_owner.TestFigureFlag(FigureFlag::Fill);
    // The base is dereferenced, so a percent scale must have been given its reference through
    // SetScale.
    if (IsPercentScale()) {
        frame.percentScale = true;
        frame.percentBase = frame.m_refValue = *m_scale.percentBase;
    }
    return frame;
}

std::optional<CursorValueTexts> CFigurePainter::FormatCursorValueText(int y) const
{
    return kav::FormatCursorValueText(GetAxisFrame(), y, SchemeTextWidth);
}

void CFigurePainter::DrawGridAndScale()
{
    AxisFrame frame = GetAxisFrame();
    // The collected values are used up by one drawing; AddScaleValue has to supply them again
    // before the next.
    frame.m_scaleValues = std::exchange(m_scaleValues, {});
    // Clears the label bits in the snapshot only, so the painter's own style is unchanged for the
    // next paint.
    if (m_scale.IsEmpty() || m_owner.TestStyle(FigureStyle::NarrowScale))
        frame.m_style &= ~(PainterStyle::LeftLabels | PainterStyle::RightLabels);
    DrawAxisDrawing(*m_dc,
                    LayOutAxes(frame, GetPublicData()->GetOptionWord(), ColorId::KLineYAxisText, {}, SchemeTextWidth));
}

void CFigurePainter::DrawRightLegendLine(Color color, int row, const QString& text)
{
    const CanvasState state(*m_dc);
    const Font& font = SchemeFont(FontId::FigureText);
    const LegendLinePlace place = PlaceRightLegendLine(GetAxisFrame(), -font.Height(), row);
    // Drawn in the pen that the caller has selected; `color` applies to the text alone.
    m_dc->DrawLine(place.lineFrom, place.lineTo);
    m_dc->SelectFont(font);
    m_dc->SetTextColor(color);
    SetTextAlign(TextAnchor::Left, TextAnchor::Middle);
    DrawText(place.textAt.x(), place.textAt.y(), 0, text);
}

int SchemeTextWidth(FontId font, const QString& text)
{
    return SchemeFont(font).TextWidth(text);
}

void DrawAxisDrawing(Canvas& dc, const AxisDrawing& drawing)
{
    const CanvasState state(dc);
    // Filled first so that grid lines and labels come out on top of it.
    if (drawing.auctionArea) {
        const Color fill = SchemeColor(ColorId::CallAuctionBackground);
        dc.SelectPen({fill});
        dc.SelectBrush({fill});
        dc.RoundRect(*drawing.auctionArea, {15, 15});
    }
    // A line wholly outside the repaint, as the grid of a figure is for a strip of another, is not drawn either: a
    // pen of one pixel reaches no further than the line's ends.
    const Rect clip = dc.GetClipBox();
    for (const AxisLine& line : drawing.lines) {
        // A horizontal or vertical line spans a rectangle without height or width; widening it by
        // its pen gives the clip test an area to intersect.
        if (!clip.Intersects(Rect::Between(line.from, line.to).Normalized().Adjusted(-1, -1, 2, 2)))
            continue;
        if (line.dotStep > 0) {
            DrawDottedLine(dc, line.from.x(), line.from.y(), line.to.x(), line.to.y(), line.dotStep,
                           SchemeColor(line.color));
            continue;
        }
        dc.SelectPen({SchemeColor(line.color), 1, line.style});
        dc.DrawLine(line.from, line.to);
    }
    // A label wholly outside the repaint, as those of a figure's scale are for a strip of its plot, is not drawn:
    // its glyphs reach no further than a pixel or two round its place.
    constexpr int kGlyphReach = 2;
    for (const AxisText& text : drawing.texts) {
        const Font& font = SchemeFont(text.font);
        // The place depends on the text's size in its own font, so it is measured before the clip
        // test, while the font is selected only for labels that are drawn.
        const Rect place = PlaceAxisText(text, font.TextSize(text.text));
        // The unit's box reaches beyond its text.
        if (!clip.Intersects(place.Adjusted(-2, 0, 1, 0).Inflated(kGlyphReach, kGlyphReach)))
            continue;
        dc.SelectFont(font);
        if (text.factor) {
            // Framed in the pen of the figure's frame, as a boxed painter text.
            dc.SetTextColor(GetChartBackgroundColor().Reversed());
            DrawAnchoredText(dc, text.at, text.text,
                             {.alignH = text.alignH,
                              .alignV = text.alignV,
                              .box = GetPublicData()->ColorItem(ColorId::FigureBorder).GetPen()});
            continue;
        }
        dc.SetTextColor(SchemeColor(text.color));
        // The place already accounts for the label's alignment, which is why the text is simply
        // set at its left.
        dc.DrawText(text.text, place, kTextLeft);
    }
}

} // namespace kav
