/*
 * Requests, decodes and paints how many hands of a stock were actively bought and sold in four
 * order sizes, as a pie above a table. MakeDataRequest clears the figure and asks for a snapshot
 * and for pushes; OnData sorts out foreign answers and hands the record to TakeRecord, which
 * derives totals, shares and angles. Painting and hover tips work from these derived values. The
 * eight shares and angles run through the four buy classes first and the four sell classes after
 * them, an order that the pie, the tips and the table rows all rely on.
 */
#include "column/info/capital_flow.h"

#include "comm/answer.h"
#include "comm/connection/comm_connection.h"
#include "comm/records/packet_body.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"
#include "drawbase/view/request_cycle.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace kav {
namespace {

using Class = CapitalFlowRecord::Class;

// These arrays share the index of the record's classes, extra large first, which is the reverse of
// the order in which the figures are read. A change of one order must be made in all of them.
constexpr std::array<const char*, 4> kClassLabels = {"特大", "大单", "中单", "小单"};
constexpr std::array<const char*, 4> kBuyTips = {"主买特大", "主买大单", "主买中单", "主买小单"};
constexpr std::array<const char*, 4> kSellTips = {"主卖特大", "主卖大单", "主卖中单", "主卖小单"};
constexpr std::array<Color, 4> kBuyBoxes = {Color{0x2A0F50}, Color{0x401C81}, Color{0x6830B5}, Color{0x8343D8}};
constexpr std::array<Color, 4> kSellBoxes = {Color{0x313508}, Color{0x666A15}, Color{0x9DA821}, Color{0xBACE2D}};
constexpr Color kGrey{0x999999};
constexpr Color kFigures{0x00FFFF};
constexpr Color kDarkPen{0x131211};
constexpr Color kLightPen{0x201F1E};
constexpr Color kEmptyDisc = Rgb(0x1C, 0x1C, 0x1C);
constexpr Color kEmptyRim = Rgb(0x37, 0x37, 0x37);
constexpr double kPieShare = 0.54;
constexpr double kRowsShare = 6 * 2.1739130434782608; ///< six rows take 46 per cent of the figure
// In degrees: a sector below 18, which is 5 per cent of the circle, has no room for its label and
// gets none.
constexpr double kLabelAngle = 18;
// Slightly above 1, so that a full share still prints as "100.00%" even if rounding lifts it a
// little.
constexpr double kShareLimit = 1.0001;

/// The read order of the record: small to extra large, buy then sell, with a word between.
constexpr std::array<Class, 4> kWireOrder = {Class::Small, Class::Medium, Class::Large, Class::ExtraLarge};

// Converts shares to hands of 100 and cuts the rest: 250 shares are 2 hands.
std::int32_t HandsOf(float shares)
{
    // Single precision, as the figures come.
    const float hands = shares * 0.01f;
    // The range is tested before the cast, because casting a float that does not fit an integer is
    // undefined. Each figure stays below 268,435,456, an eighth of the 32-bit range, so even the
    // sum of all eight fits. Figures outside the range, and those that are not numbers, count as
    // 0.
    if (!std::isfinite(hands) || hands < 0 || hands >= float(std::numeric_limits<std::int32_t>::max() / 8))
        return 0;
    return std::int32_t(hands);
}

struct RowWidths {
    int label;
    int value;
    int share;
    int total;
};

/// Measured on the first row drawn, with the table's font.
const RowWidths& CachedRowWidths(const Font& font)
{
    // A static is initialised once, so the font of later calls has no influence on the widths.
    static const RowWidths widths = [&] {
        RowWidths w{font.TextWidth("特大 "), font.TextWidth("88.88万 "), font.TextWidth("88.88% "), 0};
        // The 20 pixels are the column of the colour box in front of the label.
        w.total = w.label + w.value + w.share + 20;
        return w;
    }();
    return widths;
}

/// An engraved line: one pen, and the other a pixel further on.
void DoubleLine(CQXDC& dc, QPoint from, QPoint to, Color first, Color second, QPoint step)
{
    dc.SelectPen({first});
    dc.DrawLine(from, to);
    dc.SelectPen({second});
    dc.DrawLine(from + step, to + step);
}

} // namespace

