/*
 * Shows in which stocks' buy and sell queues the seats of one broker stand. A seat arrives from
 * the edit field, from a click in the seat list or through ShowBrokerList; ShowBrokerSeat and
 * SelectSeatRow turn it into m_seat and m_allSeats, and SendRequest asks the server for the
 * matching seats. The reply comes back later through OnAnswer, is parsed into groups and fills the
 * two lists. Because m_seat and m_allSeats are read again at that point, they must be set before a
 * request goes out.
 */
#include "dialogs/tools/broker_list_dialog.h"

#include "comm/records/packet_body.h"
#include "comm/request_type.h"
#include "comm/sender.h"
#include "foundation/codes/code_table.h"
#include "foundation/hongkong/brokers.h"
#include "platform/bytes.h"
#include "platform/gbk.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/support/control_id.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace kav {
namespace {

enum : int {
    kDialogId = 10162,
    kBuyList = 10158,
    kSellList = 16134,
    kSellLabel = 10186,
    kSeatList = 10317,
    kSeatEdit = 10036,
    kName = 10318,
    kFirstText = 10319,
    kEnter = 10070,
};

constexpr int kSeatLength = 4;
constexpr int kEntrySize = 12;
constexpr char kNoSeat[] = "无此经纪席位号，请校对后重新输入!";

// The labels are set before the widths because they create the columns. ShowAnswer fills the four
// in the same order: code, name, levels, count.
QTreeWidget* QueueList(QWidget* parent, int id)
{
    auto* list = SetControlId(new QTreeWidget(parent), id);
    list->setRootIsDecorated(false);
    list->setHeaderLabels({"代码", "名称", "档数", "个数"});
    list->setColumnWidth(0, 70);
    list->setColumnWidth(1, 90);
    list->setColumnWidth(2, 45);
    list->setMinimumWidth(250);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return list;
}

DialogSlot<CDlgBrokerList>& BrokerListSlot()
{
    static DialogSlot<CDlgBrokerList> slot;
    return slot;
}

} // namespace

// The min keeps first() within its precondition, so a field shorter than four bytes is taken
// whole.
QString MakeSeatNoText(QByteArrayView field)
{
    return FromGbkField(field.first(std::min<qsizetype>(field.size(), kSeatLength)));
}

// The head takes 16 bytes and the seat count with its filler 4 more, then each seat follows in a
// field of four: three seats begin at offset 20.
QByteArray BuildBrokerSeatRequest(std::uint32_t owner, std::uint8_t requestId, const QStringList& seats)
{
    ByteWriter out;
    out.U16(quint16(RequestType::BrokerSeats)).U8(requestId).U8(0).U32(owner).U64(0);
    out.U16(quint16(seats.size())).U16(0);
    for (const QString& seat : seats)
        out.FullText(seat, kSeatLength);
    return out.Take();
}

// Reads groups of a seat, an entry count and that many 12-byte entries. An answer with zero groups
// is valid and gives an empty vector, which is not the same as nullopt: it empties the lists,
// while nullopt leaves them as they are.
std::optional<std::vector<SeatQueueGroup>> ParseBrokerSeatAnswer(QByteArrayView packet)
{
    ByteReader in = ByteReader(packet).At(kEchoedHeadSize);
    const qint32 groups = in.I32();
    if (!in.Ok() || groups < 0)
        return std::nullopt;
    std::vector<SeatQueueGroup> answer;
    for (qint32 g = 0; g < groups && in.Ok(); ++g) {
        SeatQueueGroup group{.seat = MakeSeatNoText(in.Bytes(kSeatLength))};
        // The product is taken in 64 bits so that a huge count cannot wrap round and pass. A count
        // of 3 needs 36 bytes still unread.
        const qint32 count = in.I32();
        // A count beyond the bytes that follow is a cut answer.
        if (!in.Ok() || count < 0 || in.Remaining() < qint64(count) * kEntrySize)
            return std::nullopt;
        for (ByteReader entry : in.Records(count, kEntrySize)) {
            SeatQueueEntry item{.code = StockCode::Read(entry)};
            item.buying = entry.U8() != 0;
            item.levels = entry.I8();
            item.count = entry.I8();
            group.entries.push_back(item);
        }
        answer.push_back(std::move(group));
    }
    return in.Ok() ? std::optional(std::move(answer)) : std::nullopt;
}

CDlgBrokerList::CDlgBrokerList(QWidget* parent) : CWekBaseDialog(kDialogId, parent)
{
    setWindowTitle("经纪信息");
    auto* grid = new QGridLayout(this);
    m_seats = SetControlId(new QListWidget(this), kSeatList);
    m_seats->setFixedWidth(90);
    m_edit = SetControlId(new QLineEdit(this), kSeatEdit);
    m_edit->setMaxLength(8);
    m_edit->setFixedWidth(90);
    m_name = SetControlId(new QLabel(this), kName);
    m_englishName = SetControlId(new QLabel(this), kFirstText);
    m_buy = QueueList(this, kBuyList);
    m_sell = QueueList(this, kSellList);
    grid->addWidget(new QLabel("席位号:", this), 0, 0);
    grid->addWidget(new QLabel("经纪商名:", this), 0, 1);
    grid->addWidget(m_name, 0, 2);
    grid->addWidget(m_englishName, 0, 3);
    grid->addWidget(m_edit, 1, 0);
    grid->addWidget(new QLabel("买入队列", this), 1, 1, 1, 2);
    grid->addWidget(SetControlId(new QLabel("卖出队列", this), kSellLabel), 1, 3);
    grid->addWidget(m_seats, 2, 0);
    grid->addWidget(m_buy, 2, 1, 1, 2);
    grid->addWidget(m_sell, 2, 3);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(2, 1);
    // Enter in the seat field looks the seat up; the button itself stays out of sight.
    QPushButton* enter = CreateButton("确定", kEnter);
    enter->hide();
    connect(m_edit, &QLineEdit::returnPressed, this, &CDlgBrokerList::EnterSeat);
    connect(m_seats, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            SelectSeatRow(row);
    });
    resize(640, 420);
    RegisterAnswerWindow(this);
}

