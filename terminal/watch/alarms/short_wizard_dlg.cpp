#include "watch/alarms/short_wizard_dlg.h"

#include "comm/request_batch.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/request_cycle.h"
#include "foundation/codes/code_table.h"
#include "platform/gui/canvas.h"
#include "uikit/lists/tint_list.h"
#include "uikit/support/title_close_box.h"
#include "views/page/cut_page.h"
#include "views/page_frame.h"
#include "watch/blocks/block_lists.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTreeWidget>

namespace kav {
namespace {

constexpr int kHelpId = 10474;
constexpr char kTitle[] = "rize";

// The sub-types of the signal service.
constexpr std::uint16_t kSignalsCleared = 256;
constexpr std::uint16_t kWholeMarketQuery = 515;
constexpr std::uint16_t kOneStockQuery = 516;
constexpr std::uint16_t kSignalPush = 0xF200;
constexpr std::uint32_t kWholeMarketScope = 512;
constexpr std::uint32_t kOneStockScope = 1024;
constexpr std::uint16_t kWholeMarketLimit = 150;
constexpr std::uint16_t kOneStockLimit = 32767;
constexpr int kMaxWholeMarketRows = 500;

// Offsets of an answer of the service.
constexpr int kScopeOffset = 16;
constexpr int kSubTypeOffset = 20;
constexpr int kCountOffset = 22;
constexpr int kRecordsOffset = 24;

constexpr int kTitleHeight = 26;

constexpr Color kBackground = Rgb(50, 55, 75);
constexpr Color kTitleTop = Rgb(56, 61, 81);
constexpr Color kTitleBottom = Rgb(40, 44, 61);
constexpr Color kTitleText = Rgb(255, 102, 0);
constexpr Color kListBackground = Rgb(23, 24, 25);
constexpr Color kListText = Rgb(200, 200, 200);
constexpr Color kYellow = Rgb(255, 255, 0);

struct SignalKind {
    std::uint32_t bit;
    const char* name;
    const char* format;
};

// The order decides which name a record of several kinds gets.
constexpr SignalKind kKinds[] = {
    {0x1, "大幅放量", "%9.3f"},    {0x2, "巨额买入", "%7.0f万"},  {0x4, "巨额卖出", "%7.0f万"},
    {0x8, "巨额成交", "%7.0f万"},  {0x10, "大单买入", "%7.0f手"}, {0x20, "大单卖出", "%7.0f手"},
    {0x40, "大单成交", "%7.0f手"}, {0x80, "封涨停板", "%9.3f"},   {0x100, "封跌停板", "%9.3f"},
    {0x200, "涨停打开", "%9.3f"},  {0x400, "跌停打开", "%9.3f"},  {0x800, "高台跳水", "%9.3f"},
    {0x1000, "火箭发射", "%9.3f"}, {0x8000, "早盘攻击", "%.3f"},  {0x10000, "午盘攻击", "%.3f"},
    {0x20000, "尾盘攻击", "%.3f"},
};

CDlgShortWizard* g_monitor = nullptr;

QByteArray BuildServicePacket(const StockCode& stock, std::uint8_t requestId, std::uint32_t owner, int units,
                              std::uint32_t scope, std::uint16_t subType, std::uint16_t count)
{
    ByteWriter out;
    RequestHead{.type = RequestType::PushRegistration,
                .requestId = requestId,
                .owner = owner,
                .stock = stock,
                .count = std::uint16_t(units)}
        .Write(out);
    out.U32(scope).U16(subType).U16(count);
    stock.Write(out);
    return out.Take();
}

std::vector<ShortSignalRecord> ReadSignals(ByteReader in, int count)
{
    std::vector<ShortSignalRecord> records;
    in.Seek(kRecordsOffset);
    for (int i = 0; i < count && in.Remaining() >= ShortSignalRecord::kSize; ++i) {
        if (const auto record = ShortSignalRecord::Read(in.Bytes(ShortSignalRecord::kSize)))
            records.push_back(*record);
    }
    return records;
}

/// The stock of a signal, with the default stock for a code the code table does not know.
const StockRecord* StockOf(const ShortSignalRecord& record)
{
    return GetStockRecordOrDefault(record.code);
}

QString ClockText(std::int32_t hhmmss)
{
    return QString::asprintf("%02d:%02d:%02d", hhmmss / 10000, hhmmss % 10000 / 100, hhmmss % 100);
}

} // namespace

QString FormatShortSignalText(const ShortSignalRecord& record)
{
    if (record.kinds == 0)
        return {};
    const SignalKind* kind = nullptr;
    for (const SignalKind& each : kKinds) {
        if (record.kinds & each.bit) {
            kind = &each;
            break;
        }
    }
    QString text = kind ? QString::fromUtf8(kind->name) : QString();
    if (record.value != 0)
        text += ':' + (kind ? QString::asprintf(kind->format, double(record.value)) : QString());
    return text;
}

QByteArray ShortSignalQuery::Pack() const
{
    const bool whole = scope == ShortSignalScope::WholeMarket;
    QByteArray packet =
        BuildServicePacket(stock, requestId, owner, 3, 0, whole ? kWholeMarketQuery : kOneStockQuery, 2);
    ByteWriter tail;
    tail.U16(whole ? kWholeMarketLimit : kOneStockLimit).Zeros(6);
    return packet + tail.Take();
}

QByteArray ShortSignalRegistration::Pack() const
{
    return BuildServicePacket(stock, requestId, owner, 2,
                              scope == ShortSignalScope::WholeMarket ? kWholeMarketScope : kOneStockScope, kSignalPush,
                              1);
}

CDlgShortWizard::CDlgShortWizard(QWidget* parent, CDlgShortWizard** slot)
    : CWekBaseDialog(kHelpId, parent), m_slot(slot)
{
    setWindowTitle(kTitle);
    setModal(false);
    SetAnimated(false);
    setWindowFlag(Qt::FramelessWindowHint);
    setMouseTracking(true);
    QFont font("宋体");
    font.setPointSize(9);
    setFont(font);

    m_all = new QLabel("全部 |", this);
    m_current = new QLabel("当前 |", this);
    for (QLabel* label : {m_all, m_current}) {
        label->installEventFilter(this);
        label->setCursor(Qt::PointingHandCursor);
    }
    m_list = new CTintListCtrl(this);
    m_list->setRootIsDecorated(false);
    m_list->setHeaderHidden(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setUniformRowHeights(true);
    m_list->SetBackground(kListBackground);
    m_list->SetTextColor(kListText);
    m_list->SetFrameColor(kListBackground);
    m_list->AddColumnTextColor(1, kYellow);
    m_list->AddColumnTextColor(2, kYellow);
    m_list->AttachScrollBars();
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { OpenRow(m_list->indexOfTopLevelItem(item)); });
    resize(360, 440);
    UpdateLabels();
    Layout();
}

CDlgShortWizard::~CDlgShortWizard()
{
    UnregisterAnswerWindow(this);
    if (m_slot && *m_slot == this)
        *m_slot = nullptr;
}

StockCode CDlgShortWizard::LookedUpStock() const
{
    const StockRecord* stock = GetStockRecordOrDefault(m_stock);
    return stock ? stock->stockCode : StockCode();
}

void CDlgShortWizard::Refresh()
{
    RequestCycle cycle{.id = NextRequestId(), .flags = send_flag::kAlsoLocal};
    BuildRequests(cycle.packets, cycle.id);
    // A fresh batch ends the server's pushes, so the page's stocks and registrations go with the monitor's (the
    // frame adds the monitor's registration again while it shows).
    if (const CWekMainHost* host = GetMainHost()) {
        cycle.stocks = host->CollectPageStocks();
        host->CollectPushRegistrations(cycle);
    }
    if (!cycle.packets.empty())
        cycle.Send();
}

void CDlgShortWizard::BuildRequests(std::vector<QByteArray>& packets, std::uint8_t requestId) const
{
    const StockCode stock = LookedUpStock();
    if (stock.IsEmpty())
        return;
    packets.push_back(ShortSignalQuery{m_scope, stock, requestId, m_owner.Value()}.Pack());
    packets.push_back(ShortSignalRegistration{m_scope, stock, requestId, m_owner.Value()}.Pack());
}

QByteArray CDlgShortWizard::BuildPushRegistration(std::uint8_t requestId) const
{
    const StockCode stock = LookedUpStock();
    return stock.IsEmpty() ? QByteArray() : ShortSignalRegistration{m_scope, stock, requestId, m_owner.Value()}.Pack();
}

void CDlgShortWizard::OnCommData(const Answer& answer)
{
    if (answer.head.type != RequestType::PushRegistration)
        return;
    ByteReader in(answer.bytes);
    const std::uint32_t scope = in.At(kScopeOffset).U32();
    const std::uint16_t subType = in.At(kSubTypeOffset).U16();
    const int count = in.At(kCountOffset).I16();
    if (!in.Ok())
        return;
    if (subType == kSignalPush) {
        // Pushes count whoever registered them, as long as they are of the mode's scope.
        const std::uint32_t wanted = m_scope == ShortSignalScope::WholeMarket ? kWholeMarketScope : kOneStockScope;
        if (scope == wanted && count > 0)
            AppendSignals(ReadSignals(ByteReader(answer.bytes), count));
        return;
    }
    if (!IsCurrentAnswer(answer) || answer.head.owner != m_owner.Value())
        return;
    if (m_scope == ShortSignalScope::OneStock) {
        if (answer.head.stock.marketType == 0)
            return;
        const StockRecord* of = GetStockRecordOrDefault(answer.head.stock);
        if (!of || !IsSameStockCode(of->stockCode, LookedUpStock()))
            return;
    }
    if (subType == kSignalsCleared) {
        m_signals.clear();
        RebuildList();
    } else if ((subType == kWholeMarketQuery || subType == kOneStockQuery) && count > 0) {
        ReplaceSignals(ReadSignals(ByteReader(answer.bytes), count));
    }
}

bool CDlgShortWizard::InsertRow(const ShortSignalRecord& record)
{
    const StockRecord* stock = StockOf(record);
    if (!stock || stock->name.isEmpty())
        return false;
    new QTreeWidgetItem(m_list, {ClockText(record.time), ' ' + stock->stockCode.GetCode().left(6), stock->name,
                                 FormatShortSignalText(record)});
    ColourRow(m_list->topLevelItemCount() - 1, record);
    return true;
}

void CDlgShortWizard::ColourRow(int row, const ShortSignalRecord& record)
{
    // The list keeps its cell colours by row: a row without a colour of its kind gets the list's own text colour.
    switch (ShortTermAlertTone(record.kinds)) {
    case AlertTone::Up: m_list->SetCellColor(3, row, SchemeColor(ColorId::Up)); break;
    case AlertTone::Down: m_list->SetCellColor(3, row, SchemeColor(ColorId::Down)); break;
    case AlertTone::Plain: m_list->SetCellColor(3, row, kListText); break;
    }
}

void CDlgShortWizard::AppendSignals(std::span<const ShortSignalRecord> records)
{
    const int rows = m_list->topLevelItemCount();
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    const bool followsTail =
        rows == 0 || (!selected.isEmpty() && m_list->indexOfTopLevelItem(selected.front()) == rows - 1);
    for (const ShortSignalRecord& record : records) {
        // A record of a stock without a name has no row and is not kept.
        if (InsertRow(record))
            m_signals.push_back(record);
    }
    if (m_scope == ShortSignalScope::WholeMarket) {
        const int kept = std::min(int(m_signals.size()), m_list->topLevelItemCount());
        if (const int excess = kept - kMaxWholeMarketRows; excess > 0) {
            for (int i = 0; i < excess && m_list->topLevelItemCount() > 0; ++i)
                delete m_list->takeTopLevelItem(0);
            m_signals.erase(m_signals.begin(), m_signals.begin() + excess);
            // The rows moved up: their colours go with them.
            for (int row = 0; row < m_list->topLevelItemCount() && row < int(m_signals.size()); ++row)
                ColourRow(row, m_signals[row]);
        }
    }
    if (followsTail && m_list->topLevelItemCount() > 0) {
        QTreeWidgetItem* last = m_list->topLevelItem(m_list->topLevelItemCount() - 1);
        m_list->setCurrentItem(last);
        m_list->scrollToItem(last);
    }
}

void CDlgShortWizard::ReplaceSignals(std::span<const ShortSignalRecord> records)
{
    m_signals.clear();
    for (const ShortSignalRecord& record : records) {
        if (const StockRecord* stock = StockOf(record); stock && !stock->name.isEmpty())
            m_signals.push_back(record);
    }
    if (m_scope == ShortSignalScope::WholeMarket && int(m_signals.size()) > kMaxWholeMarketRows)
        m_signals.erase(m_signals.begin(), m_signals.end() - kMaxWholeMarketRows);
    RebuildList();
    if (QTreeWidgetItem* last = m_list->topLevelItem(m_list->topLevelItemCount() - 1))
        m_list->setCurrentItem(last);
}

void CDlgShortWizard::RebuildList()
{
    if (m_list->columnCount() != 4) {
        m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_list->setColumnCount(4);
        m_list->setHeaderLabels({"时 间", "股票代码", "股票名称", "异动情况"});
        for (const auto& [column, width] : {std::pair{0, 66}, {1, 60}, {2, 66}, {3, 150}})
            m_list->setColumnWidth(column, width);
    }
    m_list->DeleteAllItems();
    for (const ShortSignalRecord& record : m_signals)
        InsertRow(record);
    if (QTreeWidgetItem* last = m_list->topLevelItem(m_list->topLevelItemCount() - 1))
        m_list->scrollToItem(last);
}

void CDlgShortWizard::OpenRow(int row)
{
    if (row < 0 || row >= m_list->topLevelItemCount() || row >= int(m_signals.size()))
        return;
    OpenStockInFrame(m_signals[row].code);
}

void CDlgShortWizard::ShowWholeMarket()
{
    m_scope = ShortSignalScope::WholeMarket;
    UpdateLabels();
    Refresh();
}

void CDlgShortWizard::ShowCurrentStock()
{
    m_scope = ShortSignalScope::OneStock;
    UpdateLabels();
    // Without a page nothing is asked and the rows stay; a page without a stock stands for the default stock.
    if (const CViewCutPage* page = GetActiveCutPage()) {
        const StockRecord* stock = page->GetCurrentStock();
        ShowStock(stock ? stock->stockCode : StockCode());
    }
}

void CDlgShortWizard::ShowStock(const StockCode& stock)
{
    m_scope = ShortSignalScope::OneStock;
    UpdateLabels();
    m_stock = stock;
    Refresh();
}

void CDlgShortWizard::UpdateLabels()
{
    const bool whole = m_scope == ShortSignalScope::WholeMarket;
    m_all->setStyleSheet(QString("color: %1;").arg((whole ? kYellow.ToQColor() : QColor(Qt::white)).name()));
    m_current->setStyleSheet(QString("color: %1;").arg((whole ? QColor(Qt::white) : kYellow.ToQColor()).name()));
    update();
}

void CDlgShortWizard::showEvent(QShowEvent* event)
{
    CWekBaseDialog::showEvent(event);
    UnregisterAnswerWindow(this);
    RegisterAnswerWindow(this);
    m_scope = ShortSignalScope::WholeMarket;
    UpdateLabels();
    Refresh();
}

void CDlgShortWizard::hideEvent(QHideEvent* event)
{
    // Hidden, it takes no answers; its signals stay until the next query replaces them.
    UnregisterAnswerWindow(this);
    m_list->DeleteAllItems();
    CWekBaseDialog::hideEvent(event);
}

QRect CDlgShortWizard::CloseBox() const
{
    return QRect(QPoint(width() - 22, 4), QPoint(width() - 7, 19));
}

void CDlgShortWizard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackground.ToQColor());
    {
        Canvas dc(painter);
        CPublicData::DrawGradientRect(dc, Rect{0, 0, width(), kTitleHeight - 1}, kTitleTop, kTitleBottom, Qt::Vertical);
    }
    painter.setPen(kTitleText.ToQColor());
    painter.drawText(QRect(4, 0, width() - 30, kTitleHeight), Qt::AlignLeft | Qt::AlignVCenter, kTitle);

    DrawCloseBox(painter, CloseBox(), m_overClose);
}