// Takes 36 bytes: four buy figures, a skipped word and four sell figures, each four bytes long.
// The reader's state is tested once at the end, so a body that is too short yields no record
// instead of a partly filled one.
std::optional<CapitalFlowRecord> CapitalFlowRecord::Read(QByteArrayView bytes)
{
    ByteReader in(bytes);
    CapitalFlowRecord record;
    for (const Class c : kWireOrder)
        record.buy[c] = HandsOf(in.F32());
    in.Skip(4);
    for (const Class c : kWireOrder)
        record.sell[c] = HandsOf(in.F32());
    return in.Ok() ? std::optional(record) : std::nullopt;
}

CDrawCapitalFlow::CDrawCapitalFlow(CQXView* view) : CQXDrawObj(Rect{})
{
    SetName("[成交统计]");
    if (view)
        SetView(view);
    // MoveRect enlarges the figure to this minimum, so it has to be known before the first
    // placement.
    MeasureMinimum();
}

void CDrawCapitalFlow::MeasureMinimum()
{
    const Font& font = SchemeFont(FontId::Tab);
    // Twice the three text columns of a class row, one set for each side; the 46 pixels include
    // the 20-pixel box column of both.
    const int width = (font.TextWidth("特大 ") + font.TextWidth("88.88万 ") + font.TextWidth("88.88% ")) * 2 + 46;
    const int h = font.TextSize("特").height();
    // Works back from the row height to the height of the whole figure. Text 14 pixels high needs
    // rows of 16, and 16 x 13.04 gives 208, of which the table's 46 per cent holds six such rows.
    m_minimum = {width, int((h + 2) * kRowsShare)};
}

void CDrawCapitalFlow::SetStockRecord(const StockRecord& stock)
{
    CQXDrawObj::SetStockInfo(stock);
}

bool CDrawCapitalFlow::OnStockChanged(const StockRecord& stock)
{
    SetStockRecord(stock);
    Clear();
    return true;
}

void CDrawCapitalFlow::Clear()
{
    m_buyTotal = m_sellTotal = 0;
    m_record = {};
    // Empty shares and angles mark the state without data: the pie becomes a plain disc, the tips
    // stop and the table shows dashes.
    m_shares.clear();
    m_angles.clear();
    m_hovered.reset();
    if (View() && IsVisible())
        View()->InvalidateObject(this);
}

// Needs a stock, since the record is used without a test here; both callers check for it first.
// The body starts with mask, kind, a 16-bit word and the stock code, the same layout that OnData
// reads back.
QByteArray CDrawCapitalFlow::BuildRequest(std::uint8_t id, bool push) const
{
    const StockCode& code = GetStockInfo()->stockCode;
    ByteWriter body;
    body.U32(push ? kPushMask : 0).U16(push ? kPushKind : kSnapshotKind).U16(1);
    code.Write(body);
    return kav::BuildRequest(
        {.type = RequestType::PushRegistration, .requestId = id, .owner = GetOwnerValue(), .stock = code}, body);
}

void CDrawCapitalFlow::MakeDataRequest(RequestCycle& cycle)
{
    // Cleared before the request goes out, so the old figures are gone while the answer is
    // awaited, even when no stock is set and nothing is sent.
    Clear();
    // The stock of the request, else the figure's own.
    if (cycle.stock)
        SetStockRecord(*cycle.stock);
    if (!GetStockInfo())
        return;
    // The snapshot fills the figure and the registration keeps it current; both carry the id of
    // this cycle.
    cycle.Add(BuildRequest(cycle.id, false));
    cycle.Add(BuildRequest(cycle.id, true));
}

// Renews the registration alone. Without a Clear the figures shown so far stay until a push
// replaces them.
void CDrawCapitalFlow::MakePushRequest(RequestCycle& cycle)
{
    if (GetStockInfo())
        cycle.Add(BuildRequest(cycle.id, true));
}

