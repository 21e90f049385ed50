/*
 * Shows how institutions rated the current stock: a scale with two markers above a table of five
 * periods, filled from a web service. A stock change clears the records, raises the panel's
 * sequence number and posts a request to the fetcher shared by the process, which runs one request
 * at a time. The answer is cut into records by plain string search and stored by position. The
 * sequence number ties an answer to its request, and the fetcher's set of live panels decides
 * whether a panel pointer may still be used. Nothing here is locked, so panels and fetcher belong
 * on one thread.
 */
#include "column/info/institution_rating.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"
#include "foundation/settings/app_profile.h"
#include "foundation/system/http_text.h"
#include "platform/numbers.h"

#include <QCoreApplication>
#include <QDate>
#include <QPainter>
#include <QPointer>

namespace kav {
namespace {

// A QPointer turns null when QCoreApplication deletes the fetcher as its child, so a panel
// destroyed after that finds no fetcher and skips Forget.
QPointer<RatingFetchThread> s_fetcher;

constexpr std::array<const char*, 5> kPeriodNames = {"一月内", "二月内", "三月内", "六月内", "一年内"};
// The keys keep the quotes and the lower-case %u escapes because fields are compared as raw text.
// A word in another spelling matches none and leaves the record's word empty.
constexpr std::array<std::pair<const char*, const char*>, 5> kWords = {{
    {"\"%u4e70%u5165\"", "买入"},
    {"\"%u589e%u6301\"", "增持"},
    {"\"%u4e2d%u6027\"", "中性"},
    {"\"%u51cf%u6301\"", "减持"},
    {"\"%u5356%u51fa\"", "卖出"},
}};
constexpr char kServicePath[] = "/rating/data.aspx?MK=RATE&PROC=stock_rating&PARMS=code|%1&Multi=0";
// One rating, one word and the six counts. ParseRatingFields writes to counts[i - 2], so a larger
// limit would need a larger array.
constexpr int kMaxFields = 8;
constexpr Color kGrey{0x999999};
constexpr Color kLatest{0x593E56};
constexpr Color kDarkPen{0x131211};
constexpr Color kLightPen{0x201F1E};
constexpr int kPictureWidth = 281;
constexpr int kPictureHeight = 27;
// In the order of the cells built in DrawPeriodRows. A blank first line keeps a one-word caption
// level with the second line of the others.
constexpr std::array<const char*, 8> kCaptions = {"评级\n等级", "综合\n等级", "强烈\n看涨", "  \n看涨",
                                                  "  \n看平",   "  \n看跌",   "强烈\n看跌", "  \n家数"};
// Indexes into RatingPeriods. Records are stored by their position in the text, so this order,
// kPeriodNames and the order of the answer must agree.
enum Period { Month, TwoMonths, ThreeMonths, SixMonths, Year };

} // namespace

RatingPeriods EmptyRatingPeriods()
{
    RatingPeriods periods{};
    for (std::size_t i = 0; i < periods.size(); ++i)
        periods[i].period = kPeriodNames[i];
    return periods;
}

double RatingScalePosition(double rating)
{
    // Ratings 1, 3 and 5 give 0, 0.5 and 1. An absent rating is 0 and gives -1, which DrawHeader
    // takes as no marker.
    return rating >= 1 && rating <= 5 ? (rating - 1) * 0.25 : -1;
}

QStringList SplitRatingFields(QStringView text)
{
    QStringList fields;
    // The text before the first comma, the record's opening string, is skipped. Without any comma
    // this is -1 and the first field begins at 0.
    qsizetype at = text.indexOf(',');
    for (int i = 0; i < kMaxFields; ++i) {
        const qsizetype from = at + 1;
        const qsizetype next = text.indexOf(',', from);
        fields << text.mid(from, next < 0 ? -1 : next - from).toString();
        // After the last comma this becomes -1, so "x,1,2" yields 1, 2, x, 1, 2, x, 1, 2. The list
        // has eight entries whatever the input.
        at = next;
    }
    return fields;
}

void ParseRatingFields(RatingPeriodRecord& record, const QStringList& fields)
{
    const int n = std::min<int>(int(fields.size()), kMaxFields);
    if (n == 0)
        return;
    record.rating = float(LeadingDouble(fields[0]));
    if (n >= 2) {
        for (const auto& [escaped, word] : kWords) {
            if (fields[1] == QLatin1String(escaped))
                record.word = word;
        }
    }
    // Fields 2 to 7 fill counts 0 to 5, StrongBuy to Total. The last field may carry the record's
    // closing bracket, but "12]" still reads as 12.
    for (int i = 2; i < n; ++i)
        record.counts[i - 2] = LeadingInt(fields[i]);
}

int ParseRatingText(const QString& text, RatingPeriods& periods)
{
    periods = EmptyRatingPeriods();
    qsizetype at = 0;
    int found = 0;
    for (RatingPeriodRecord& record : periods) {
        const qsizetype start = text.indexOf(u"[\"", at);
        if (start < 0)
            break;
        ParseRatingFields(record, SplitRatingFields(QStringView(text).mid(start)));
        // One past this bracket, so that the search doesn't find the same record again. In
        // [["a",2],["b",3]] the matches are at 1 and 9; the outer bracket is not followed by a
        // quote and is passed over.
        at = start + 1;
        ++found;
    }
    return found;
}

QString RatingServiceUrl(const QString& code)
{
    QString host = GetProfileString("InfoWeb", "RatingServiceHost").trimmed();
    if (host.isEmpty() || code.trimmed().isEmpty())
        return {};
    if (!host.contains("://"))
        host.prepend("http://");
    // kServicePath brings its own leading slash.
    while (host.endsWith('/'))
        host.chop(1);
    // Encoded before it enters the query, so that a reserved character stays part of the code: A&B
    // becomes A%26B and starts no new parameter.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(code.trimmed()));
    const QUrl url(host + QString(kServicePath).arg(encoded));
    return IsWebUrl(url) ? url.toString(QUrl::FullyEncoded) : QString();
}

const QImage& CDrawInstitutionRating::ScalePicture()
{
    // Painted at the first call and shared from then on. Drawing text needs a QGuiApplication, so
    // that must exist before the first panel.
    static const QImage picture = [] {
        QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
        QPainter painter(&image);
        // From dark green on the left to red on the right.
        constexpr std::array<QRgb, 8> colors = {0x0B5A2A, 0x178A3A, 0x4CAF3C, 0x9AC23A,
                                                0xE0C23A, 0xE8902E, 0xE05A28, 0xC81E1E};
        const int step = kPictureWidth / int(colors.size());
        for (int i = 0; i < int(colors.size()); ++i) {
            // 281 / 8 is 35, so seven bands are 35 wide and the last takes 245 to 281. Without
            // this the last column would keep the uninitialised pixels of a new QImage.
            const int right = i + 1 == int(colors.size()) ? kPictureWidth : (i + 1) * step;
            painter.fillRect(QRect(i * step, 0, right - i * step, kPictureHeight), QColor(colors[i]));
        }
        QFont font = painter.font();
        font.setPixelSize(12);
        painter.setFont(font);
        painter.setPen(Qt::white);
        const std::array<const char*, 5> labels = {"卖出", "减持", "中性", "增持", "买入"};
        const double width = kPictureWidth / 5.0;
        for (int i = 0; i < 5; ++i)
            painter.drawText(QRectF(i * width, 0, width, kPictureHeight), Qt::AlignCenter, labels[i]);
        return image;
    }();
    return picture;
}

RatingFetchThread* RatingFetchThread::Running()
{
    return s_fetcher;
}

RatingFetchThread* RatingFetchThread::Start()
{
    // It ends with the program; no panel stops it.
    if (!s_fetcher && QCoreApplication::instance())
        s_fetcher = new RatingFetchThread(QCoreApplication::instance());
    return s_fetcher;
}

// Older requests of the same panel stay queued; Next drops them by their sequence number. While a
// fetch runs the request only waits, as the end of that fetch calls Next.
void RatingFetchThread::Post(CDrawInstitutionRating* panel, int sequence)
{
    m_live.insert(panel);
    m_queue.push_back({panel, sequence});
    if (!m_running)
        Next();
}

bool RatingFetchThread::IsPending(const CDrawInstitutionRating* panel) const
{
    return (m_running && m_running->panel == panel) ||
           std::ranges::any_of(m_queue, [panel](const Request& request) { return request.panel == panel; });
}

// Must run before the panel's memory goes. A running fetch is not cancelled: m_running keeps the
// pointer, but its callback looks in m_live before using it.
void RatingFetchThread::Forget(const CDrawInstitutionRating* panel)
{
    m_live.erase(panel);
    std::erase_if(m_queue, [panel](const Request& request) { return request.panel == panel; });
}

void RatingFetchThread::Next()
{
    m_running.reset();
    while (!m_queue.empty()) {
        const Request request = m_queue.front();
        // The set is asked first, because GetSequence may be called only on a panel that still
        // exists.
        m_queue.pop_front();
        // A request of a panel that has asked again since is not worth a fetch.
        if (!m_live.contains(request.panel) || request.panel->GetSequence() != request.sequence)
            continue;
        const StockRecord* stock = request.panel->GetStockInfo();
        const QString url = stock ? RatingServiceUrl(stock->stockCode.GetCode()) : QString();
        if (url.isEmpty())
            continue;
        // Set before the fetch starts, so that a Post in the meantime queues instead of starting a
        // second one.
        m_running = request;
        HttpGetText(url, PageEncoding::Gbk, this,
                    [this, request](const QString& body) {
                        if (!body.isEmpty() && m_live.contains(request.panel))
                            request.panel->OnRatingText(body, request.sequence);
                        // Called for an empty body too; otherwise one failed fetch would leave
                        // m_running set and the queue stuck.
                        Next();
                    },
                    {.timeout = std::chrono::seconds(15), .maxBytes = 64 * 1024});
        return;
    }
}

CDrawInstitutionRating::CDrawInstitutionRating(CQXView* view) : CQXDrawObj(Rect{})
{
    SetName("[机构评级]");
    if (view)
        SetView(view);
    ClearPeriods();
    Init(view);
}

CDrawInstitutionRating::~CDrawInstitutionRating()
{
    if (RatingFetchThread* fetcher = RatingFetchThread::Running())
        fetcher->Forget(this);
}

void CDrawInstitutionRating::Init(CQXView* view)
{
    m_sequence = 0;
    m_char = {};
    ComputeMetrics(view);
    ClearPeriods();
    RatingFetchThread::Start();
}

void CDrawInstitutionRating::ComputeMetrics(CQXView*)
{
    const QImage& picture = ScalePicture();
    m_char = SchemeFont(FontId::Tab).TextSize("评");
    const int a = m_char.height() + 2;
    m_headerHeight = 5 * a + picture.height();
    // The table needs 17 character widths, 3 for the period column and 2 for each of the other
    // seven, plus gaps and margins. With a character 12 wide and 16 high the text asks for 236,
    // the picture for 285, so 285 wins; the height is 7 * 18 + 117 = 243.
    m_minimum = {std::max(17 * m_char.width() + 32, picture.width() + 4), 7 * a + m_headerHeight};
}

void CDrawInstitutionRating::ClearPeriods()
{
    m_periods = EmptyRatingPeriods();
}

bool CDrawInstitutionRating::IsFetching() const
{
    const RatingFetchThread* fetcher = RatingFetchThread::Running();
    return fetcher && fetcher->IsPending(this);
}

void CDrawInstitutionRating::SetStockInfo(const StockRecord& stock)
{
    // Before Post, which may run Next at once and build the address from GetStockInfo.
    CQXDrawObj::SetStockInfo(stock);
    ClearPeriods();
    m_oldRect = m_rect;
    Invalidate(View());
    // From here on, answers to earlier requests no longer match and are ignored.
    ++m_sequence;
    if (RatingFetchThread* fetcher = RatingFetchThread::Running())
        fetcher->Post(this, m_sequence);
}

bool CDrawInstitutionRating::ChangeStock(const StockRecord& stock)
{
    SetStockInfo(stock);
    return false;
}

void CDrawInstitutionRating::OnRatingText(const QString& text, int sequence)
{
    // Checked before parsing, since ParseRatingText clears the periods and a late answer would
    // wipe the current stock's records.
    if (sequence != m_sequence)
        return;
    // With fewer than five records the records found wait for the next repaint.
    if (ParseRatingText(text, m_periods) == int(m_periods.size()))
        Invalidate(View());
}

bool CDrawInstitutionRating::MoveRect(const Rect& given, CQXView* view)
{
    const bool moved = CQXDrawObj::MoveRect(given, view);
    if (!moved)
        return moved;
    Rect rect = given;
    // Below the minimum size the header and body are laid out larger than the panel; the clip in
    // Draw cuts off what sticks out.
    rect.right = std::max(rect.right, rect.left + m_minimum.width());
    rect.bottom = std::max(rect.bottom, rect.top + m_minimum.height());
    m_header = {rect.left, rect.top, rect.right, rect.top + m_headerHeight};
    m_body = {rect.left, rect.top + m_headerHeight + 1, rect.right, rect.bottom};
    return moved;
}
void CDrawInstitutionRating::Draw(CQXDC& dc, CQXView*)
{
    if (!IsVisible() || m_rect.IsEmpty())
        return;
    const CanvasState state(dc);
    dc.IntersectClip(m_rect);
    dc.FillSolidRect(m_rect, SchemeColor(ColorId::Background));
    dc.SetBkMode(BackgroundMode::Transparent);
    dc.SelectFont(SchemeFont(FontId::Tab));
    DrawHeader(dc, m_header);
    DrawBody(dc, m_body);
}

void CDrawInstitutionRating::DrawHeader(CQXDC& dc, Rect area) const
{
    area = area.Deflated(2, 5);
    const int cx = m_char.width();
    const int cy = m_char.height();
    const QDate today = QDate::currentDate();
    const QString date = QString::asprintf("%d-%d-%d", today.year(), today.month(), today.day());
    dc.SetTextColor(kGrey);
    dc.DrawText(QString("截至%1，近一年内共有%2家机构发布评级，整体评级为：")
                    .arg(date)
                    .arg(m_periods[Year].counts[RatingPeriodRecord::Total]),
                {area.left, area.top, area.right, area.top + 2 * cy}, TextFlag::WordBreak);
    const int labelTop = area.top + 2 * cy + 5;
    const Rect labels{area.left, labelTop, area.right, labelTop + cy};
    dc.DrawText("上月整体评级", labels, kTextLeft);
    dc.SetTextColor(kLatest);
    dc.DrawText("最新整体评级", labels, kTextRight);

    const QImage& picture = ScalePicture();
    Rect target{area.left, area.bottom - picture.height(), area.right, area.bottom + 1};
    // A wide header centres the picture at its own size; a narrower one stretches or squeezes it
    // to the area.
    if (m_header.Width() > picture.width() + 4) {
        target.left = area.left + (area.Width() - picture.width() - 1) / 2;
        target.right = target.left + picture.width() + 1;
    }
    // The destination is in page units already: on screen one unit is one pixel.
    dc.DrawImage(target, picture);
    const int bw = picture.width();
    // Mirrored, because positions grow from 买入 to 卖出 while the picture runs from 卖出 on the left to
    // 买入 on the right. Both ends stay 12 pixels inside. In a target 282 wide, positions 0, 0.5 and
    // 1 land 269, 141 and 12 from its left.
    const auto markerX = [&](double position) {
        return int((bw - 12 - position * (bw - 24)) / bw * target.Width() + target.left);
    };
    // The "last month" marker takes its rating from the two-month record, the "latest" one from
    // the one-month record.
    if (const double at = RatingScalePosition(m_periods[TwoMonths].rating); at >= 0)
        DrawMarker(dc, {area.left + 3 * cx, labels.bottom + 2}, markerX(at), target.top, kGrey);
    if (const double at = RatingScalePosition(m_periods[Month].rating); at >= 0)
        DrawMarker(dc, {area.right - 3 * cx, labels.bottom + 2}, markerX(at), target.top, kLatest);
}

void CDrawInstitutionRating::DrawMarker(CQXDC& dc, QPoint start, int x, int pictureTop, Color color) const
{
    dc.SelectPen({color});
    dc.DrawLine(start, {x, start.y()});
    dc.DrawLine({x, start.y()}, {x, pictureTop});
    const std::array<QPoint, 3> tip{QPoint(x, pictureTop), QPoint(x - 5, pictureTop - 7),
                                    QPoint(x + 5, pictureTop - 7)};
    dc.FillPolygon(tip, color);
}

void CDrawInstitutionRating::DrawBody(CQXDC& dc, Rect area) const
{
    area = area.Deflated(2, 0);
    if (area.Height() <= 0)
        return;
    const int cx = m_char.width();
    const int line = m_char.height() + 2;
    dc.SelectPen({kDarkPen});
    dc.DrawLine(area.left, area.top, area.right, area.top);
    dc.SelectPen({kLightPen});
    dc.DrawLine(area.left, area.top + 1, area.right, area.top + 1);

    // Spare width shared among the eight columns, never negative. With cx 12 and a width of 300 it
    // is (300 - 232 + 4) / 8 = 9: the first column gets 49, the next six 37 each.
    const int g = std::max(0, (area.Width() - (17 * cx + 28) + 4) / 8);
    std::array<int, 9> edges{};
    edges[0] = area.left;
    edges[1] = edges[0] + 3 * cx + g + 4;
    for (int i = 2; i < 8; ++i)
        edges[i] = edges[i - 1] + 2 * cx + g + 4;
    // The last column takes what is left, 29 in that example, so rounding never moves the table's
    // right edge.
    edges[8] = area.right;

    const int captionTop = area.top + 7;
    const int captionBottom = captionTop + 2 * line;
    DrawColumnCaptions(dc, edges, captionTop, captionBottom);
    const int ruleY = captionBottom + 5;
    dc.SelectPen({kDarkPen});
    dc.DrawLine(area.left, ruleY, area.right, ruleY);
    dc.SelectPen({kLightPen});
    dc.DrawLine(area.left, ruleY + 1, area.right, ruleY + 1);
    DrawPeriodRows(dc, edges, ruleY + 3, area.bottom);
}

void CDrawInstitutionRating::DrawColumnCaptions(CQXDC& dc, const std::array<int, 9>& edges, int top, int bottom) const
{
    dc.SetTextColor(kGrey);
    for (int i = 0; i < 8; ++i)
        dc.DrawText(kCaptions[i], {edges[i], top, edges[i + 1], bottom}, TextFlag::Center);
}

void CDrawInstitutionRating::DrawPeriodRows(CQXDC& dc, const std::array<int, 9>& edges, int top, int bottom) const
{
    const int line = m_char.height() + 2;
    // A row is never lower than one text line: with a line of 18, a space of 100 gives rows of 20,
    // while 80 gives 18 and the last row runs past the bottom.
    const int rowHeight = std::max(bottom - top, 5 * line) / 5;
    dc.SetTextColor(kGrey);
    for (int i = 0; i < 5; ++i) {
        const RatingPeriodRecord& record = m_periods[i];
        const int rowTop = top + i * rowHeight;
        QStringList cells{record.period, record.word};
        for (int c = 0; c < RatingPeriodRecord::kCounts; ++c)
            cells << QString::asprintf("%d", record.counts[c]);
        for (int c = 0; c < 8; ++c)
            dc.DrawText(cells[c], {edges[c], rowTop, edges[c + 1], rowTop + rowHeight}, kTextCenter);
    }
}

} // namespace kav
