#include "infoservice/theme/pyr_page.h"

#include "comm/records/quotes.h"
#include "comm/request_batch.h"
#include "drawbase/quotes/quote_field_values.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/text/number_text.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/panel_factory.h"
#include "drawbase/view/request_cycle.h"
#include "formula/language/host_tables.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/app_profile.h"
#include "grid/columns/column_registry.h"
#include "grid/control/grid_ctrl.h"
#include "uikit/scroll/skin_scroll_bar.h"
#include "uikit/tips/data_tip.h"
#include "views/page/page_params.h"
#include "views/page_frame.h"
#include "views/view_classes.h"
#include "views/view_id.h"
#include "watch/blocks/block_lists.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTreeWidget>

namespace kav {
namespace {

constexpr QColor kPageText(0xC8, 0xC8, 0xC8);

using namespace std::chrono_literals;

constexpr int kTabBarHeight = 24;
constexpr int kBottomRow = 250;
constexpr int kLeastPane = 50;
constexpr auto kFocusDelay = 80ms;
constexpr auto kThemeRefresh = 30s;
constexpr auto kViewpointRefresh = 60s;
/// While the code tables are being renewed, the requests that need them wait in these steps.
constexpr auto kCodeTableRetry = 200ms;
constexpr int kDataTipDelay = 100;
/// The column ids of the two lists, in the order shown.
constexpr int kFirstThemeColumn = 11757;
constexpr int kThemeColumns = 7;
constexpr int kFirstViewpointColumn = 11764;
constexpr int kViewpointColumns = 12;
/// The turnover of the report's column.
constexpr int kTurnoverField = 10122;

/// Only the server answers the service.
constexpr SendFlags kServiceFlags = 2;

const QColor kListText(0x80, 0x80, 0x80);
constexpr char kViewpointFormula[] = "VIEWPOINT_TECH";
/// The edits break lines at LF alone: a CR LF of the service would make two.
constexpr char kBackgroundFormat[] = "【题材背景】\r\n%1";
const QColor kTrackingText(0xFF, 0xBF, 0x15);

enum ViewpointColumn {
    kVpDate,
    kVpCode,
    kVpName,
    kVpText1,
    kVpText2,
    kVpAttention,
    kVpText3,
    kVpValue,
    kVpRange,
    kVpLast,
    kVpChange,
    kVpTurnover
};
enum AffectedColumn { kAfCode, kAfName, kAfLast, kAfChange };

QTreeWidget* MakeList(QWidget* parent, const QStringList& headings)
{
    auto* list = new QTreeWidget(parent);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHeaderLabels(headings);
    list->header()->setSectionsClickable(false); // the service's order stays
    // The report's big figures where the user has asked for them, else the fonts of these lists.
    const int stored = GetProfileInt(kGridBigFontKey, kGridBigFontKey, -1);
    const bool big = stored != -1 && (stored & GridFlag::BigFont);
    list->setFont(SchemeFont(big ? FontId::ReportBig : FontId::ReportRowCompact).ToQFont());
    list->header()->setFont(SchemeFont(big ? FontId::ReportBig : FontId::ReportHeaderCompact).ToQFont());
    const QColor background = SchemeColor(ColorId::Background).ToQColor();
    list->setStyleSheet(QString("QTreeWidget { background: %1; color: %2; border: none; }"
                                "QHeaderView::section { background: %1; color: %2; border: 1px solid #3C3C3C; }")
                            .arg(background.name(), kPageText.name()));
    return list;
}

QStringList ColumnNames(int first, int count)
{
    QStringList names;
    for (int id = first; id < first + count; ++id)
        names << GetColumnName(ColumnId(id));
    return names;
}

std::function<bool()>& CodeTableQuery()
{
    static std::function<bool()> query;
    return query;
}

bool AreCodeTablesReady()
{
    return !CodeTableQuery() || CodeTableQuery()();
}

/// The rows of the list that can be seen, from the first to the last, or nothing.
std::pair<int, int> VisibleRows(const QTreeWidget* list)
{
    const int count = list->topLevelItemCount();
    if (count == 0)
        return {0, -1};
    const QRect area = list->viewport()->rect();
    const QModelIndex top = list->indexAt(area.topLeft());
    const QModelIndex bottom = list->indexAt(QPoint(0, area.bottom()));
    const int first = top.isValid() ? top.row() : 0;
    return {first, bottom.isValid() ? bottom.row() : count - 1};
}

const StockRecord* RowStock(const QTreeWidgetItem* row)
{
    return row ? static_cast<const StockRecord*>(row->data(0, Qt::UserRole).value<const void*>()) : nullptr;
}

/// The text in the colour of its sign character, without the sign.
void SetPriceCell(QTreeWidgetItem* row, int column, const QString& text, bool keepSign)
{
    const QChar sign = text.isEmpty() ? QChar() : text.front();
    row->setText(column, (sign == '+' || sign == '-' || sign == ' ') && !keepSign ? text.mid(1) : text);
    if (sign == '+')
        row->setForeground(column, SchemeColor(ColorId::Up).ToQColor());
    else if (sign == '-')
        row->setForeground(column, SchemeColor(ColorId::Down).ToQColor());
}

/// A row of the affected stocks: its figures sort by their values, its texts as texts.
class AffectedRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        bool leftIsNumber = false;
        bool rightIsNumber = false;
        const double left = QString(text(column)).remove('%').toDouble(&leftIsNumber);
        const double right = QString(other.text(column)).remove('%').toDouble(&rightIsNumber);
        return leftIsNumber && rightIsNumber ? left < right : QTreeWidgetItem::operator<(other);
    }
};

} // namespace

