#pragma once

#include "watch/export.h"

#include "comm/answer.h"
#include "platform/owner_token.h"
#include "uikit/dialogs/base_dialog.h"

#include <vector>

KAV_WATCH_BEGIN_EXPORTS
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

// "系统选股": screening conditions that the quote server evaluates. The categories and conditions come from
// "condition.ini"; choosing a condition sends its name, and the stocks that the server names are listed with their
// quotes.
namespace kav {

struct StockRecord;
class CWekListCtrlBase;
class CWekTabCtrl;

/// The condition of the command that opens the block of the server's stock pool.
inline constexpr char kSystemStockPool[] = "系统股票池";

/// "condition.ini" in the settings folder.
QString GetConditionFilePath();

/// The request (0x0408) for a condition; a name of 32 bytes or more fills its field and is cut there.
struct ScreeningRequest {
    static constexpr int kSize = 64;
    QString condition{};
    std::uint8_t requestId = 0;
    std::uint32_t owner = 0;

    QByteArray Pack() const;
};
/// The stocks of a screening answer; none for a block shorter than 12 bytes. Bounded by the answer's length.
std::vector<StockCode> ParseScreeningAnswer(QByteArrayView answer);
/// Sends the request over the quote connection while a page is in front; false when nothing was sent.
bool SendScreeningRequest(const QString& condition, std::uint32_t owner);

class ZubDlgSrvCondition final : public CWekBaseDialog, public AnswerReceiver {
    Q_OBJECT

public:
    /// The slot is cleared when the window goes.
    ZubDlgSrvCondition(QWidget* parent, ZubDlgSrvCondition** slot);
    ~ZubDlgSrvCondition() override;

    void OnAnswer(const Answer& answer) override { OnCommData(answer); }
    void OnCommData(const Answer& answer);
    /// Asks for the quotes of the listed stocks.
    void RequestQuotes();
    int FindRowOfStock(const StockCode& code) const;

    /// "走势", "技术": the selected stock's intraday chart or K-line page.
    void ShowTrend();
    void ShowTech();
    /// "说明": the description takes the place of the results, and back.
    void ToggleDescription();

    CWekTabCtrl* Tabs() const { return m_tabs; }
    QListWidget* Conditions() const { return m_conditions; }
    CWekListCtrlBase* Results() const { return m_results; }
    QPlainTextEdit* Description() const { return m_description; }
    std::uint32_t Owner() const { return m_owner.Value(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void OnOK() override {}
    void OnCancel() override;

private:
    void OnTabChanged();
    void OnConditionChanged(int row);
    void OnScreeningAnswer(const Answer& answer);
    void UpdateRowsFromQuotes(const Answer& answer);
    void UpdateRow(int row, std::int64_t latest, std::optional<std::int64_t> open);
    const StockRecord* SelectedStock() const;
    void OpenPressedStock();
    void Layout();

    OwnerToken m_owner;
    ZubDlgSrvCondition** m_slot;
    std::vector<const StockRecord*> m_rowStocks;
    std::uint8_t m_quoteRequest = 0;
    bool m_showDescription = false;
    bool m_buttonsPlaced = false;
    CWekTabCtrl* m_tabs = nullptr;
    QListWidget* m_conditions = nullptr;
    CWekListCtrlBase* m_results = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_explain = nullptr;
    QPushButton* m_trend = nullptr;
    QPushButton* m_tech = nullptr;
};

} // namespace kav
KAV_WATCH_END_EXPORTS
