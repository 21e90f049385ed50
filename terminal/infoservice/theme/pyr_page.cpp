#include "infoservice/theme/pyr_page.h"

#include "bars/frames/multi_splitter.h"
#include "bars/frames/tab_bar.h"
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
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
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

/// The quote requests of the stocks of the rows in sight, owned by `owner`.
void AddQuoteRequests(const QTreeWidget* list, std::uint32_t owner, std::vector<QByteArray>& packets, std::uint8_t id)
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
        ByteWriter ownerField;
        ownerField.U32(owner);
        packet.replace(4, 4, ownerField.Take());
        packets.push_back(std::move(packet));
    }
}

/// The stocks of the rows in sight, to be pushed.
void AddVisibleStocks(const QTreeWidget* list, RequestCycle& cycle)
{
    const auto [first, last] = VisibleRows(list);
    for (int row = first; row <= last; ++row) {
        if (const StockRecord* stock = RowStock(list->topLevelItem(row)))
            cycle.AddStock(stock->stockCode);
    }
}

/// Writes the quote of every row of the entry's stock: last price and change, and with `turnoverColumn` the turnover.
void WriteQuoteCells(QTreeWidget* list, const RealTimeEntry& entry, int lastColumn, int turnoverColumn,
                     bool ownDecimals)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list->topLevelItem(i);
        const StockRecord* stock = RowStock(row);
        if (!stock || !IsSameStockCode(stock->stockCode, entry.code))
            continue;
        const std::int64_t last = entry.quote.fields[3];
        const std::int64_t reference = stock->prevClose;
        SetPriceCell(
            row, lastColumn,
            FormatIntNumberText(last, reference, GetPriceUnit(stock->stockCode), GetPriceDecimals(stock->stockCode)),
            false);
        const bool known = last != 0 && reference != 0;
        // The viewpoints give the change with the stock's price decimals, the affected stocks as a report.
        const int decimals = ownDecimals ? GetPriceDecimals(stock->stockCode) : 2;
        SetPriceCell(
            row, lastColumn + 1,
            known ? FormatIntNumberText((last - reference) * 100, 0, int(reference), decimals, NumberFlag::Percent)
                  : QString::asprintf("%.*f%%", decimals, 0.0),
            true);
        if (turnoverColumn >= 0) {
            const double turnover =
                GetQuoteFieldValue(&entry.quote, &entry.common, stock, GetPriceUnit(stock->stockCode), kTurnoverField);
            row->setText(turnoverColumn, QString::asprintf("%.2f", turnover));
        }
    }
}

/// Whether the answer is a quote that the list's rows take: pushed to every window, or answered to the owner.
bool IsQuoteFor(const Answer& answer, std::uint32_t owner)
{
    return IsCodeListAnswer(answer) ||
           (answer.head.type == RequestType::RealTime && answer.head.owner == owner && IsCurrentAnswer(answer));
}

/// The service's answer addressed to `owner` under the current request id.
std::optional<PyrAnswer> ServiceAnswerFor(const Answer& answer, std::uint32_t owner)
{
    if (!IsCurrentAnswer(answer) || answer.head.owner != owner || answer.head.type != RequestType::PushRegistration)
        return std::nullopt;
    return ParsePyrAnswer(answer.bytes);
}

void SendServiceRequests(std::uint8_t requestId, std::vector<QByteArray> packets)
{
    if (!packets.empty())
        SendRequestBatch(requestId, std::move(packets), {}, kServiceFlags | send_flag::kIncremental);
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

// ---- the panes

void CViewPyrPane::OnInitialUpdate(PageFrame& frame)
{
    CViewCutPage::OnInitialUpdate(frame);
    if (CChildFramePyr* page = GetPyrFrame())
        page->AddPageView(this);
}

CChildFramePyr* CViewPyrPane::GetPyrFrame() const
{
    for (QWidget* parent = parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* frame = qobject_cast<CChildFramePyr*>(parent))
            return frame;
    }
    return nullptr;
}

