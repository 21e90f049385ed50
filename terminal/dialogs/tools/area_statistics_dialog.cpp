/*
 * Shows the statistics of an interval of one stock, computed either from a copy of K-line bars or
 * from ticks that the dialog requests itself. ShowIntervalStatistics chooses the mode and hands
 * over the range marked on the page. The constructors set the state that BuildControls reads, and
 * OnInitDialog then sends the tick request and fills the labels. Refresh is the common path
 * afterwards: a new selection, a picked date, a tab change, a tick answer or a new threshold end
 * in it, and it recomputes the texts from the members. In tick mode the shares also go to a pie
 * painted here, and the big orders to a list that is rebuilt only when a flag asks for it.
 */
#include "dialogs/tools/area_statistics_dialog.h"

#include "chart/figure/draw_tech_kline.h"
#include "chart/kline/cut_tech_analysis.h"
#include "comm/request_head.h"
#include "comm/sender.h"
#include "drawbase/settings/public_data.h"
#include "foundation/codes/market_info.h"
#include "foundation/finance/finance_data.h"
#include "foundation/markets/market_type.h"
#include "foundation/settings/app_profile.h"
#include "trend/stock/stock_trend.h"
#include "views/page/cut_page.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTreeWidget>

#include <cmath>
#include <numbers>

namespace kav {

/// The legend and the pie of the tick mode's volume shares.
class PercentPie : public QWidget {
public:
    explicit PercentPie(QWidget* parent) : QWidget(parent) { setMinimumSize(260, 110); }