// ---- the texts

CPyrEdit::CPyrEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    viewport()->setCursor(Qt::ArrowCursor);
    setFont(SchemeFont(FontId::InfoText).ToQFont());
    setStyleSheet(QString("QPlainTextEdit { background: %1; color: %2; border: none; }")
                      .arg(SchemeColor(ColorId::Background).ToQColor().name(), kListText.name()));
    CSkinScrollCover::AttachBoth(this);
}

// ---- the article

CDlgPyrArticle::CDlgPyrArticle(QWidget* parent) : CWekBaseDialog(11513, parent)
{
    setModal(false);
    SetAnimated(false);
    QFont font("宋体");
    font.setPointSize(12);
    setFont(font);
    m_text = new CPyrEdit(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        resize(area.width() / 2, area.height() * 3 / 4);
        QRect place = frameGeometry();
        place.moveCenter(area.center());
        move(place.topLeft());
    }
}

void CDlgPyrArticle::SetArticle(const QString& title, const QString& text)
{
    setWindowTitle(title);
    m_text->setPlainText(text);
}

// ---- the page

CViewPyrNews::CViewPyrNews(QWidget* parent) : CViewPanedPage(parent)
{
    m_focusTimer.setSingleShot(true);
    m_focusTimer.setInterval(kFocusDelay);
    connect(&m_focusTimer, &QTimer::timeout, this, &CViewPyrNews::OnFocusChanged);
    m_themeRefresh.setInterval(kThemeRefresh);
    connect(&m_themeRefresh, &QTimer::timeout, this, [this] {
        if (CurrentTab() == kThemeTab)
            SendRequests({BuildPyrRequest(PyrFunction::Themes, m_requestId = NextRequestId(), Owner())});
    });
    m_viewpointRefresh.setInterval(kViewpointRefresh);
    connect(&m_viewpointRefresh, &QTimer::timeout, this, [this] {
        if (CurrentTab() == kViewpointTab)
            SendRequests({BuildPyrRequest(PyrFunction::Viewpoints, m_requestId = NextRequestId(), ViewpointOwner())});
    });
    m_codeTableRetry.setSingleShot(true);
    m_codeTableRetry.setInterval(kCodeTableRetry);
    connect(&m_codeTableRetry, &QTimer::timeout, this,
            [this] { CurrentTab() == kThemeTab ? ScheduleFocusChange(false) : RequestData(); });
    // The columns of the theme list fit their texts.
    Commands().Add(Command::AutoColumnWidth, {.run = [this] {
                       for (int column = 0; m_themes && column < m_themes->columnCount(); ++column)
                           m_themes->resizeColumnToContents(column);
                   }});
    RegisterAnswerWindow(this);
}