bool CViewPyrPane::IsFrontPage() const
{
    const PageFrame* frame = GetChildFrame();
    return frame && frame->IsActiveFrame();
}

// ---- the lists of the upper row

CViewPyrBase::CViewPyrBase(const QStringList& headings, std::chrono::milliseconds refresh, QWidget* parent)
    : CViewPyrPane(parent), m_list(MakeList(this, headings))
{
    m_refresh.setInterval(refresh);
    connect(&m_refresh, &QTimer::timeout, this, [this] { RequestData(); });
    m_focusTimer.setSingleShot(true);
    m_focusTimer.setInterval(kFocusDelay);
    connect(&m_focusTimer, &QTimer::timeout, this, [this] { OnFocusChanged(std::exchange(m_focusWithQuotes, false)); });
    m_retry.setSingleShot(true);
    m_retry.setInterval(kCodeTableRetry);
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { ScheduleFocusChange(false); });
    RegisterAnswerWindow(this);
}

CViewPyrBase::~CViewPyrBase()
{
    UnregisterAnswerWindow(this);
    // The list goes after this view: what it reports while it goes reaches the view no more.
    m_list->disconnect(this);
    m_list->verticalScrollBar()->disconnect(this);
    m_list->removeEventFilter(this);
    m_list->viewport()->removeEventFilter(this);
}

void CViewPyrBase::OnInitialUpdate(PageFrame& frame)
{
    // The lists are the upper pane: the frame keeps them out of its page-view list.
    CViewCutPage::OnInitialUpdate(frame);
    RelayoutAll();
}

void CViewPyrBase::OpenDefaultPage()
{
    m_refresh.start();
    RequestData();
}

void CViewPyrBase::RelayoutAll()
{
    CViewCutPage::RelayoutAll();
    m_list->setGeometry(rect());
}

void CViewPyrBase::OnAnswer(const Answer& answer)
{
    if (IsQuoteFor(answer, Owner()))
        return OnQuoteAnswer(answer);
    if (const std::optional<PyrAnswer> parsed = ServiceAnswerFor(answer, Owner()))
        OnServiceAnswer(*parsed);
}

void CViewPyrBase::ScheduleFocusChange(bool withQuotes)
{
    m_focusWithQuotes = m_focusWithQuotes || withQuotes;
    m_focusTimer.start();
}

void CViewPyrBase::SendRequests(std::vector<QByteArray> packets)
{
    SendServiceRequests(m_requestId, std::move(packets));
}

int CViewPyrBase::FocusRow() const
{
    return m_list->indexOfTopLevelItem(m_list->currentItem());
}

CViewPyrNews::CViewPyrNews(QWidget* parent)
    : CViewPyrBase(ColumnNames(kFirstThemeColumn, kThemeColumns), kThemeRefresh, parent)
{
    m_list->setColumnWidth(1, 260);
    connect(&m_retry, &QTimer::timeout, this, [this] { ScheduleFocusChange(false); });
    // The columns of the theme list fit their texts.
    Commands().Add(Command::AutoColumnWidth, {.run = [this] {
                       for (int column = 0; column < m_list->columnCount(); ++column)
                           m_list->resizeColumnToContents(column);
                   }});
    // The list's menu holds "自动调整列宽" alone, for the page in front; the command goes through its frame.
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](QPoint pos) {
        if (IsFrontPage())
            TrackPopupMenu({{.text = "自动调整列宽", .command = Command::AutoColumnWidth}},
                           m_list->viewport()->mapTo(this, pos));
    });
}

void CViewPyrNews::RequestData()
{
    m_requestId = NextRequestId();
    SendRequests({BuildPyrRequest(PyrFunction::Themes, m_requestId, Owner())});
}