void CDrawCapitalFlow::OnData(const CommEvent& event, CQXView*)
{
    const Answer answer(event.data);
    const StockRecord* stock = GetStockInfo();
    if (answer.head.type != RequestType::PushRegistration || !stock)
        return;
    // Has to read the fields in the order in which they lie in the body, since the record is
    // whatever follows the stock code.
    ByteReader in = answer.Body();
    const std::uint32_t mask = in.U32();
    const std::uint16_t kind = in.U16();
    in.Skip(2);
    const StockCode code = StockCode::Read(in);
    const std::optional<CapitalFlowRecord> record = CapitalFlowRecord::Read(in.Rest());
    // The same code on the other exchange is another stock.
    if (!in.Ok() || !record || !IsSameStockCode(code, stock->stockCode))
        return;
    // A push must match in both kind and mask, and is then taken without the test for the current
    // request. A snapshot has to pass that test, so a late answer to an earlier request is
    // dropped.
    const bool push = kind == kPushKind && mask == kPushMask;
    if (push || (kind == kSnapshotKind && IsCurrentAnswer(answer)))
        TakeRecord(*record);
}

void CDrawCapitalFlow::TakeRecord(const CapitalFlowRecord& record)
{
    m_record = record;
    // A record holds complete figures, not increments, so the totals start again from 0.
    m_buyTotal = m_sellTotal = 0;
    for (int c = 0; c < Class::kClasses; ++c) {
        m_buyTotal += record.buy[c];
        m_sellTotal += record.sell[c];
    }
    // As a double it keeps the divisions below out of integers. A total of 0 gives eight shares of
    // 0 instead of a division by zero.
    const double grand = GrandTotal();
    m_shares.clear();
    m_angles.clear();
    for (const auto* side : {&record.buy, &record.sell}) {
        for (const std::int32_t value : *side) {
            // 250 hands out of 1,000 give a share of 0.25 and a sector of 90 degrees.
            const double share = grand > 0 ? value / grand : 0;
            m_shares.push_back(share);
            m_angles.push_back(share * 360);
        }
    }
    if (View() && IsVisible())
        View()->InvalidateObject(this);
}

// The figure may become larger than the rectangle given: it grows to the right and downwards to
// its minimum, while the top left corner stays.
bool CDrawCapitalFlow::MoveRect(const Rect& given, CQXView* view)
{
    Rect rect = given;
    rect.right = std::max(rect.right, rect.left + m_minimum.width());
    rect.bottom = std::max(rect.bottom, rect.top + m_minimum.height());
    m_oldRect = m_rect;
    m_rect = rect;
    // The pie takes the upper 54 per cent. A height of 300 from top 0 splits at 162, and the table
    // begins one pixel below, at 163.
    const int split = int((rect.bottom - rect.top) * kPieShare + rect.top);
    m_pie = {rect.left, rect.top, rect.right, split};
    m_table = {rect.left, split + 1, rect.right, rect.bottom};
    if (view)
        view->InvalidateObject(this);
    return true;
}

std::optional<DataTipTexts> CDrawCapitalFlow::SectorTipAt(QPoint pos) const
{
    if (GrandTotal() == 0 || m_angles.size() != 8)
        return std::nullopt;
    const QPoint c = m_pie.Center();
    // Centre and radius must be worked out as in DrawPie, or the tips would no longer match the
    // painted sectors.
    const double r = std::min(m_pie.Width(), m_pie.Height()) / 2 - 10;
    const double dx = pos.x() - c.x();
    const double dy = pos.y() - c.y();
    if (r <= 0 || dx * dx + dy * dy > r * r)
        return std::nullopt;
    // Clockwise from the top, as the sectors run.
    double angle = std::atan2(dx, -dy) * 180 / std::numbers::pi;
    // The arc tangent runs from -180 to 180, with the left half negative. A point straight to the
    // left gives -90 and becomes 270, in line with the running sum of the sectors.
    if (angle < 0)
        angle += 360;
    double sum = 0;
    for (int i = 0; i < 8; ++i) {
        sum += m_angles[i];
        // The hit is the first sector whose end lies beyond the angle. With sectors of 90 and 60
        // degrees in front, an angle of 120 falls into the second. Empty sectors are passed over.
        if (angle < sum && m_angles[i] > 0) {
            const bool buy = i < 4;
            const std::int32_t value = buy ? m_record.buy[i] : m_record.sell[i - 4];
            return DataTipTexts{.title = buy ? kBuyTips[i] : kSellTips[i - 4],
                                .text = QString::asprintf("%u 手", unsigned(value))};
        }
    }
    return std::nullopt;
}