// The child widgets are destroyed only in the QWidget base, after this body. Without the
// disconnects a signal sent while they go could still reach a dialog whose own members are gone.
CDlgBrokerList::~CDlgBrokerList()
{
    disconnect(m_seats, nullptr, this, nullptr);
    disconnect(m_edit, nullptr, this, nullptr);
    UnregisterAnswerWindow(this);
}

QString CDlgBrokerList::BrokerName() const
{
    return m_name->text();
}

bool CDlgBrokerList::ShowBrokerSeat(const QString& seat, bool warn)
{
    // Blanks are trimmed before the cut to four characters, so leading spaces do not use up the
    // seat's length.
    const QString key = seat.trimmed().left(kSeatLength);
    const BrokerRecord* broker = key.isEmpty() ? nullptr : FindSpecialCode(key);
    if (!broker) {
        if (warn)
            ShowMessageBox(this, kNoSeat, "提示");
        return false;
    }
    m_seat = key;
    m_allSeats = false;
    // Another seat of the same broker keeps the seat list as it is. The count test covers the
    // first use, when the list is still empty.
    if (broker->chineseName != m_brokerName || m_seats->count() == 0)
        ShowBroker(*broker);
    // Without the blocker, setCurrentRow would run SelectSeatRow, which sends a request of its own
    // beside the one below. Row 0 is "All", so the seat at index 1 is row 2.
    const QSignalBlocker block(m_seats);
    m_seats->setCurrentRow(int(m_brokerSeats.indexOf(m_seat)) + 1);
    SendRequest();
    return true;
}

void CDlgBrokerList::EnterSeat()
{
    ShowBrokerSeat(m_edit->text(), true);
}

void CDlgBrokerList::ShowBroker(const BrokerRecord& broker)
{
    ClearLists();
    m_brokerName = broker.chineseName;
    m_brokerSeats = broker.seats;
    m_name->setText(broker.chineseName);
    m_englishName->setText(broker.englishName);
    const QSignalBlocker block(m_seats);
    m_seats->clear();
    m_seats->addItem("All");
    for (const QString& seat : broker.seats)
        m_seats->addItem(seat);
}

// Row r stands for seat r - 1, so a row equal to the number of seats is still valid. Row 0 leaves
// m_seat unchanged and only sets m_allSeats.
void CDlgBrokerList::SelectSeatRow(int row)
{
    if (row < 0 || row > m_brokerSeats.size())
        return;
    m_allSeats = row == 0;
    if (row > 0)
        m_seat = m_brokerSeats[row - 1];
    ClearLists();
    SendRequest();
}

void CDlgBrokerList::SendRequest()
{
    // The eight-bit number wraps from 255 to 0.
    ++m_requestId;
    const QStringList seats = m_allSeats ? m_brokerSeats : QStringList{m_seat};
    SendToServer(BuildBrokerSeatRequest(m_owner.Value(), m_requestId, seats), send_flag::kMultiDay,
                 ConnectionKind::HongKong);
}

void CDlgBrokerList::OnAnswer(const Answer& answer)
{
    // Only what was asked for here is shown, and only while the window is.
    if (!isVisible() || answer.head.type != RequestType::BrokerSeats || !IsMyAnswer(answer, m_owner.Value()))
        return;
    if (const std::optional<std::vector<SeatQueueGroup>> groups = ParseBrokerSeatAnswer(answer.bytes))
        ShowAnswer(*groups);
}

void CDlgBrokerList::ClearLists()
{
    m_buy->clear();
    m_sell->clear();
}

void CDlgBrokerList::ShowAnswer(const std::vector<SeatQueueGroup>& groups)
{
    ClearLists();
    for (const SeatQueueGroup& group : groups) {
        // A late answer to an earlier choice may carry other seats; with a single seat chosen,
        // these groups are passed over.
        if (!m_allSeats && group.seat != m_seat)
            continue;
        // Each entry gets its own row, so under "All" a stock queued by two seats is listed twice.
        for (const SeatQueueEntry& entry : group.entries) {
            if (entry.code.code[0] == 0)
                continue;
            const StockRecord* stock = GetStockRecord(entry.code, Fallback::DefaultStock);
            auto* item = new QTreeWidgetItem(entry.buying ? m_buy : m_sell);
            item->setText(0, entry.code.GetCode());
            item->setText(1, stock ? stock->GetName() : QString());
            item->setText(2, QString::asprintf("%d", entry.levels));
            item->setText(3, QString::asprintf("%d", entry.count));
        }
    }
}

CDlgBrokerList* ShowBrokerList(QWidget* parent, const QString& seat)
{
    DialogSlot<CDlgBrokerList>& slot = BrokerListSlot();
    CDlgBrokerList* list = slot.Get();
    if (!list) {
        list = slot.Reset(new CDlgBrokerList(parent));
        // Centres a newly made list only; later calls leave it where the user put it. A parent
        // window at (100,100) of 1000 by 800 has its centre at (599,499), and a list of 640 by 420
        // then goes to (280,290).
        if (parent)
            list->move(parent->window()->geometry().center() - list->rect().center());
    }
    // For an unknown seat the warning has been shown already, and the list is returned without
    // being shown or changed.
    if (!seat.isEmpty() && !list->ShowBrokerSeat(seat, true))
        return list;
    list->ShowWindow();
    return list;
}

} // namespace kav