void CViewPyrNews::OnServiceAnswer(const PyrAnswer& answer)
{
    // "No data" empties the list, whatever it names; a list without themes leaves it.
    if (answer.function == PyrFunction::NoData) {
        m_list->clear();
        m_records.clear();
    } else if (answer.function == PyrFunction::Themes && !answer.themes.empty()) {
        FillThemes(answer.themes);
    }
}

void CViewPyrNews::FillThemes(const std::vector<ThemeRecord>& records)
{
    const int focus = std::max(0, FocusRow());
    const QSignalBlocker quiet(m_list);
    m_records = records;
    m_list->clear();
    for (const ThemeRecord& record : records) {
        auto* row = new QTreeWidgetItem(m_list, ThemeCells(record));
        row->setData(0, Qt::UserRole, record.id);
        for (int column : {2, 3})
            SetPriceCell(row, column, row->text(column), true);
    }
    if (QTreeWidgetItem* row = m_list->topLevelItem(std::min(focus, m_list->topLevelItemCount() - 1)))
        m_list->setCurrentItem(row);
    ScheduleFocusChange(false);
}

void CViewPyrNews::OnFocusChanged(bool /*withQuotes*/)
{
    // Behind another page the list's refreshes ask for nothing more: that page's quotes are the ones to keep.
    if (!IsFrontPage())
        return;
    if (!AreCodeTablesReady()) {
        m_retry.start();
        return;
    }
    m_retry.stop();
    const int row = FocusRow();
    CChildFramePyr* frame = GetPyrFrame();
    if (!frame || row < 0 || row >= int(m_records.size()))
        return;
    const std::int32_t theme = m_list->topLevelItem(row)->data(0, Qt::UserRole).toInt();
    m_requestId = NextRequestId();
    std::vector<QByteArray> batch;
    for (CViewPyrPane* pane : frame->PageViews()) {
        if (pane != this)
            pane->AddThemeRequests(theme, m_requestId, batch);
    }
    SendRequests(std::move(batch));
}

CViewPyrViewPoint::CViewPyrViewPoint(QWidget* parent)
    : CViewPyrBase(ColumnNames(kFirstViewpointColumn, kViewpointColumns), kViewpointRefresh, parent),
      m_tip(new CQXDataTip(m_list))
{
    connect(&m_retry, &QTimer::timeout, this, [this] { RequestData(); });
    m_list->setMouseTracking(true);
    m_list->viewport()->setMouseTracking(true);
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);
    CQXDataTip::SetHoverDelay(kDataTipDelay);
    m_list->setColumnWidth(kVpDate, 60);
    m_list->setColumnWidth(kVpText2, 120);
    // Rows that scroll into sight ask for their quotes.
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { ScheduleFocusChange(true); });
    connect(m_list, &QTreeWidget::itemActivated, this, [](QTreeWidgetItem* item) {
        if (const StockRecord* stock = RowStock(item))
            OpenStockInFrame(stock->stockCode);
    });
}

void CViewPyrViewPoint::RequestData()
{
    // The codes of the list name no market: they wait for complete code tables.
    if (!AreCodeTablesReady()) {
        m_retry.start();
        return;
    }
    m_retry.stop();
    m_requestId = NextRequestId();
    SendRequests({BuildPyrRequest(PyrFunction::Viewpoints, m_requestId, Owner())});
}

void CViewPyrViewPoint::OnServiceAnswer(const PyrAnswer& answer)
{
    if (answer.function == PyrFunction::NoData) {
        m_list->clear();
        m_records.clear();
    } else if (answer.function == PyrFunction::Viewpoints && !answer.viewpoints.empty()) {
        FillViewpoints(answer.viewpoints);
    }
}