int CDrawCapitalFlow::HitTestHandle(QPoint pos, CQXView* view, HitMode mode)
{
    // Only a hover asks for the tip; the figure has no handles.
    if (mode != HitMode::Hover || !IsVisible() || !m_pie.Contains(pos))
        return 0;
    view = view ? view : View();
    if (const std::optional<DataTipTexts> tip = SectorTipAt(pos); tip && view)
        view->ShowTip(*tip);
    return 0;
}

bool CDrawCapitalFlow::OnMouseMove(const MouseEvent& event, CQXView* view)
{
    HitTestHandle(event.pos, view, HitMode::Hover);
    return false;
}

// 25,000 hands read "2.50万手", in units of ten thousand, while 9,999 stay in full. Zero shows a
// dash, as it does in the class rows.
QString CDrawCapitalFlow::TotalText(std::int32_t hands)
{
    if (hands == 0)
        return "－手";
    return hands < 10000 ? QString::asprintf("%d手", hands) : QString::asprintf("%.02f万手", hands * 0.0001);
}

QString CDrawCapitalFlow::ValueText(std::int32_t hands)
{
    if (hands == 0)
        return "－";
    return hands < 10000 ? QString::number(hands) : QString::asprintf("%.02f万", hands * 0.0001);
}

QString CDrawCapitalFlow::ShareText(double share)
{
    // 0.256 prints as "25.60%". Zero, values beyond the limit and anything that is not a number
    // fail the comparison and show a dash.
    return share > 0 && share < kShareLimit ? QString::asprintf("%.02f%%", share * 100) : "－";
}

void CDrawCapitalFlow::Draw(CQXDC& dc, CQXView*)
{
    if (!IsVisible() || m_rect.IsEmpty())
        return;
    const CanvasState state(dc);
    dc.IntersectClip(m_rect);
    dc.FillSolidRect(m_rect, SchemeColor(ColorId::Background));
    dc.SetBkMode(BackgroundMode::Transparent);
    DrawPie(dc);
    DrawTable(dc);
}

void CDrawCapitalFlow::DrawPie(CQXDC& dc) const
{
    const QPoint c = m_pie.Center();
    const int r = std::min(m_pie.Width(), m_pie.Height()) / 2 - 10;
    if (r <= 0)
        return;
    QPainter& painter = dc.Painter();
    // Each way out below this line must restore the painter, or smoothing, pen and brush would
    // carry over into what is drawn next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square(c.x() - r, c.y() - r, 2 * r, 2 * r);
    if (GrandTotal() == 0 || m_angles.size() != 8) {
        painter.setPen(QPen(kEmptyRim.ToQColor(), 1));
        painter.setBrush(kEmptyDisc.ToQColor());
        painter.drawEllipse(square);
        painter.restore();
        return;
    }
    painter.setPen(Qt::NoPen);
    // Degrees used up by the sectors so far. After a first sector of 90 the next starts at 90 - 90
    // = 0, three o'clock, and its negative span carries it on clockwise.
    double before = 0;
    for (int i = 0; i < 8; ++i) {
        painter.setBrush((i < 4 ? kBuyBoxes[i] : kSellBoxes[i - 4]).ToQColor());
        // Qt counts counter-clockwise from three o'clock in sixteenths of a degree.
        painter.drawPie(square, int(std::lround((90 - before) * 16)), int(std::lround(-m_angles[i] * 16)));
        before += m_angles[i];
    }
    QFont font("Tahoma");
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(10);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const double labelRadius = r - 30;
    before = 0;
    for (int i = 0; i < 8; ++i) {
        const double mid = before + m_angles[i] / 2;
        // Advanced before the test for small sectors, so that a sector without a label still moves
        // the labels after it.
        before += m_angles[i];
        if (m_angles[i] < kLabelAngle)
            continue;
        const double theta = mid * 3.14 / 180;
        // The text's box starts 13 pixels left of and above the point.
        const QPointF at(c.x() + labelRadius * std::sin(theta) - 13, c.y() - labelRadius * std::cos(theta) - 13);
        painter.drawText(QRectF(at, QSizeF(60, 26)), Qt::AlignLeft | Qt::AlignTop,
                         QString::asprintf("%.0f%%", m_shares[i] * 100));
    }
    painter.restore();
    dc.SetTextColor(Color{0xFFFFFF});
}