    // With shown false paintEvent draws neither legend nor pie, so an interval without a result
    // leaves the widget blank instead of showing a row of 0%.
    void SetPercents(const std::array<int, TickStatistics::kSliceCount>& percents, bool shown)
    {
        m_percents = percents;
        m_shown = shown;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::array<int, TickStatistics::kSliceCount> m_percents{};
    bool m_shown = false;
};

namespace {

enum : int {
    kBeginPicker = 10355,
    kEndPicker = 10356,
    kBeginText = 10357,
    kEndText = 10358,
    kCountText = 10359,
    kRanking = 10070,
    kTabs = 10421,
    kReclassify = 10422,
    kThreshold = 10423,
    kBigOrderList = 10424,
    kClose = 2,
};

// The order is that of KLineStatistics::texts: RefreshKLine puts text i beside label i, so a label
// may only move together with its text. The tick labels below are tied to TickStatistics::texts in
// the same way.
constexpr const char* kKLineLabels[] = {"起始价", "最高价",   "最低价",   "终止价",   "成交量",
                                        "成交额", "加权均价", "区间涨幅", "区间振幅", "换手率"};
constexpr const char* kTickLabels[] = {"起始时间", "终止时间", "分钟数目", "起始价",   "最高价",   "最低价",
                                       "终止价",   "区间均价", "每笔均量", "区间涨幅", "区间振幅", "区间内盘",
                                       "区间外盘", "分笔数目", "总成交量", "大单成交", "主买大单", "主卖大单"};
// Parallel to the percents and to kSliceColours: index i is the same slice in all three, both in
// the legend and in the pie.
constexpr const char* kSliceNames[] = {"主买大单", "主买小单", "主卖大单", "主卖小单", "不明成交"};
/// 0x00BBGGRR, one more than there are slices.
constexpr QRgb kSliceColours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFFFF00, 0xFF00FF};
constexpr int kDefaultThreshold = 500;
/// Radians per per cent, as the pie has always been drawn.
constexpr double kRadiansPerPercent = 2 * 22.0 / 7 / 100;

// Red is in the lowest byte, the reverse of QRgb's own layout, so these values must not go to
// QColor directly: 0x0000FF is red here and 0x00FFFF is yellow.
QColor FromColorRef(QRgb value)
{
    return QColor(int(value & 0xFF), int(value >> 8 & 0xFF), int(value >> 16 & 0xFF));
}

// One opener shared by all dialogs. It is empty until SetRankingOpener fills it, which OpenRanking
// has to allow for.
CAreaStatisticsDlg::RankingOpener& RankingOpenerHook()
{
    static CAreaStatisticsDlg::RankingOpener opener;
    return opener;
}

// Text that is not a whole number, an empty one included, gives 500. A number is taken as it is,
// without a range check.
int ReadThreshold()
{
    bool ok = false;
    const int value = GetPublicData()->SettingText(SettingKey::BigOrderThreshold).trimmed().toInt(&ok);
    return ok ? value : kDefaultThreshold;
}

// Packs the clock into one number, 14:05 becoming 1405; the fallback must already have this form.
int ToHhmm(const std::optional<QDateTime>& time, int fallback)
{
    return time ? time->time().hour() * 100 + time->time().minute() : fallback;
}

// Month 0 or day 0, as in a date of 0, gives an invalid QDate rather than an error.
QDate FromYyyymmdd(int date)
{
    return QDate(date / 10000, date / 100 % 100, date % 100);
}

int ToYyyymmdd(const QDate& date)
{
    return date.year() * 10000 + date.month() * 100 + date.day();
}

// The remainder keeps the last eight digits, MMDDhhmm, and drops what stands above them. A
// remainder of 3150935 splits into 3, 15, 9 and 35 and reads "03/15 09:35".
QString MinuteKeyText(std::uint32_t date)
{
    const std::uint32_t low = date % 100000000;
    return QString::asprintf("%02d/%02d %02d:%02d", int(low / 1000000), int(low / 10000 % 100), int(low / 100 % 100),
                             int(low % 100));
}

} // namespace

// Draws the positive entries counter-clockwise from three o'clock. The radius is half the width of
// the area, whose height only places the centre, so a caller passes a square. With no colours
// given, each slice gets a random one on every call.
void DrawPercentPie(QPainter& painter, const QRect& area, std::span<const int> percents, std::span<const QRgb> colours)
{
    const QPointF centre = QRectF(area).center();
    const double r = area.width() / 2.0;
    const QRectF circle(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
    // The last positive slice is found beforehand because it takes whatever is left of the circle.
    // Rounded shares need not add up to 100: with 33, 33 and 33 the first two end at about 2.07
    // and 4.15 radians and the third runs on to a full turn, so no gap stays open.
    int lastSlice = -1;
    for (int i = 0; i < int(percents.size()); ++i) {
        if (percents[i] > 0)
            lastSlice = i;
    }
    painter.setPen(QPen(Qt::white, 1));
    const QFontMetrics metrics(painter.font());
    double startAngle = 0;
    int sum = 0;
    for (int i = 0; i < int(percents.size()); ++i) {
        const int p = percents[i];
        if (p <= 0)
            continue;
        // The colour follows the index in percents, counting skipped zero entries too, so a slice
        // keeps its legend colour when others are missing. The remainder lets a short colour list
        // repeat.
        const QColor colour = colours.empty() ? QColor(std::rand() % 255, std::rand() % 255, std::rand() % 255)
                                              : FromColorRef(colours[std::size_t(i) % colours.size()]);
        const bool last = i == lastSlice;
        double middle = 0;
        double endAngle = 2 * std::numbers::pi;
        if (!last) {
            sum += p;
            endAngle = sum * kRadiansPerPercent;
            // Half of the slice's own share is taken back from the running sum to reach its
            // middle. For 60 and 40 the first slice has its middle at 30 per cent of the turn; the
            // last one does not add to the sum, so its middle is 60 + 20 = 80 per cent.
            middle = (sum - p / 2.0) * kRadiansPerPercent;
        } else {
            middle = (sum + p / 2.0) * kRadiansPerPercent;
        }
        painter.setBrush(colour);
        // QPainter takes pie angles in sixteenths of a degree, a quarter turn being 1440, hence
        // the factor 16 below.
        const double degrees = 180 / std::numbers::pi;
        // A last slice that still starts at 0 is the only one. An ellipse avoids the white radius
        // line that a pie of 360 degrees would show.
        if (last && startAngle == 0)
            painter.drawEllipse(circle);
        else
            painter.drawPie(circle, int(std::lround(startAngle * degrees * 16)),
                            int(std::lround((endAngle - startAngle) * degrees * 16)));
        const QString label = QString::asprintf("%d%%", p);
        // The sine is subtracted because y grows downwards on the screen while the angles run
        // counter-clockwise.
        const QPointF from(centre.x() + std::cos(startAngle) * r, centre.y() - std::sin(startAngle) * r);
        const QPointF to(centre.x() + std::cos(endAngle) * r, centre.y() - std::sin(endAngle) * r);
        const double chord = std::hypot(to.x() - from.x(), to.y() - from.y());
        // This has to come before the label test, since the next slice must start here even when
        // this one is left without a label.
        startAngle = endAngle;
        const int width = metrics.horizontalAdvance(label);
        // A label is left out when it is wider than half the chord of its slice. With a radius of
        // 40, a slice of 10% has a chord of about 24.7 pixels, so a label over 12 pixels is
        // dropped. From 50% on the test is skipped, because the chord shrinks again as the slice
        // grows.
        if (p < 50 && 2 * width > chord)
            continue;
        const int dx = int(std::cos(middle) * r) / 2;
        const int dy = -(int(std::sin(middle) * r) / 2);
        const QPoint anchor = centre.toPoint() + QPoint(dx, dy);
        QRect box(0, 0, width, metrics.height());
        // The anchor lies halfway along the middle radius and the box extends outwards from it: to
        // the left or right when the direction is mostly horizontal, up or down otherwise. A
        // middle angle of 0 puts the left edge of the text on the anchor, centred in height.
        if (std::abs(dy) < std::abs(dx)) {
            box.moveTop(anchor.y() - box.height() / 2);
            box.moveLeft(dx <= 0 ? anchor.x() - width : anchor.x());
        } else {
            box.moveLeft(anchor.x() - width / 2);
            box.moveTop(dy < 0 ? anchor.y() - box.height() : anchor.y());
        }
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter, label);
        // The next slice needs the white outline again after the black text.
        painter.setPen(QPen(Qt::white, 1));
    }
}

namespace {

/// The interval that the user has marked on the page's K-line chart; none without a mark.
std::optional<IntervalSelection> MarkedInterval(const CCutTechAnalysis& chart)
{
    // A drag marks the bars in every figure of the chart; the main chart is there whichever figure is selected.
    const auto* figure = dynamic_cast<const CDrawTechKLine*>(chart.GetTopFigure());
    IntervalStats stats; // both dates -1: the marked bars
    // The cast also rejects a top figure of another type, so such a chart simply counts as
    // unmarked.
    if (!figure || !figure->GetIntervalStatistics(stats))
        return std::nullopt;
    return IntervalSelection{.beginDate = stats.open.date, .endDate = stats.close.date};
}

} // namespace

void PercentPie::paintEvent(QPaintEvent*)
{
    if (!m_shown)
        return;
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int h = metrics.height();
    // A fixed sample keeps the share column equally wide whatever the values are, so the swatches
    // stay in line.
    const int w = metrics.horizontalAdvance("188%");
    int nameWidth = 0;
    for (const char* name : kSliceNames)
        nameWidth = std::max(nameWidth, metrics.horizontalAdvance(name));
    // The legend: name, share and a swatch of the slice's colour on each line.
    for (int j = 0; j < TickStatistics::kSliceCount; ++j) {
        const int top = j * (h + 1);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(0, top, nameWidth, h), Qt::AlignLeft | Qt::AlignVCenter, kSliceNames[j]);
        const QRect box(nameWidth + 2, top, w, h);
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, QString::asprintf("%d%%", m_percents[j]));
        // QRect::right() is the last pixel inside the box, hence the 1 before the gap of 5. The
        // colour is later filled one pixel further in, which leaves a white frame round it.
        const QRect swatch(box.right() + 1 + 5, top + (h - 9) / 2, 9, 9);
        painter.fillRect(swatch, Qt::white);
        painter.fillRect(swatch.adjusted(1, 1, -1, -1), FromColorRef(kSliceColours[j]));
    }
    const int legendWidth = nameWidth + 2 + w + 5 + 9 + 12;
    // The pie gets the largest square that fits beside the legend. In a widget of 260 by 110 with
    // a legend of 100, that is min(160, 110) - 2 = 108. Below 10 pixels only the legend is drawn.
    const int side = std::min(width() - legendWidth, height()) - 2;
    if (side < 10)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    DrawPercentPie(painter, QRect(width() - side - 1, 1, side, side), m_percents, kSliceColours);
}