void CViewPyrViewPoint::FillViewpoints(const std::vector<ViewpointRecord>& records)
{
    const int focus = std::max(0, FocusRow());
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    m_records.clear();
    for (const ViewpointRecord& record : records) {
        // The code has no market: the code table's first stock of that code.
        const StockRecord* stock = FindStockRecord(record.Code());
        if (!stock || stock->name.isEmpty())
            continue;
        const ViewpointCells cells = FormatViewpointCells(record);
        auto* row =
            new QTreeWidgetItem(m_list, {cells.date, stock->stockCode.GetTrimmedCode(), stock->name, cells.text1,
                                         cells.text2, cells.attention, cells.text3, cells.value1, cells.range});
        row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<const void*>(stock)));
        if (record.colourClass == 1)
            row->setForeground(kVpText1, SchemeColor(ColorId::Up).ToQColor());
        else if (record.colourClass == 2)
            row->setForeground(kVpText1, SchemeColor(ColorId::Down).ToQColor());
        m_records.push_back(record);
    }
    if (QTreeWidgetItem* row = m_list->topLevelItem(std::min(focus, m_list->topLevelItemCount() - 1)))
        m_list->setCurrentItem(row);
    ScheduleFocusChange(true);
}

void CViewPyrViewPoint::OnQuoteAnswer(const Answer& answer)
{
    for (const RealTimeEntry& entry : ParseRealTimeAnswer(answer.bytes))
        WriteQuoteCells(m_list, entry, kVpLast, kVpTurnover, true);
}

void CViewPyrViewPoint::OnFocusChanged(bool withQuotes)
{
    if (!IsFrontPage())
        return;
    const StockRecord* stock = RowStock(m_list->currentItem());
    CChildFramePyr* frame = GetPyrFrame();
    if (!stock || !frame)
        return;
    RequestCycle cycle = RequestCycle::Next();
    for (CViewPyrPane* pane : frame->PageViews()) {
        if (pane != this)
            pane->FollowStock(*stock, cycle);
    }
    if (withQuotes)
        AddQuoteRequests(m_list, Owner(), cycle.packets, cycle.id);
    AddVisibleStocks(m_list, cycle);
    m_requestId = cycle.id;
    if (CWekMainHost* host = GetMainHost())
        host->AddHostRequests(cycle);
    cycle.Send();
}

bool CViewPyrViewPoint::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        // Paging, and stepping past either end, brings rows into sight that need their quotes.
        const int row = FocusRow();
        const int last = m_list->topLevelItemCount() - 1;
        switch (static_cast<QKeyEvent*>(event)->key()) {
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
    } else if (watched == m_list->viewport() && event->type() == QEvent::MouseMove) {
        ShowRatingTip(static_cast<QMouseEvent*>(event)->position().toPoint());
    } else if (watched == m_list->viewport() && event->type() == QEvent::Leave) {
        if (!m_tip->isVisible() || !m_tip->geometry().contains(QCursor::pos()))
            m_tip->Hide();
    }
    return CViewPyrBase::eventFilter(watched, event);
}

void CViewPyrViewPoint::ShowRatingTip(QPoint point)
{
    const QModelIndex cell = m_list->indexAt(point);
    const int row = cell.row();
    if (!cell.isValid() || cell.column() != kVpText1 || row >= int(m_records.size())) {
        m_tip->Hide();
        return;
    }
    const ViewpointRecord& record = m_records[row];
    const QString text = QString("%1 %2").arg(record.text1, record.description);
    if (m_tip->isVisible() && m_tip->GetText() == text)
        return;
    m_tip->ShowTip(m_list->viewport()->mapToGlobal(point), {}, text, this, TipFlag::None);
}

// ---- the affected stocks