CViewPyrNews::~CViewPyrNews()
{
    UnregisterAnswerWindow(this);
    if (m_tabs)
        m_tabs->disconnect(this);
    // The lists go after this page: what they report while they go reaches it no more.
    for (QTreeWidget* list : {m_themes, m_viewpoints, m_tracking, m_affected}) {
        if (!list)
            continue;
        list->disconnect(this);
        list->verticalScrollBar()->disconnect(this);
        list->removeEventFilter(this);
        list->viewport()->removeEventFilter(this);
    }
    for (CViewCutPage* chart : {TrendChart(), KLineChart()}) {
        if (chart)
            chart->removeEventFilter(this);
    }
}

void CViewPyrNews::BuildPanes()
{
    m_root = MakeSplitter(Qt::Vertical, this);
    m_top = new QStackedWidget(m_root);
    m_bottom = new QStackedWidget(m_root);
    m_root->addWidget(m_top);
    m_root->addWidget(m_bottom);

    m_themes = MakeList(m_top, ColumnNames(kFirstThemeColumn, kThemeColumns));
    m_themes->setColumnWidth(1, 260);
    m_viewpoints = MakeList(m_top, ColumnNames(kFirstViewpointColumn, kViewpointColumns));
    m_viewpoints->setMouseTracking(true);
    m_viewpoints->viewport()->setMouseTracking(true);
    m_viewpoints->viewport()->installEventFilter(this);
    m_viewpoints->installEventFilter(this);
    m_viewpointTip = new CQXDataTip(m_viewpoints);
    CQXDataTip::SetHoverDelay(kDataTipDelay);
    m_viewpoints->setColumnWidth(kVpDate, 60);
    m_viewpoints->setColumnWidth(kVpText2, 120);
    m_top->addWidget(m_themes);
    m_top->addWidget(m_viewpoints);

    QSplitter* themeBottom = MakeSplitter(Qt::Horizontal, m_bottom);
    QSplitter* left = MakeSplitter(Qt::Vertical, themeBottom);
    m_tracking = MakeList(left, {"【题材追踪】"});
    // The tracking news reads as a list of headlines: a 14-pixel heading and rows of 18 pixels.
    QFont heading = m_tracking->header()->font();
    heading.setPixelSize(14);
    m_tracking->header()->setFont(heading);
    m_tracking->setStyleSheet(m_tracking->styleSheet() + "QTreeView::item { height: 18px; }");
    m_background = new CPyrEdit(left);
    left->addWidget(m_tracking);
    left->addWidget(m_background);
    m_affected = MakeList(themeBottom, {"代码", "名称", "现价", "涨幅"});
    // The theme and viewpoint columns keep the service's order; the affected stocks sort by a column's header as a
    // report does, a second click turning the order round.
    m_affected->header()->setSectionsClickable(true);
    connect(m_affected->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // The header has turned its indicator round for a click on the same column already.
        m_affected->header()->setSortIndicatorShown(true);
        SortAffected();
        RequestAffectedQuotes();
    });
    themeBottom->addWidget(left);
    themeBottom->addWidget(m_affected);
    QSplitter* charts = MakeSplitter(Qt::Horizontal, m_bottom);
    // The charts only follow the list: they take Esc and the arrows (the intraday chart not Up and Down), no
    // other key.
    AddPane(charts, QString())->installEventFilter(this); // the intraday chart
    AddPane(charts, QString())->installEventFilter(this); // the K-line chart
    m_bottom->addWidget(themeBottom);
    m_bottom->addWidget(charts);
    for (QWidget* pane : {static_cast<QWidget*>(m_top), static_cast<QWidget*>(m_bottom)})
        pane->setMinimumHeight(kLeastPane);

    m_tabs = new QTabBar(this);
    m_tabs->addTab("今日题材");
    m_tabs->addTab("明星观点");
    m_tabs->setShape(QTabBar::RoundedSouth);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        m_top->setCurrentIndex(index);
        m_bottom->setCurrentIndex(index);
        RequestData();
    });

    // The theme list's menu holds "自动调整列宽" alone, for the page in front; the command goes through its frame.
    m_themes->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_themes, &QWidget::customContextMenuRequested, this, [this](QPoint pos) {
        if (IsFrontPage())
            TrackPopupMenu({{.text = "自动调整列宽", .command = Command::AutoColumnWidth}},
                           m_themes->viewport()->mapTo(this, pos));
    });
    connect(m_themes, &QTreeWidget::currentItemChanged, this, [this] { ScheduleFocusChange(false); });
    connect(m_viewpoints, &QTreeWidget::currentItemChanged, this, [this] { ScheduleFocusChange(false); });
    // Rows that scroll into sight ask for their quotes.
    connect(m_viewpoints->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { ScheduleFocusChange(true); });
    connect(m_affected->verticalScrollBar(), &QScrollBar::valueChanged, this, &CViewPyrNews::RequestAffectedQuotes);
    connect(m_tracking, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { OnTrackingDblClk(m_tracking->indexOfTopLevelItem(item)); });
    for (QTreeWidget* list : {m_affected, m_viewpoints})
        connect(list, &QTreeWidget::itemActivated, this,
                [this, list](QTreeWidgetItem* item) { OpenRowStock(list, list->indexOfTopLevelItem(item)); });
}

