#pragma once

#include "dialogs/export.h"

#include "comm/answer.h"
#include "foundation/markets/stock_code.h"
#include "platform/owner_token.h"
#include "uikit/dialogs/base_dialog.h"

#include <QStringList>

#include <optional>
#include <vector>

KAV_DIALOGS_BEGIN_EXPORTS
class QLabel;
class QLineEdit;
class QListWidget;
class QTreeWidget;

namespace kav {

struct BrokerRecord;

/// Where a seat stands in the queue of one stock.
struct SeatQueueEntry {
    StockCode code;
    bool buying = false;
    int levels = 0;
    int count = 0;
};

struct SeatQueueGroup {
    QString seat;
    std::vector<SeatQueueEntry> entries;
};

/// The 0x0805 request for the queues of some seats.
QByteArray BuildBrokerSeatRequest(std::uint32_t owner, std::uint8_t requestId, const QStringList& seats);
/// Its answer; none when a count promises more than the answer holds.
std::optional<std::vector<SeatQueueGroup>> ParseBrokerSeatAnswer(QByteArrayView packet);
/// The four characters of a seat field.
QString MakeSeatNoText(QByteArrayView field);

/// "经纪信息": the Hong Kong stocks in whose buy and sell queues a broker's seats stand. One for the program, modeless.
class CDlgBrokerList : public CWekBaseDialog, public AnswerReceiver {
    Q_OBJECT

public:
    explicit CDlgBrokerList(QWidget* parent = nullptr);
    ~CDlgBrokerList() override;

    /// Shows the seat's broker and asks for its queues. False, with the warning when `warn` is set, for a seat of
    /// no broker.
    bool ShowBrokerSeat(const QString& seat, bool warn);
    /// "All" is row 0 of the seat list, the broker's seats follow.
    void SelectSeatRow(int row);
    /// The seat typed into the edit (Enter).
    void EnterSeat();

    void OnAnswer(const Answer& answer) override;

    QString CurrentSeat() const { return m_seat; }
    QListWidget& Seats() const { return *m_seats; }
    QLineEdit& SeatEdit() const { return *m_edit; }
    QTreeWidget& BuyList() const { return *m_buy; }
    QTreeWidget& SellList() const { return *m_sell; }
    QString BrokerName() const;
    std::uint32_t GetOwnerToken() const { return m_owner.Value(); }

private:
    void ShowBroker(const BrokerRecord& broker);
    void SendRequest();
    void ShowAnswer(const std::vector<SeatQueueGroup>& groups);
    void ClearLists();

    QString m_brokerName; ///< of the broker shown
    QStringList m_brokerSeats;
    QString m_seat;
    bool m_allSeats = false;
    std::uint8_t m_requestId = 0;
    OwnerToken m_owner;

    QListWidget* m_seats;
    QLineEdit* m_edit;
    QLabel* m_name;
    QLabel* m_englishName;
    QTreeWidget* m_buy;
    QTreeWidget* m_sell;
};

/// The program's broker list over `parent`, made on first use, centred and shown; with a seat, that seat's broker.
CDlgBrokerList* ShowBrokerList(QWidget* parent, const QString& seat = {});

} // namespace kav
KAV_DIALOGS_END_EXPORTS
