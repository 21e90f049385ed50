#pragma once

#include "watch/export.h"

#include "column/alerts/alert_text.h"
#include "comm/answer.h"
#include "platform/owner_token.h"
#include "uikit/dialogs/base_dialog.h"

#include <vector>

KAV_WATCH_BEGIN_EXPORTS
class QLabel;

// "rize", the short-term signal monitor: the abnormal moves that the quote server finds, of the whole market or of
// one stock, kept up to date by the server's pushes.
namespace kav {

struct RequestCycle;
class CTintListCtrl;

/// The 24-byte signal of the server's short-term service.
using ShortSignalRecord = ShortTermAlert;

/// The name of the first kind of the record's flags that has one and, for a value that is not 0, ":" and the value
/// in the kind's format. Empty for flags of 0.
QString FormatShortSignalText(const ShortSignalRecord& record);

enum class ShortSignalScope { WholeMarket, OneStock };

/// The query for the latest signals of the scope: a request head of type 0x0F02 with three units, the sub-type
/// (515 or 516), the stock again and how many signals at most (150 or 32767).
struct ShortSignalQuery {
    static constexpr int kSize = 44;
    ShortSignalScope scope = ShortSignalScope::WholeMarket;
    StockCode stock{};
    std::uint8_t requestId = 0;
    std::uint32_t owner = 0;

    QByteArray Pack() const;
};

/// The registration for the pushes of the scope: the same head with two units, the scope (512 or 1024), 0xF200 and
/// the stock again.
struct ShortSignalRegistration {
    static constexpr int kSize = 36;
    ShortSignalScope scope = ShortSignalScope::WholeMarket;
    StockCode stock{};
    std::uint8_t requestId = 0;
    std::uint32_t owner = 0;

    QByteArray Pack() const;
};

class CDlgShortWizard final : public CWekBaseDialog, public AnswerReceiver {
    Q_OBJECT

public:
    /// The slot is cleared when the monitor goes.
    CDlgShortWizard(QWidget* parent, CDlgShortWizard** slot);
    ~CDlgShortWizard() override;

    /// Asks for the latest signals of the mode and registers for its pushes.
    void Refresh();
    /// The query and the registration of the mode, appended to `packets`; nothing without a stock to put in them.
    void BuildRequests(std::vector<QByteArray>& packets, std::uint8_t requestId) const;
    /// The registration that a page's request cycle carries while the monitor is shown, so that a page change does
    /// not end the monitor's pushes.
    QByteArray BuildPushRegistration(std::uint8_t requestId) const;

    void OnAnswer(const Answer& answer) override { OnCommData(answer); }
    void OnCommData(const Answer& answer);

    /// "全部", "当前": the mode; "当前" takes the stock of the page in front.
    void ShowWholeMarket();
    void ShowCurrentStock();
    /// One-stock mode on that stock, as "当前" sets it from the page in front.
    void ShowStock(const StockCode& stock);
    /// Opens the stock of the row in the page in front.
    void OpenRow(int row);

    ShortSignalScope Scope() const { return m_scope; }
    const StockCode& Stock() const { return m_stock; }
    const std::vector<ShortSignalRecord>& Signals() const { return m_signals; }
    CTintListCtrl* List() const { return m_list; }
    std::uint32_t Owner() const { return m_owner.Value(); }

    /// The close box, in window coordinates.
    QRect CloseBox() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OnOK() override { hide(); }
    void OnCancel() override { hide(); }

private:
    void AppendSignals(std::span<const ShortSignalRecord> records);
    void ReplaceSignals(std::span<const ShortSignalRecord> records);
    void RebuildList();
    bool InsertRow(const ShortSignalRecord& record);
    void ColourRow(int row, const ShortSignalRecord& record);
    /// The monitor's stock, with the default stock for a zero or unknown code.
    StockCode LookedUpStock() const;
    void UpdateLabels();
    void Layout();

    OwnerToken m_owner;
    CDlgShortWizard** m_slot;
    ShortSignalScope m_scope = ShortSignalScope::WholeMarket;
    StockCode m_stock{};
    std::vector<ShortSignalRecord> m_signals;
    CTintListCtrl* m_list = nullptr;
    QLabel* m_all = nullptr;
    QLabel* m_current = nullptr;
    bool m_overClose = false;
    std::optional<QPoint> m_dragFrom;
};

/// 42432: the monitor, made on first use over the frame, centred and shown.
void ShowShortWizard(QWidget* frame);
/// Closes the monitor when it exists.
void CloseShortWizard();
/// Adds the monitor's registration to a page's request cycle while the monitor is shown.
void AddShortWizardRegistration(RequestCycle& cycle);

} // namespace kav
KAV_WATCH_END_EXPORTS