/// "区间统计" of the page's stock: over the K-lines of its chart, or over today's ticks where it has none.
void ShowIntervalStatistics(CViewCutPage& page, bool withSelection)
{
    const StockRecord* stock = page.GetCurrentStock();
    if (!stock)
        return;
    CCutTechAnalysis* chart = page.GetTechAnalysis();
    if (!chart) {
        // A null holder keeps this dialog modal and on the stack; with a holder it would show
        // itself and delete itself on closing.
        CAreaStatisticsDlg dialog(*stock, nullptr, &page);
        if (const CCutStockTrend* trend = page.GetStockTrend(); withSelection && trend) {
            if (const std::optional<std::pair<int, int>> clocks = trend->GetSelectedClocks())
                dialog.SetSelection({.beginClock = clocks->first, .endClock = clocks->second});
        }
        dialog.DoModal();
        return;
    }
    const std::vector<KLineRecord>& bars = chart->GetMainData().records;
    // Without bars there is no range to show, so no dialog opens at all.
    if (bars.empty())
        return;
    CAreaStatisticsDlg dialog(*stock, bars, UseIntervalDatePickers(int(chart->GetPeriod())), &page);
    // The selection goes in before the dialog is visible, so it is only stored here and the
    // Refresh in OnInitDialog uses it.
    if (const std::optional<IntervalSelection> marked = MarkedInterval(*chart); withSelection && marked)
        dialog.SetSelection(*marked);
    dialog.DoModal();
}