CViewPyrAffectedStock::CViewPyrAffectedStock(QWidget* parent)
    : CViewPyrPane(parent), m_list(MakeList(this, {"代码", "名称", "现价", "涨幅"}))
{
    // The theme and viewpoint columns keep the service's order; the affected stocks sort by a column's header as a
    // report does, a second click turning the order round.
    m_list->header()->setSectionsClickable(true);
    connect(m_list->header(), &QHeaderView::sectionClicked, this, [this] {
        // The header has turned its indicator round for a click on the same column already.
        m_list->header()->setSortIndicatorShown(true);
        Sort();
        RequestQuotes();
    });
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &CViewPyrAffectedStock::RequestQuotes);
    connect(m_list, &QTreeWidget::itemActivated, this, [](QTreeWidgetItem* item) {
        if (const StockRecord* stock = RowStock(item))
            OpenStockInFrame(stock->stockCode);
    });
    RegisterAnswerWindow(this);
}

CViewPyrAffectedStock::~CViewPyrAffectedStock()
{
    UnregisterAnswerWindow(this);
    m_list->disconnect(this);
    m_list->header()->disconnect(this);
    m_list->verticalScrollBar()->disconnect(this);
}

void CViewPyrAffectedStock::RelayoutAll()
{
    CViewCutPage::RelayoutAll();
    m_list->setGeometry(rect());
}

void CViewPyrAffectedStock::AddThemeRequests(std::int32_t theme, std::uint8_t requestId, std::vector<QByteArray>& batch)
{
    batch.push_back(BuildPyrRequest(PyrFunction::AffectedStocks, requestId, Owner(), theme));
}

void CViewPyrAffectedStock::OnAnswer(const Answer& answer)
{
    if (IsQuoteFor(answer, Owner())) {
        for (const RealTimeEntry& entry : ParseRealTimeAnswer(answer.bytes))
            WriteQuoteCells(m_list, entry, kAfLast, -1, false);
        Sort();
        return;
    }
    const std::optional<PyrAnswer> parsed = ServiceAnswerFor(answer, Owner());
    if (!parsed)
        return;
    if (parsed->function == PyrFunction::NoData)
        m_list->clear();
    else if (parsed->function == PyrFunction::AffectedStocks)
        FillAffected(parsed->stocks);
}

void CViewPyrAffectedStock::FillAffected(const std::vector<StockCode>& stocks)
{
    m_list->clear();
    for (const StockCode& code : stocks) {
        const StockRecord* stock = GetStockRecord(code);
        if (!stock || stock->name.isEmpty())
            continue;
        auto* row = new AffectedRow(m_list, {stock->stockCode.GetTrimmedCode(), stock->name});
        row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<const void*>(stock)));
    }
    Sort();
    RequestQuotes();
}

void CViewPyrAffectedStock::Sort()
{
    // A list sorted by a header stays sorted as its rows and their figures change.
    if (const QHeaderView* header = m_list->header(); header->isSortIndicatorShown())
        m_list->sortItems(header->sortIndicatorSection(), header->sortIndicatorOrder());
}

void CViewPyrAffectedStock::RequestQuotes()
{
    if (!IsFrontPage())
        return;
    // Under the id of the theme's requests, whose answers stay current; the page's pushes become those of the rows
    // in sight.
    RequestCycle cycle = RequestCycle::Continue();
    cycle.flags &= ~send_flag::kIncremental;
    AddQuoteRequests(m_list, Owner(), cycle.packets, cycle.id);
    AddVisibleStocks(m_list, cycle);
    if (CWekMainHost* host = GetMainHost())
        host->AddHostRequests(cycle);
    cycle.Send();
}

// ---- the tracking news and background

CLeftBottomView::CLeftBottomView(QWidget* parent)
    : CViewPyrPane(parent), m_tracking(MakeList(this, {"【题材追踪】"})), m_background(new CPyrEdit(this))
{
    m_tracking->setObjectName("10505");
    m_background->setObjectName("10504");
    // The tracking news reads as a list of headlines: a 14-pixel heading and rows of 18 pixels.
    QFont heading = m_tracking->header()->font();
    heading.setPixelSize(14);
    m_tracking->header()->setFont(heading);
    m_tracking->setStyleSheet(m_tracking->styleSheet() + "QTreeView::item { height: 18px; }");
    connect(m_tracking, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { OnTrackingDblClk(m_tracking->indexOfTopLevelItem(item)); });
    RegisterAnswerWindow(this);
}