CViewCutPage* CViewPyrNews::TrendChart() const
{
    return !Panes().empty() ? Panes()[0] : nullptr;
}

CViewCutPage* CViewPyrNews::KLineChart() const
{
    return Panes().size() > 1 ? Panes()[1] : nullptr;
}

void CViewPyrNews::RelayoutAll()
{
    CViewPanedPage::RelayoutAll();
    if (!m_root || !m_tabs)
        return;
    const QRect area = rect();
    m_root->setGeometry(area.adjusted(0, 0, 0, -kTabBarHeight));
    m_tabs->setGeometry(0, area.height() - kTabBarHeight, std::min(area.width(), 240), kTabBarHeight);
    // The lower row keeps its height, and its panes halve the width.
    const int room = m_root->height() - m_root->handleWidth();
    const int top = std::max(kLeastPane, room - kBottomRow);
    m_root->setSizes({top, std::max(kLeastPane, room - top)});
    for (auto* splitter : m_bottom->findChildren<QSplitter*>(Qt::FindDirectChildrenOnly))
        splitter->setSizes({area.width() / 2, area.width() - area.width() / 2});
}

QString CViewPyrNews::GetViewTitle() const
{
    return CurrentTab() == kViewpointTab ? "明星观点" : "今日题材";
}

int CViewPyrNews::CurrentTab() const
{
    return m_tabs && m_tabs->currentIndex() == 1 ? kViewpointTab : kThemeTab;
}

void CViewPyrNews::SelectTab(int command)
{
    const int index = command == Command::StarViewpoints ? 1 : 0;
    if (m_tabs && m_tabs->currentIndex() != index)
        m_tabs->setCurrentIndex(index);
}

void CViewPyrNews::OpenDefaultPage()
{
    m_themeRefresh.start();
    m_viewpointRefresh.start();
    RequestData();
}

void CViewPyrNews::RequestData()
{
    const bool themes = CurrentTab() == kThemeTab;
    if (!themes && !AreCodeTablesReady()) {
        m_codeTableRetry.start();
        return;
    }
    m_codeTableRetry.stop();
    m_requestId = NextRequestId();
    SendRequests({themes ? BuildPyrRequest(PyrFunction::Themes, m_requestId, Owner())
                         : BuildPyrRequest(PyrFunction::Viewpoints, m_requestId, ViewpointOwner())});
}

void CViewPyrNews::SendRequests(std::vector<QByteArray> packets)
{
    if (!packets.empty())
        SendRequestBatch(m_requestId, std::move(packets), {}, kServiceFlags | send_flag::kIncremental);
}

void CViewPyrNews::ScheduleFocusChange(bool withQuotes)
{
    m_focusWithQuotes = m_focusWithQuotes || withQuotes;
    m_focusTimer.start();
}

bool CViewPyrNews::IsFrontPage() const
{
    const PageFrame* frame = GetChildFrame();
    return frame && frame->IsActiveFrame();
}