// Tells whether the range is edited with date pickers or shown as fixed text with minutes. Codes 1
// to 5 give text and 6 to 8 pickers; any other code, 0 or 9 for instance, follows the profile
// value, where 0 means pickers.
bool UseIntervalDatePickers(int periodCode)
{
    if (periodCode >= 1 && periodCode <= 5)
        return false;
    if (periodCode >= 6 && periodCode <= 8)
        return true;
    return GetProfileInt("多日线天数", "多周期类型", 0) == 0;
}

// Returns the opener that was set before, so a caller can put it back later.
CAreaStatisticsDlg::RankingOpener CAreaStatisticsDlg::SetRankingOpener(RankingOpener opener)
{
    return std::exchange(RankingOpenerHook(), std::move(opener));
}

// The common part of both public constructors. They call BuildControls themselves, because it
// reads m_usePickers or m_threshold, which they set only after this part has run.
CAreaStatisticsDlg::CAreaStatisticsDlg(Mode mode, const StockRecord& stock, QWidget* parent)
    : CWekBaseDialog(mode, parent), m_mode(mode), m_stock(stock)
{
    setWindowTitle("区间统计");
}

CAreaStatisticsDlg::CAreaStatisticsDlg(const StockRecord& stock, std::span<const KLineRecord> bars, bool usePickers,
                                       QWidget* parent)
    : CAreaStatisticsDlg(KLineMode, stock, parent)
{
    // The bars are copied, so the dialog does not depend on the caller's storage after
    // construction.
    m_bars.assign(bars.begin(), bars.end());
    m_usePickers = usePickers;
    BuildControls();
    RegisterAnswerWindow(this);
}