void CDlgShortWizard::mousePressEvent(QMouseEvent* event)
{
    if (!CloseBox().contains(event->position().toPoint()))
        m_dragFrom = event->globalPosition().toPoint() - frameGeometry().topLeft();
    CWekBaseDialog::mousePressEvent(event);
}

void CDlgShortWizard::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragFrom && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - *m_dragFrom);
    const bool over = CloseBox().contains(event->position().toPoint());
    if (over != m_overClose) {
        m_overClose = over;
        update(CloseBox().adjusted(-1, -1, 1, 1));
    }
    CWekBaseDialog::mouseMoveEvent(event);
}

void CDlgShortWizard::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragFrom.reset();
    if (CloseBox().contains(event->position().toPoint()))
        hide();
    CWekBaseDialog::mouseReleaseEvent(event);
}

void CDlgShortWizard::leaveEvent(QEvent* event)
{
    if (std::exchange(m_overClose, false))
        update();
    CWekBaseDialog::leaveEvent(event);
}

bool CDlgShortWizard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == m_all) {
            ShowWholeMarket();
            return true;
        }
        if (watched == m_current) {
            ShowCurrentStock();
            return true;
        }
    }
    return CWekBaseDialog::eventFilter(watched, event);
}

void CDlgShortWizard::resizeEvent(QResizeEvent* event)
{
    CWekBaseDialog::resizeEvent(event);
    Layout();
}

void CDlgShortWizard::Layout()
{
    m_all->adjustSize();
    m_current->adjustSize();
    m_all->move(14, kTitleHeight + 4);
    m_current->move(m_all->geometry().right() + 12, kTitleHeight + 4);
    const int top = m_all->geometry().bottom() + 6;
    m_list->setGeometry(8, top, width() - 16, height() - top - 8);
}

void ShowShortWizard(QWidget* frame)
{
    if (!g_monitor) {
        g_monitor = new CDlgShortWizard(frame, &g_monitor);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect place = g_monitor->frameGeometry();
            place.moveCenter(screen->availableGeometry().center());
            g_monitor->move(place.topLeft());
        }
    }
    g_monitor->ShowWindow();
    g_monitor->raise();
}

void CloseShortWizard()
{
    delete g_monitor; // the monitor clears the pointer as it goes
}

void AddShortWizardRegistration(RequestCycle& cycle)
{
    if (g_monitor && g_monitor->isVisible())
        cycle.Add(g_monitor->BuildPushRegistration(cycle.id));
}

} // namespace kav