void CDrawCapitalFlow::DrawTable(CQXDC& dc) const
{
    const int l = m_table.left;
    const int t = m_table.top;
    const int r = m_table.right;
    const int b = m_table.bottom;
    // Kept as a fraction so that rounding does not add up from row to row: a height of 100 puts
    // the rows at 0, 16, 33, 50, 66 and 83.
    const double m = (b - t) / 6.0;
    const int mid = l + (r - l) / 2;
    const auto rowTop = [&](int row) { return t + int(row * m); };

    DoubleLine(dc, {mid, t + 4}, {mid, b}, kLightPen, kDarkPen, {1, 0});
    for (int row = 0; row <= 2; ++row)
        DoubleLine(dc, {l + 2, rowTop(row)}, {r - 2, rowTop(row)}, kDarkPen, kLightPen, {0, 1});

    dc.SelectFont(SchemeFont(FontId::Tab));
    dc.SetTextColor(kGrey);
    dc.DrawText("主动买入(手)", {l + 2, t + 2, mid, rowTop(1)}, kTextCenter);
    dc.DrawText("主动卖出(手)", {mid + 2, t + 2, r - 2, rowTop(1)}, kTextCenter);

    const double grand = GrandTotal();
    // Divides a half into ninths: two for the caption, four for the hands, three for the share. A
    // width of 180 gives columns of 40, 80 and 60 pixels.
    const auto totals = [&](int x0, int x1, std::int32_t total) {
        const int w = x1 - x0;
        const int top = rowTop(1);
        const int bottom = rowTop(2);
        dc.SetTextColor(kGrey);
        dc.DrawText("共", {x0, top, x0 + w * 2 / 9, bottom}, kTextCenter);
        dc.SetTextColor(kFigures);
        dc.DrawText(TotalText(total), {x0 + w * 2 / 9, top, x0 + w * 6 / 9, bottom}, kTextCenter);
        dc.DrawText(ShareText(grand > 0 ? total / grand : 0), {x0 + w * 6 / 9, top, x1, bottom}, kTextCenter);
    };
    totals(l + 2, mid, m_buyTotal);
    totals(mid + 2, r - 2, m_sellTotal);
    // Rows 0 and 1 hold the captions and totals, so class k stands in row k + 2.
    for (int k = 0; k < 4; ++k) {
        DrawClassRow(dc, l + 2, mid - 2, rowTop(k + 2), rowTop(k + 3), k, true);
        DrawClassRow(dc, mid + 2, r - 2, rowTop(k + 2), rowTop(k + 3), k, false);
    }
}

void CDrawCapitalFlow::DrawClassRow(CQXDC& dc, int x0, int x1, int top, int bottom, int k, bool buy) const
{
    const RowWidths& widths = CachedRowWidths(dc.GetFont());
    // The width left over goes in four equal parts to the columns: 200 pixels for a content of 160
    // give 10 each. In a row that is too narrow it is 0, never negative, so the columns do not
    // slide back over each other.
    const int spare = std::max(0, (x1 - x0 - widths.total) / 4);
    const int centreY = (top + bottom) / 2;
    // Centre of the box column, which is 20 pixels plus one spare part wide.
    const int boxX = x0 + (20 + spare) / 2;
    dc.FillSolidRect({boxX - 9, centreY - 9, boxX + 8, centreY + 8}, buy ? kBuyBoxes[k] : kSellBoxes[k]);
    const int labelLeft = x0 + 20 + spare;
    const int labelRight = x0 + 20 + 2 * spare + widths.label;
    dc.SetTextColor(kGrey);
    dc.DrawText(kClassLabels[k], {labelLeft, top, labelRight, bottom}, kTextCenter);
    const std::int32_t value = buy ? m_record.buy[k] : m_record.sell[k];
    // When the spare part is under 5 pixels, the value ends 5 pixels earlier, which keeps it apart
    // from the share on its right.
    const int valueRight = labelRight + widths.value + spare - (spare < 5 ? 5 : 0);
    const std::size_t index = buy ? k : k + 4;
    // Before the first record and after Clear there are no shares; 0 then prints as a dash.
    const double share = index < m_shares.size() ? m_shares[index] : 0;
    dc.SetTextColor(kFigures);
    dc.DrawText(ValueText(value), {labelRight, top, valueRight, bottom}, kTextRight);
    dc.DrawText(ShareText(share), {valueRight, top, x1, bottom}, kTextRight);
}

} // namespace kav