// With a holder the dialog is modeless: it stores itself there, shows at once and is deleted when
// closed, so it must then be created with new. The destructor empties the holder again.
CAreaStatisticsDlg::CAreaStatisticsDlg(const StockRecord& stock, CAreaStatisticsDlg** holder, QWidget* parent)
    : CAreaStatisticsDlg(TickMode, stock, parent)
{
    m_threshold = ReadThreshold();
    const MarketType market = stock.stockCode.marketType;
    // The indexes run from 0 to points - 1, so 241 points give 240 minutes between the first and
    // the last. The max calls keep a market with 0 points from producing index -1.
    const int points = GetDayMinuteCount(market);
    m_day = {.date = QDate::currentDate(),
             .openClock = ToHhmm(MinuteIndexToTime(market, 0), 930),
             .closeClock = ToHhmm(MinuteIndexToTime(market, std::max(points - 1, 0), true), 1500),
             .dayMinutes = std::max(points - 1, 0)};
    // A positive market date replaces the date of the local clock, which may already differ from
    // it.
    if (const std::int32_t date = GetMarketDate(market); date > 0)
        m_day.date = FromYyyymmdd(date);
    BuildControls();
    RegisterAnswerWindow(this);
    if (holder) {
        m_holder = holder;
        *holder = this;
        setAttribute(Qt::WA_DeleteOnClose);
        ShowWindow();
    }
}

CAreaStatisticsDlg::~CAreaStatisticsDlg()
{
    // The child widgets are destroyed only later, by the base class. A signal they send at that
    // time would run handlers on members that are already gone, so the connections are cut first.
    // Controls of the other mode are null and skipped.
    for (QObject* control : std::initializer_list<QObject*>{m_tabs, m_beginPicker, m_endPicker}) {
        if (control)
            disconnect(control, nullptr, this, nullptr);
    }
    UnregisterAnswerWindow(this);
    // The holder is cleared only while it still points to this dialog, so a pointer to a newer one
    // survives.
    if (m_holder && *m_holder == this)
        *m_holder = nullptr;
}

// Creates the controls of one mode only; those of the other stay null, which is why the destructor
// and CountText test for it. In K-line mode both the pickers and the text labels are created, and
// m_usePickers decides which pair is hidden.
void CAreaStatisticsDlg::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    const bool ticks = m_mode == TickMode;
    const std::span<const char* const> labels =
        ticks ? std::span<const char* const>(kTickLabels) : std::span<const char* const>(kKLineLabels);

    if (!ticks) {
        auto* range = new QHBoxLayout;
        m_beginPicker = new QDateEdit(this);
        m_endPicker = new QDateEdit(this);
        m_beginText = new QLabel(this);
        m_endText = new QLabel(this);
        for (QDateEdit* picker : {m_beginPicker, m_endPicker}) {
            picker->setCalendarPopup(true);
            picker->setDisplayFormat("yyyy-MM-dd");
        }
        m_count = new QLabel(this);
        range->addWidget(new QLabel("起始:", this));
        range->addWidget(m_beginPicker);
        range->addWidget(m_beginText);
        range->addWidget(new QLabel("终止:", this));
        range->addWidget(m_endPicker);
        range->addWidget(m_endText);
        range->addWidget(new QLabel("K线数:", this));
        range->addWidget(m_count);
        range->addStretch();
        layout->addLayout(range);
        (m_usePickers ? static_cast<QWidget*>(m_beginText) : m_beginPicker)->hide();
        (m_usePickers ? static_cast<QWidget*>(m_endText) : m_endPicker)->hide();
        connect(m_beginPicker, &QDateEdit::dateChanged, this, &CAreaStatisticsDlg::OnBeginDateChanged);
        connect(m_endPicker, &QDateEdit::dateChanged, this, &CAreaStatisticsDlg::OnEndDateChanged);
    } else {
        m_tabs = new QTabBar(this);
        m_tabs->addTab("统计信息");
        m_tabs->addTab("大单成交");
        layout->addWidget(m_tabs);
    }

    m_statsPage = new QWidget(this);
    auto* grid = new QGridLayout(m_statsPage);
    const int rowsPerColumn = ticks ? 9 : 5;
    for (int i = 0; i < int(labels.size()); ++i) {
        auto* value = new QLabel(m_statsPage);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(110);
        value->setFrameShape(QFrame::Panel);
        value->setFrameShadow(QFrame::Sunken);
        // The rows fill one pair of columns after the other, label left and value right. In tick
        // mode, with 9 rows, entry 10 goes to row 1, its label in column 2 and its value in column
        // 3.
        const int column = i / rowsPerColumn * 2;
        grid->addWidget(new QLabel(QString(labels[std::size_t(i)]) + ":", m_statsPage), i % rowsPerColumn, column);
        grid->addWidget(value, i % rowsPerColumn, column + 1);
        // Appending in label order makes the position in m_figures the row number that FigureText
        // takes.
        m_figures.push_back(value);
    }
    layout->addWidget(m_statsPage);

    auto* buttons = new QHBoxLayout;
    if (ticks) {
        m_pie = new PercentPie(this);
        layout->addWidget(m_pie);
        m_list = new QTreeWidget(this);
        m_list->setRootIsDecorated(false);
        m_list->setColumnCount(5);
        m_list->setHeaderLabels({"方向", "成交价", "成交量", "日期", "时间"});
        m_list->setMinimumHeight(200);
        m_list->hide();
        layout->addWidget(m_list);
        m_thresholdEdit = new QLineEdit(QString::number(m_threshold), this);
        m_thresholdEdit->setMaximumWidth(80);
        buttons->addWidget(new QLabel("大单门限(手):", this));
        buttons->addWidget(m_thresholdEdit);
        QPushButton* change = CreateButton("修改", kReclassify);
        buttons->addWidget(change);
        connect(change, &QPushButton::clicked, this, &CAreaStatisticsDlg::Reclassify);
        // The tab that is left decides what shows: leaving the statistics shows the list.
        connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
            // The index is that of the tab now selected: 1 shows the list, any other the figures
            // and the pie.
            m_list->setVisible(index == 1);
            m_statsPage->setVisible(index != 1);
            m_pie->setVisible(index != 1);
            Refresh();
        });
    } else {
        QPushButton* ranking = CreateButton("阶段排名", kRanking);
        buttons->addWidget(ranking);
        connect(ranking, &QPushButton::clicked, this, &CAreaStatisticsDlg::OpenRanking);
    }
    buttons->addStretch();
    QPushButton* close = CreateButton("关闭", kClose);
    buttons->addWidget(close);
    connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
    layout->addLayout(buttons);
}