void CViewPyrNews::OnFocusChanged()
{
    const bool withQuotes = std::exchange(m_focusWithQuotes, false);
    // Behind another page the lists' refreshes ask for nothing more: that page's quotes are the ones to keep.
    if (!IsFrontPage())
        return;
    if (CurrentTab() == kThemeTab) {
        if (!AreCodeTablesReady()) {
            m_codeTableRetry.start();
            return;
        }
        m_codeTableRetry.stop();
        const int row = m_themes->indexOfTopLevelItem(m_themes->currentItem());
        if (row < 0 || row >= int(m_themeRecords.size()))
            return;
        const std::int32_t theme = m_themeRecords[row].id;
        m_requestId = NextRequestId();
        SendRequests({BuildPyrRequest(PyrFunction::Tracking, m_requestId, TrackingOwner(), theme),
                      BuildPyrRequest(PyrFunction::Background, m_requestId, TrackingOwner(), theme),
                      BuildPyrRequest(PyrFunction::AffectedStocks, m_requestId, AffectedOwner(), theme)});
        return;
    }
    const StockRecord* stock = RowStock(m_viewpoints->currentItem());
    if (!stock)
        return;
    RequestCycle cycle = RequestCycle::Next();
    const bool hasViewpointFormula = GetHostTables().FindFormula(FormulaKind::Tech, kViewpointFormula);
    for (CViewCutPage* chart : {TrendChart(), KLineChart()}) {
        if (!chart)
            continue;
        // Without the viewpoint indicator the K-line pane shows no chart.
        if (chart == KLineChart()) {
            chart->setHidden(!hasViewpointFormula);
            if (!hasViewpointFormula)
                continue;
        }
        const PageParam page = chart == TrendChart() ? MakeTrendPage({}, stock->stockCode)
                                                     : MakeKLinePage({}, stock->stockCode, Period::Day);
        chart->OpenStock(page, {.refreshHost = false});
        chart->MakeDataRequest(cycle);
    }
    // The K-line chart of a viewpoint shows the viewpoint indicator, once for each new chart.
    auto* indicators = KLineChart() ? dynamic_cast<IndicatorPanel*>(KLineChart()->GetCurrentPanel()) : nullptr;
    if (indicators && indicators != m_indicatorPanel && hasViewpointFormula) {
        indicators->ApplyIndicator(kViewpointFormula);
        m_indicatorPanel = indicators;
    }
    if (withQuotes)
        RequestQuotes(m_viewpoints, cycle.packets, cycle.id);
    AddVisibleStocks(m_viewpoints, cycle);
    m_requestId = cycle.id;
    if (CWekMainHost* host = GetMainHost())
        host->AddHostRequests(cycle);
    cycle.Send();
}

void CViewPyrNews::RequestQuotes(QTreeWidget* list, std::vector<QByteArray>& packets, std::uint8_t id) const
{
    std::vector<StockCode> codes;
    const auto [first, last] = VisibleRows(list);
    for (int row = first; row <= last; ++row) {
        if (const StockRecord* stock = RowStock(list->topLevelItem(row)))
            codes.push_back(stock->stockCode);
    }
    if (codes.empty())
        return;
    for (QByteArray& packet : BuildCodeListRequest(codes, id, ConnectionKind::Quote, RequestType::RealTime)) {
        ByteWriter owner;
        owner.U32(list == m_affected ? AffectedOwner() : ViewpointOwner());
        packet.replace(4, 4, owner.Take());
        packets.push_back(std::move(packet));
    }
}

void CViewPyrNews::OnAnswer(const Answer& answer)
{
    // The quotes pushed for the page's stocks come to every window.
    if (IsCodeListAnswer(answer)) {
        UpdateQuotes(answer);
        return;
    }
    const std::uint32_t owner = answer.head.owner;
    const bool ours =
        owner == Owner() || owner == ViewpointOwner() || owner == TrackingOwner() || owner == AffectedOwner();
    if (!IsCurrentAnswer(answer) || !ours)
        return;
    if (answer.head.type == RequestType::RealTime) {
        UpdateQuotes(answer);
        return;
    }
    if (answer.head.type != RequestType::PushRegistration)
        return;
    if (const std::optional<PyrAnswer> parsed = ParsePyrAnswer(answer.bytes))
        OnServiceAnswer(owner, *parsed);
}