CLeftBottomView::~CLeftBottomView()
{
    UnregisterAnswerWindow(this);
    m_tracking->disconnect(this);
}

void CLeftBottomView::RelayoutAll()
{
    CViewCutPage::RelayoutAll();
    // The list takes the upper half, its one column the whole width; the background the rest below.
    const int half = height() / 2;
    m_tracking->setGeometry(0, 0, width(), half);
    m_tracking->setColumnWidth(0, width());
    m_background->setGeometry(0, half + 1, width(), std::max(0, height() - half - 1));
}

void CLeftBottomView::AddThemeRequests(std::int32_t theme, std::uint8_t requestId, std::vector<QByteArray>& batch)
{
    batch.push_back(BuildPyrRequest(PyrFunction::Tracking, requestId, Owner(), theme));
    batch.push_back(BuildPyrRequest(PyrFunction::Background, requestId, Owner(), theme));
}

void CLeftBottomView::OnAnswer(const Answer& answer)
{
    if (const std::optional<PyrAnswer> parsed = ServiceAnswerFor(answer, Owner()))
        OnThemeAnswer(*parsed);
}

void CLeftBottomView::OnThemeAnswer(const PyrAnswer& answer)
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

void CLeftBottomView::FillTrackingList(const std::vector<TrackingRecord>& records)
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

void CLeftBottomView::OnTrackingDblClk(int row)
{
    const QTreeWidgetItem* item = m_tracking->topLevelItem(row);
    if (!item)
        return;
    // The title is what follows the item's last blank.
    const QString text = item->text(0);
    const qsizetype blank = text.lastIndexOf(' ');
    m_articleTitle = blank < 0 ? QString() : text.mid(blank).trimmed();
    const std::uint8_t requestId = NextRequestId();
    SendServiceRequests(
        requestId, {BuildPyrRequest(PyrFunction::Article, requestId, Owner(), item->data(0, Qt::UserRole).toInt())});
}

// ---- the charts

CViewPyrChart::CViewPyrChart(bool kLine, QWidget* parent) : CViewPyrPane(parent), m_kLine(kLine)
{
    // The charts only follow the list: they take Esc and the arrows (the intraday chart not Up and Down), no
    // other key.
    installEventFilter(this);
}

void CViewPyrChart::FollowStock(const StockRecord& stock, RequestCycle& cycle)
{
    if (m_kLine) {
        // Without the viewpoint indicator the K-line pane shows no chart.
        const bool hasFormula = GetHostTables().FindFormula(FormulaKind::Tech, kViewpointFormula);
        setHidden(!hasFormula);
        if (!hasFormula)
            return;
    }
    const PageParam page =
        m_kLine ? MakeKLinePage({}, stock.stockCode, Period::Day) : MakeTrendPage({}, stock.stockCode);
    OpenStock(page, {.refreshHost = false});
    MakeDataRequest(cycle);
    // The K-line chart of a viewpoint shows the viewpoint indicator, once for each new chart.
    auto* indicators = m_kLine ? dynamic_cast<IndicatorPanel*>(GetCurrentPanel()) : nullptr;
    if (indicators && indicators != m_indicatorPanel) {
        indicators->ApplyIndicator(kViewpointFormula);
        m_indicatorPanel = indicators;
    }
}

bool CViewPyrChart::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool taken = key == Qt::Key_Escape || key == Qt::Key_Left || key == Qt::Key_Right ||
                           (m_kLine && (key == Qt::Key_Up || key == Qt::Key_Down));
        if (!taken)
            return true;
    }
    return CViewPyrPane::eventFilter(watched, event);
}

// ---- the frame