void CAreaStatisticsDlg::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    setWindowTitle(m_stock.GetName() + " 区间统计");
    if (m_mode == TickMode) {
        // The corrections cancel out, so the five columns fill the viewport exactly apart from
        // rounding: a width of 300 gives 60, 60, 70, 55 and 55.
        const int w = std::max(m_list->viewport()->width(), 300) / 5;
        for (const auto& [column, width] : {std::pair(0, w), {1, w}, {2, w + 10}, {3, w - 5}, {4, w - 5}})
            m_list->setColumnWidth(column, width);
        m_tabs->setCurrentIndex(0);
        // The ticks arrive later through OnCommData, which refreshes again once they are parsed.
        RequestTicks();
    }
    Refresh();
}

void CAreaStatisticsDlg::keyPressEvent(QKeyEvent* event)
{
    // Neither key closes the dialog: only "关闭" and the close box do.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    CWekBaseDialog::keyPressEvent(event);
}

// Clearing m_pickersSet makes the next refresh load the new range into the pickers; otherwise
// their old dates would override the selection. A dialog that is not yet visible only stores the
// range.
void CAreaStatisticsDlg::SetSelection(const IntervalSelection& selection)
{
    m_selection = selection;
    m_pickersSet = false;
    if (isVisible())
        Refresh();
}

void CAreaStatisticsDlg::RequestTicks()
{
    const StockCode& code = m_stock.stockCode;
    const ConnectionKind kind = IsHongKong(code.marketType) ? ConnectionKind::HongKong : ConnectionKind::Quote;
    // The request carries the value of m_owner, and OnCommData accepts only answers that match it.
    // Hong Kong markets have a connection of their own.
    SendToServer(BuildIntervalTickRequest(m_owner.Value(), NextRequestId(), code), 0, kind);
}

void CAreaStatisticsDlg::OnAnswer(const Answer& answer)
{
    OnCommData(answer);
}