void CViewPyrNews::OnServiceAnswer(std::uint32_t owner, const PyrAnswer& answer)
{
    if (owner == TrackingOwner())
        return OnThemeAnswer(answer);
    // Each list takes its own list; "no data" empties it, whatever it names.
    const bool noData = answer.function == PyrFunction::NoData;
    if (owner == Owner()) {
        if (noData) {
            m_themes->clear();
            m_themeRecords.clear();
        } else if (answer.function == PyrFunction::Themes && !answer.themes.empty()) {
            FillThemes(answer.themes);
        }
    } else if (owner == ViewpointOwner()) {
        if (noData) {
            m_viewpoints->clear();
            m_viewpointRecords.clear();
        } else if (answer.function == PyrFunction::Viewpoints && !answer.viewpoints.empty()) {
            FillViewpoints(answer.viewpoints);
        }
    } else if (owner == AffectedOwner()) {
        if (noData)
            m_affected->clear();
        else if (answer.function == PyrFunction::AffectedStocks)
            FillAffected(answer.stocks);
    }
}

void CViewPyrNews::OnThemeAnswer(const PyrAnswer& answer)
{
    switch (answer.function) {
    case PyrFunction::Tracking: FillTrackingList(answer.tracking); break;
    case PyrFunction::Background:
        if (answer.text)
            m_background->setPlainText(QString(kBackgroundFormat).arg(*answer.text).replace("\r\n", "\n"));
        break;
    case PyrFunction::Article:
        if (answer.text) {
            if (!m_article)
                m_article = new CDlgPyrArticle(this);
            m_article->SetArticle(m_articleTitle, QString(*answer.text).replace("\r\n", "\n"));
            m_article->ShowWindow();
        }
        break;
    case PyrFunction::NoData:
        if (answer.noDataFunction == std::uint16_t(PyrFunction::Tracking))
            m_tracking->clear();
        else if (answer.noDataFunction == std::uint16_t(PyrFunction::Background))
            m_background->clear();
        break;
    default: break;
    }
}

void CViewPyrNews::FillThemes(const std::vector<ThemeRecord>& records)
{
    const int focus = std::max(0, m_themes->indexOfTopLevelItem(m_themes->currentItem()));
    const QSignalBlocker quiet(m_themes);
    m_themeRecords = records;
    m_themes->clear();
    for (const ThemeRecord& record : records) {
        auto* row = new QTreeWidgetItem(m_themes, ThemeCells(record));
        row->setData(0, Qt::UserRole, record.id);
        for (int column : {2, 3})
            SetPriceCell(row, column, row->text(column), true);
    }
    if (QTreeWidgetItem* row = m_themes->topLevelItem(std::min(focus, m_themes->topLevelItemCount() - 1)))
        m_themes->setCurrentItem(row);
    ScheduleFocusChange(false);
}

void CViewPyrNews::FillTrackingList(const std::vector<TrackingRecord>& records)
{
    while (m_tracking->topLevelItemCount() > int(records.size()))
        delete m_tracking->takeTopLevelItem(m_tracking->topLevelItemCount() - 1);
    for (int i = 0; i < int(records.size()); ++i) {
        QTreeWidgetItem* row = m_tracking->topLevelItem(i);
        if (!row)
            row = new QTreeWidgetItem(m_tracking);
        const auto date = std::uint32_t(records[i].date);
        row->setText(0, QString::asprintf("%4u-%02u-%02u  ", date / 10000, date / 100 % 100, date % 100) +
                            records[i].title);
        row->setData(0, Qt::UserRole, records[i].articleId);
        row->setForeground(0, kTrackingText);
    }
}

void CViewPyrNews::OnTrackingDblClk(int row)
{
    const QTreeWidgetItem* item = m_tracking->topLevelItem(row);
    if (!item)
        return;
    // The title is what follows the item's last blank.
    const QString text = item->text(0);
    const qsizetype blank = text.lastIndexOf(' ');
    m_articleTitle = blank < 0 ? QString() : text.mid(blank).trimmed();
    m_requestId = NextRequestId();
    SendRequests(
        {BuildPyrRequest(PyrFunction::Article, m_requestId, TrackingOwner(), item->data(0, Qt::UserRole).toInt())});
}

