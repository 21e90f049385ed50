#pragma once

#include "infoservice/export.h"

#include "comm/answer.h"
#include "infoservice/service/info_functions.h"
#include "platform/gui/color.h"
#include "platform/owner_token.h"
#include "uikit/dialogs/base_dialog.h"

#include <QHash>

KAV_INFOSERVICE_BEGIN_EXPORTS
class QLabel;
class QGroupBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "预约功能申请": the user picks one of the items that the information service offers for reservation and leaves a
// telephone number and an e-mail address, so that the broker's staff can call back.
namespace kav {

class CText;
class CWekEdit;

/// Blanks, "-" and digits only, and at least `minimumLength` characters when that is above 0.
bool IsValidPhoneNumber(const QString& text, int minimumLength);
/// One "@" from the third character on, not among the last two, and a "." after it.
bool IsValidEmailAddress(const QString& text);
/// The whole file; nothing when it cannot be read or is empty.
std::optional<QByteArray> ReadWholeFile(const QString& path);
/// The lines of a list file without those that begin with ";" or "；"; false when none remains. A file that cannot
/// be read gets the default text when it is missing or empty; one that holds something is never written.
bool LoadLineListFile(QStringList& lines, const QString& path, const QString& defaultText);

/// The help box's settings of the profile section "KV_ZXINFO_HELP" for a key prefix.
struct ReservationHelp {
    bool open = false;
    QString text{};
    std::optional<QColor> colour{};
};

class CDlgKVZiXunInfo final : public CWekBaseDialog, public AnswerReceiver {
    Q_OBJECT

public:
    static constexpr int kDialogId = 10290;

    explicit CDlgKVZiXunInfo(QWidget* parent = nullptr);
    ~CDlgKVZiXunInfo() override;

    static ReservationHelp ReadHelpSettings(const QString& prefix);

    /// The item to select when the list arrives; -1 for the first.
    void SetPresetReservation(int number) { m_preset = number; }

    void OnAnswer(const Answer& answer) override { OnCommData(answer); }
    void OnCommData(const Answer& answer);
    /// Asks for the list again; shows why not when there is no quote connection.
    void OnRefresh();

    std::uint32_t Owner() const { return m_owner.Value(); }
    QTreeWidget* Tree() const { return m_tree; }
    CText* Description() const { return m_description; }
    CText* Help() const { return m_help; }
    CWekEdit* Phone() const { return m_phone; }
    CWekEdit* Email() const { return m_email; }
    CWekEdit* UserName() const { return m_name; }
    QPushButton* RefreshButton() const { return m_refresh; }
    /// The messages shown so far, oldest first.
    const QStringList& Messages() const { return m_messages; }

signals:
    void MessageShown(const QString& text);

protected:
    void OnInitDialog() override;
    /// "我要预约".
    void OnOK() override;

private:
    void LayoutForm();
    /// Asks the service for the reservable items (function 20105).
    void RequestReservationList();
    void SendInfoBody(const QByteArray& body);
    /// Shows the text after the current handler, or at once when `send` is set.
    void ShowMessage(const QString& text, bool send = false);
    /// Code 1 shows the box and gives 1; any other code gives 0.
    int OnShowMessage(int code, const QString& text);
    void SetStatus(const QString& text, Color colour);
    void HandleInfoAnswer(const InfoReply& reply);
    void FillReservationTree();
    void SelectPresetItem();
    QTreeWidgetItem* FindItemInSubtree(QTreeWidgetItem* item) const;
    bool ItemMatchesPreset(const QTreeWidgetItem* item) const;
    void OnTreeSelChanged();
    void OnTreeClick(QTreeWidgetItem* item);

    OwnerToken m_owner;
    int m_preset = -1;
    InfoReservationListTable m_list;
    InfoReservationTable m_reservation;
    QHash<int, QString> m_descriptions;
    QStringList m_messages;

    QTreeWidget* m_tree = nullptr;
    QLabel* m_descriptionLabel = nullptr;
    CText* m_description = nullptr;
    QGroupBox* m_contact = nullptr;
    CWekEdit* m_phone = nullptr;
    CWekEdit* m_name = nullptr;
    CWekEdit* m_email = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_close = nullptr;
    CText* m_help = nullptr;
};

} // namespace kav
KAV_INFOSERVICE_END_EXPORTS