// An answer that cannot be parsed changes nothing, so the earlier ticks and figures stay. A good
// one replaces the ticks as a whole and asks for a new list.
void CAreaStatisticsDlg::OnCommData(const Answer& answer)
{
    if (m_mode != TickMode || !IsMyAnswer(answer, m_owner.Value()))
        return;
    std::optional<std::vector<TickRecord>> ticks = ParseIntervalTicks(answer.bytes);
    if (!ticks)
        return;
    m_ticks = std::move(*ticks);
    m_refreshList = true;
    Refresh();
}

// Sorts the ticks already held by the new threshold, without another request. Input that is not a
// number keeps the old threshold but still rebuilds the list. Only this dialog's value changes,
// not the stored setting.
void CAreaStatisticsDlg::Reclassify()
{
    bool ok = false;
    const int threshold = m_thresholdEdit->text().trimmed().toInt(&ok);
    if (ok)
        m_threshold = threshold;
    m_bigOrders.clear();
    m_list->clear();
    m_refreshList = true;
    Refresh();
}

void CAreaStatisticsDlg::Refresh()
{
    // Clearing first means that a refresh which ends early leaves empty labels rather than figures
    // of the previous range.
    for (QLabel* figure : m_figures)
        figure->clear();
    if (m_mode == KLineMode)
        RefreshKLine();
    else
        RefreshTicks();
}

void CAreaStatisticsDlg::RefreshKLine()
{
    if (m_bars.empty())
        return;
    std::uint32_t begin = m_selection.beginDate;
    std::uint32_t end = m_selection.endDate;
    // A begin date of 0 means that nothing is selected, and the range then runs from the first bar
    // to the last.
    if (begin == 0) {
        begin = m_bars.front().date;
        end = m_bars.back().date;
    }
    if (m_usePickers) {
        if (!m_pickersSet) {
            m_pickersSet = true;
            // Without the blockers each setDate would call its handler, which clamps against the
            // other picker's old date and starts a nested Refresh.
            const QSignalBlocker blockBegin(m_beginPicker);
            const QSignalBlocker blockEnd(m_endPicker);
            m_beginPicker->setDate(FromYyyymmdd(DateKeyToYyyymmdd(begin)));
            m_endPicker->setDate(FromYyyymmdd(DateKeyToYyyymmdd(end)));
        }
        // Once filled, the pickers and not m_selection decide the range, which is how a date
        // chosen by the user takes effect.
        begin = std::uint32_t(ToYyyymmdd(m_beginPicker->date()));
        end = std::uint32_t(ToYyyymmdd(m_endPicker->date()));
    } else {
        m_beginText->setText(MinuteKeyText(begin));
        m_endText->setText(MinuteKeyText(end));
    }
    const std::optional<FinanceRecord> finance = GetFinanceRecord(m_stock.stockCode);
    // Three cases reach the computation: no finance record leaves this empty, a record without a
    // capital figure gives 0, and otherwise the figure itself is passed.
    std::optional<double> capital;
    if (finance) {
        const double c = finance->GetCapital(m_stock.stockCode);
        capital = IsNoData(c) ? 0.0 : c;
    }
    const std::optional<KLineStatistics> stats = ComputeKLineStatistics(m_bars, begin, end, m_stock.stockCode, capital);
    m_count->setText(stats ? stats->countText : QString("0个"));
    if (!stats)
        return;
    for (int i = 0; i < KLineStatistics::kTextCount; ++i)
        m_figures[std::size_t(i)]->setText(stats->texts[std::size_t(i)]);
}

void CAreaStatisticsDlg::RefreshTicks()
{
    m_bigOrders.clear();
    const std::optional<TickStatistics> stats = ComputeTickStatistics(
        m_ticks, m_selection.beginClock, m_selection.endClock, m_stock.stockCode, m_threshold, m_day);
    // Without a result the pie is told to hide. The zero shares passed along are then not drawn.
    m_pie->SetPercents(stats ? stats->percents : decltype(m_percents){}, stats.has_value());
    if (!stats)
        return;
    for (int i = 0; i < TickStatistics::kTextCount; ++i)
        m_figures[std::size_t(i)]->setText(stats->texts[std::size_t(i)]);
    m_percents = stats->percents;
    m_bigOrders = stats->bigOrders;
    // The flag is set by new ticks and by Reclassify. It is cleared only after filling, so a
    // refresh without a result leaves the request pending for the next one.
    if (m_refreshList)
        FillBigOrderList();
}