void CViewPyrNews::FillAffected(const std::vector<StockCode>& stocks)
{
    m_affected->clear();
    for (const StockCode& code : stocks) {
        const StockRecord* stock = GetStockRecord(code);
        if (!stock || stock->name.isEmpty())
            continue;
        AddAffectedRow(*stock);
    }
    SortAffected();
    RequestAffectedQuotes();
}

void CViewPyrNews::SortAffected()
{
    // A list sorted by a header stays sorted as its rows and their figures change.
    if (const QHeaderView* header = m_affected->header(); header->isSortIndicatorShown())
        m_affected->sortItems(header->sortIndicatorSection(), header->sortIndicatorOrder());
}

void CViewPyrNews::RequestAffectedQuotes()
{
    if (!IsFrontPage())
        return;
    // Under the id of the theme's requests, whose answers stay current; the page's pushes become those of the rows
    // in sight.
    RequestCycle cycle = RequestCycle::Continue();
    cycle.flags &= ~send_flag::kIncremental;
    RequestQuotes(m_affected, cycle.packets, cycle.id);
    AddVisibleStocks(m_affected, cycle);
    if (CWekMainHost* host = GetMainHost())
        host->AddHostRequests(cycle);
    cycle.Send();
}

void CViewPyrNews::AddVisibleStocks(const QTreeWidget* list, RequestCycle& cycle) const
{
    const auto [first, last] = VisibleRows(list);
    for (int row = first; row <= last; ++row) {
        if (const StockRecord* stock = RowStock(list->topLevelItem(row)))
            cycle.AddStock(stock->stockCode);
    }
}

void CViewPyrNews::AddAffectedRow(const StockRecord& stock)
{
    auto* row = new AffectedRow(m_affected, {stock.stockCode.GetTrimmedCode(), stock.name});
    row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<const void*>(&stock)));
}

void CViewPyrNews::FillViewpoints(const std::vector<ViewpointRecord>& records)
{
    const int focus = std::max(0, m_viewpoints->indexOfTopLevelItem(m_viewpoints->currentItem()));
    const QSignalBlocker quiet(m_viewpoints);
    m_viewpoints->clear();
    m_viewpointRecords.clear();
    for (const ViewpointRecord& record : records) {
        // The code has no market: the code table's first stock of that code.
        const StockRecord* stock = FindStockRecord(record.Code());
        if (!stock || stock->name.isEmpty())
            continue;
        const ViewpointCells cells = FormatViewpointCells(record);
        auto* row =
            new QTreeWidgetItem(m_viewpoints, {cells.date, stock->stockCode.GetTrimmedCode(), stock->name, cells.text1,
                                               cells.text2, cells.attention, cells.text3, cells.value1, cells.range});
        row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<const void*>(stock)));
        if (record.colourClass == 1)
            row->setForeground(kVpText1, SchemeColor(ColorId::Up).ToQColor());
        else if (record.colourClass == 2)
            row->setForeground(kVpText1, SchemeColor(ColorId::Down).ToQColor());
        m_viewpointRecords.push_back(record);
    }
    if (QTreeWidgetItem* row = m_viewpoints->topLevelItem(std::min(focus, m_viewpoints->topLevelItemCount() - 1)))
        m_viewpoints->setCurrentItem(row);
    ScheduleFocusChange(true);
}