CChildFramePyr::CChildFramePyr(QWidget* parent)
    : CViewCutPage(parent), m_tabs(new CTabBar(this, kPyrTabBarId)),
      m_outer(new CMultiSplitterWnd(2, 1, this, SchemeColor(ColorId::FigureBorder).ToQColor())),
      m_inner(new CMultiSplitterWnd(1, 2, m_outer, SchemeColor(ColorId::FigureBorder).ToQColor()))
{
    m_tabs->AddTab(kThemeTab, "今日题材");
    m_tabs->AddTab(kViewpointTab, "明星观点");
    m_tabs->SetBackgroundColor(SchemeColor(ColorId::Background).ToQColor());
    connect(m_tabs, &CTabBar::TabCommand, this, &CChildFramePyr::OnTabCommand);
    m_outer->addWidget(new QWidget); // row 0, until the first tab's list
    m_outer->addWidget(m_inner);
    m_inner->addWidget(new QWidget);
    m_inner->addWidget(new QWidget);
    m_outer->show();
}

CChildFramePyr::~CChildFramePyr()
{
    m_tabs->disconnect(this);
}

void CChildFramePyr::OnInitialUpdate(PageFrame& frame)
{
    CViewCutPage::OnInitialUpdate(frame);
    m_frame = &frame;
    if (!News() && !ViewPoint())
        OnTabCommand(kThemeTab);
}

void CChildFramePyr::StartPane(CViewPyrPane* pane)
{
    pane->AddViewStyle(ViewStyle::Unit);
    pane->setMinimumSize(kLeastPane, kLeastPane);
    if (m_frame)
        pane->OnInitialUpdate(*m_frame);
}

void CChildFramePyr::OnTabCommand(int command)
{
    if (command != kThemeTab && command != kViewpointTab)
        return;
    const int top = m_outer->GetPaneSize(0);
    const int left = m_inner->GetPaneSize(0);
    // The three old panes go; the new ones register themselves anew, so the lists address the current panes.
    m_pageViews.clear();
    const bool themes = command == kThemeTab;
    CViewPyrBase* list = themes ? static_cast<CViewPyrBase*>(new CViewPyrNews) : new CViewPyrViewPoint;
    CViewPyrPane* first = themes ? static_cast<CViewPyrPane*>(new CLeftBottomView) : new CViewPyrTrend;
    CViewPyrPane* second = themes ? static_cast<CViewPyrPane*>(new CViewPyrAffectedStock) : new CViewPyrTech;
    m_outer->ReplacePane(0, 0, list, top);
    m_inner->ReplacePane(0, 0, first, left);
    m_inner->ReplacePane(0, 1, second, -1);
    for (CViewPyrPane* pane : {static_cast<CViewPyrPane*>(list), first, second})
        StartPane(pane);
    RelayoutAll();
    if (m_frame) {
        list->OpenDefaultPage();
        list->List()->setFocus();
    }
    UpdateFrameTitle();
}

void CChildFramePyr::SelectTab(int command)
{
    const int tab = command == Command::StarViewpoints ? kViewpointTab : kThemeTab;
    if (m_tabs->GetCurrentTab() != tab)
        m_tabs->SelectTab(tab);
}

int CChildFramePyr::CurrentTab() const
{
    return m_tabs->GetCurrentTab();
}

void CChildFramePyr::AddPageView(CViewPyrPane* view)
{
    const auto same = [view](const QPointer<CViewPyrPane>& kept) { return kept.data() == view; };
    if (std::ranges::none_of(m_pageViews, same))
        m_pageViews.emplace_back(view);
}

std::vector<CViewPyrPane*> CChildFramePyr::PageViews() const
{
    std::vector<CViewPyrPane*> views;
    for (const QPointer<CViewPyrPane>& view : m_pageViews) {
        if (view)
            views.push_back(view);
    }
    return views;
}