void CAreaStatisticsDlg::FillBigOrderList()
{
    m_list->clear();
    for (const BigOrderRecord& order : m_bigOrders) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(0, order.direction);
        // The price is stored as an integer in fractions of priceUnit: 1234 with a unit of 100
        // shows as 12.34. The lower bound of 1 prevents a division by zero.
        item->setText(1, QString::asprintf("%.2f", double(order.price) / std::max(order.priceUnit, 1)));
        item->setText(2, FormatVolumeText(double(order.volume), 1, VolumeKind::Volume).text);
        item->setText(3, order.date);
        item->setText(4, order.time);
    }
    m_refreshList = false;
}

// Keeps the begin date between the first bar and the end date. If the end is the 10th and the user
// picks the 12th, the begin is set back to the 10th. The signal is blocked because setDate would
// otherwise enter this handler again.
void CAreaStatisticsDlg::OnBeginDateChanged()
{
    if (m_bars.empty())
        return;
    const QSignalBlocker block(m_beginPicker);
    if (m_endPicker->date() < m_beginPicker->date())
        m_beginPicker->setDate(m_endPicker->date());
    else if (const QDate first = FromYyyymmdd(DateKeyToYyyymmdd(m_bars.front().date)); m_beginPicker->date() < first)
        m_beginPicker->setDate(first);
    Refresh();
}

// The mirror of OnBeginDateChanged: an end before the begin is moved up to it, and an end past the
// last bar is moved back to that bar.
void CAreaStatisticsDlg::OnEndDateChanged()
{
    if (m_bars.empty())
        return;
    const QSignalBlocker block(m_endPicker);
    if (m_endPicker->date() < m_beginPicker->date())
        m_endPicker->setDate(m_beginPicker->date());
    else if (const QDate last = FromYyyymmdd(DateKeyToYyyymmdd(m_bars.back().date)); m_endPicker->date() > last)
        m_endPicker->setDate(last);
    Refresh();
}

void CAreaStatisticsDlg::OpenRanking()
{
    int begin = 0;
    int end = 0;
    if (m_usePickers) {
        begin = ToYyyymmdd(m_beginPicker->date());
        end = ToYyyymmdd(m_endPicker->date());
    } else {
        std::uint32_t first = m_selection.beginDate;
        std::uint32_t last = m_selection.endDate;
        // As in RefreshKLine, a begin of 0 stands for the whole chart, so the ranking covers the
        // same range as the figures shown.
        if (first == 0 && !m_bars.empty()) {
            first = m_bars.front().date;
            last = m_bars.back().date;
        }
        begin = DateKeyToYyyymmdd(first);
        end = DateKeyToYyyymmdd(last);
    }
    // The owner and the opener are copied before OnCancel, and no member is used after it, since
    // closing may end the dialog's life. The page's window, not the closing dialog, becomes the
    // owner of the ranking.
    QWidget* owner = parentWidget();
    const RankingOpener opener = RankingOpenerHook();
    OnCancel();
    if (opener)
        opener(owner, begin, end);
}

// A row outside the range gives an empty string, the same as a row without a figure.
QString CAreaStatisticsDlg::FigureText(int row) const
{
    return row >= 0 && row < int(m_figures.size()) ? m_figures[std::size_t(row)]->text() : QString();
}

// Counts the labels that have text, so 0 means that the last refresh found no result.
int CAreaStatisticsDlg::FigureCount() const
{
    int count = 0;
    for (const QLabel* figure : m_figures)
        count += figure->text().isEmpty() ? 0 : 1;
    return count;
}

QString CAreaStatisticsDlg::CountText() const
{
    // The label exists in K-line mode only; in tick mode the result is an empty string.
    return m_count ? m_count->text() : QString();
}

} // namespace kav