void CViewPyrNews::UpdateQuotes(const Answer& answer)
{
    for (const RealTimeEntry& entry : ParseRealTimeAnswer(answer.bytes)) {
        for (const auto& [list, lastColumn] : {std::pair{m_affected, int(kAfLast)}, {m_viewpoints, int(kVpLast)}}) {
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                QTreeWidgetItem* row = list->topLevelItem(i);
                const StockRecord* stock = RowStock(row);
                if (!stock || !IsSameStockCode(stock->stockCode, entry.code))
                    continue;
                const std::int64_t last = entry.quote.fields[3];
                const std::int64_t reference = stock->prevClose;
                SetPriceCell(row, lastColumn,
                             FormatIntNumberText(last, reference, GetPriceUnit(stock->stockCode),
                                                 GetPriceDecimals(stock->stockCode)),
                             false);
                const bool known = last != 0 && reference != 0;
                // The viewpoints give the change with the stock's price decimals, the affected stocks as a report.
                const int decimals = list == m_viewpoints ? GetPriceDecimals(stock->stockCode) : 2;
                SetPriceCell(row, lastColumn + 1,
                             known ? FormatIntNumberText((last - reference) * 100, 0, int(reference), decimals,
                                                         NumberFlag::Percent)
                                   : QString::asprintf("%.*f%%", decimals, 0.0),
                             true);
                if (list == m_viewpoints) {
                    const double turnover = GetQuoteFieldValue(&entry.quote, &entry.common, stock,
                                                               GetPriceUnit(stock->stockCode), kTurnoverField);
                    row->setText(kVpTurnover, QString::asprintf("%.2f", turnover));
                }
            }
        }
    }
    SortAffected();
}

bool CViewPyrNews::eventFilter(QObject* watched, QEvent* event)
{
    const bool isTrend = watched == TrendChart();
    if ((isTrend || watched == KLineChart()) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool taken = key == Qt::Key_Escape || key == Qt::Key_Left || key == Qt::Key_Right ||
                           (!isTrend && (key == Qt::Key_Up || key == Qt::Key_Down));
        if (!taken)
            return true;
    }
    if (m_viewpoints && watched == m_viewpoints && event->type() == QEvent::KeyPress) {
        // Paging, and stepping past either end, brings rows into sight that need their quotes.
        const auto* key = static_cast<QKeyEvent*>(event);
        const int row = m_viewpoints->indexOfTopLevelItem(m_viewpoints->currentItem());
        const int last = m_viewpoints->topLevelItemCount() - 1;
        switch (key->key()) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End: ScheduleFocusChange(true); break;
        case Qt::Key_Up:
            if (row <= 0)
                ScheduleFocusChange(true);
            break;
        case Qt::Key_Down:
            if (row >= last)
                ScheduleFocusChange(true);
            break;
        default: break;
        }
    } else if (m_viewpoints && watched == m_viewpoints->viewport() && event->type() == QEvent::MouseMove) {
        ShowViewpointTip(static_cast<QMouseEvent*>(event)->position().toPoint());
    } else if (m_viewpoints && watched == m_viewpoints->viewport() && event->type() == QEvent::Leave) {
        if (!m_viewpointTip->isVisible() || !m_viewpointTip->geometry().contains(QCursor::pos()))
            m_viewpointTip->Hide();
    }
    return CViewPanedPage::eventFilter(watched, event);
}

void CViewPyrNews::ShowViewpointTip(QPoint point)
{
    const QModelIndex cell = m_viewpoints->indexAt(point);
    const int row = cell.row();
    if (!cell.isValid() || cell.column() != kVpText1 || row >= int(m_viewpointRecords.size())) {
        m_viewpointTip->Hide();
        return;
    }
    const ViewpointRecord& record = m_viewpointRecords[row];
    const QString text = QString("%1 %2").arg(record.text1, record.description);
    if (m_viewpointTip->isVisible() && m_viewpointTip->GetText() == text)
        return;
    m_viewpointTip->ShowTip(m_viewpoints->viewport()->mapToGlobal(point), {}, text, this, TipFlag::None);
}

std::function<bool()> SetCodeTableQuery(std::function<bool()> ready)
{
    return std::exchange(CodeTableQuery(), std::move(ready));
}

void CViewPyrNews::OpenRowStock(QTreeWidget* list, int row)
{
    if (const StockRecord* stock = RowStock(list->topLevelItem(row)))
        OpenStockInFrame(stock->stockCode);
}

void RegisterThemeViews()
{
    GetViewClasses().Register<CViewPyrNews>("CViewPyrNews");
    SetViewClassOfId(ViewId::Viewpoints, "CViewPyrNews");
}

} // namespace kav