CViewPyrPane* CChildFramePyr::PaneAt(int row, int column) const
{
    CMultiSplitterWnd* splitter = row == 0 ? m_outer : m_inner;
    return qobject_cast<CViewPyrPane*>(splitter->GetPaneAt(0, row == 0 ? 0 : column));
}

CViewPyrNews* CChildFramePyr::News() const
{
    return qobject_cast<CViewPyrNews*>(PaneAt(0, 0));
}

CViewPyrViewPoint* CChildFramePyr::ViewPoint() const
{
    return qobject_cast<CViewPyrViewPoint*>(PaneAt(0, 0));
}

CLeftBottomView* CChildFramePyr::LeftBottom() const
{
    return qobject_cast<CLeftBottomView*>(PaneAt(1, 0));
}

CViewPyrAffectedStock* CChildFramePyr::Affected() const
{
    return qobject_cast<CViewPyrAffectedStock*>(PaneAt(1, 1));
}

CViewPyrTrend* CChildFramePyr::Trend() const
{
    return qobject_cast<CViewPyrTrend*>(PaneAt(1, 0));
}

CViewPyrTech* CChildFramePyr::Tech() const
{
    return qobject_cast<CViewPyrTech*>(PaneAt(1, 1));
}

void CChildFramePyr::OpenDefaultPage()
{
    if (CViewPyrPane* list = PaneAt(0, 0))
        list->OpenDefaultPage();
}

void CChildFramePyr::RequestData()
{
    if (CViewPyrPane* list = PaneAt(0, 0))
        list->RequestData();
}

void CChildFramePyr::OnCommData(const CommEvent& event)
{
    // The charts take their answers as every page view does; the lists take theirs as answer windows.
    for (CViewPyrPane* pane : PageViews())
        pane->OnCommData(event);
}

const StockRecord* CChildFramePyr::GetCurrentStock() const
{
    for (CViewPyrPane* pane : PageViews()) {
        if (pane->GetCurrentPanel())
            return pane->GetCurrentStock();
    }
    return nullptr;
}

QString CChildFramePyr::GetViewTitle() const
{
    return CurrentTab() == kViewpointTab ? "明星观点" : "今日题材";
}

void CChildFramePyr::resizeEvent(QResizeEvent* event)
{
    CViewCutPage::resizeEvent(event);
    RelayoutAll();
}

void CChildFramePyr::RelayoutAll()
{
    CViewCutPage::RelayoutAll();
    const QRect area = rect();
    if (area.isEmpty())
        return;
    m_outer->setGeometry(area.adjusted(0, 0, 0, -kTabBarHeight));
    m_tabs->setGeometry(0, area.height() - kTabBarHeight, std::min(area.width(), 240), kTabBarHeight);
    // The lower row keeps its height, and its panes halve the width.
    const int room = m_outer->height() - m_outer->handleWidth();
    m_outer->setSizes({std::max(kLeastPane, room - kBottomRow), kBottomRow});
    const int width = area.width() - m_inner->handleWidth();
    m_inner->setSizes({std::max(kLeastPane, width / 2), std::max(kLeastPane, width - width / 2)});
}

std::function<bool()> SetCodeTableQuery(std::function<bool()> ready)
{
    return std::exchange(CodeTableQuery(), std::move(ready));
}

void RegisterThemeViews()
{
    auto& classes = GetViewClasses();
    classes.Register<CChildFramePyr>("CChildFramePyr");
    classes.Register<CViewPyrNews>("CViewPyrNews");
    classes.Register<CViewPyrViewPoint>("CViewPyrViewPoint");
    classes.Register<CViewPyrAffectedStock>("CViewPyrAffectedStock");
    classes.Register<CLeftBottomView>("CLeftBottomView");
    classes.Register<CViewPyrTrend>("CViewPyrTrend");
    classes.Register<CViewPyrTech>("CViewPyrTech");
    SetViewClassOfId(ViewId::Viewpoints, "CChildFramePyr");
}

} // namespace kav
