#pragma once

#include "infoservice/export.h"

#include "comm/answer.h"
#include "infoservice/service/info_functions.h"
#include "platform/owner_token.h"
#include "uikit/dialogs/base_dialog.h"

#include <map>

KAV_INFOSERVICE_BEGIN_EXPORTS
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

// "用户等级申请向导": the grades of the information service with the columns that each offers and what it asks for
// (daily assets or a fee), the choice of method, grade and period, the grade's agreement, and the application.
namespace kav {

class CZiXunUserGrade final : public CWekBaseDialog, public AnswerReceiver {
    Q_OBJECT

public:
    static constexpr int kDialogId = 10271;
    enum Method { NoMethod = -1, DailyAssets = 1, Membership = 2 };
    /// A table shown in a list: row 0 holds the headings.
    using DisplayTable = std::vector<QStringList>;

    explicit CZiXunUserGrade(QWidget* parent = nullptr);
    ~CZiXunUserGrade() override;

    /// Runs the wizard. Information requests go from then on through the manager given, or through the page in front
    /// when it is null, as every caller has it; the start value has no effect at 0, which every caller gives.
    DialogResult DoModalEx(CCommDataManager* manager, int startValue);

    void OnAnswer(const Answer& answer) override { OnCommData(answer); }
    void OnCommData(const Answer& answer);
    /// Shows the step; false when it cannot be shown.
    bool ShowStep();
    void OnNext();
    void OnPrevious();
    /// "更新信息": the asset grade and the grades again. "重新登陆": the grades again. Both buttons stay hidden.
    void OnUpdateInfo();
    void OnRelogin();
    /// "MORVANT" of the business-container library: a record whose first 32-bit word is the code; code 54 carries the
    /// user's asset value as a double at byte 8, which the asset grade is asked for. Gives 0.
    int OnMorvant(QByteArrayView record);

    int Step() const { return m_step; }
    std::uint32_t Owner() const { return m_owner.Value(); }
    const DisplayTable& ServiceTable() const { return m_serviceTable; }
    const DisplayTable& FeeTable() const { return m_feeTable; }
    const DisplayTable& CommissionTable() const { return m_commissionTable; }
    QComboBox* MethodBox() const { return m_method; }
    QComboBox* GradeBox() const { return m_grade; }
    QComboBox* PeriodBox() const { return m_period; }
    QTreeWidget* ServiceList() const { return m_serviceList; }
    QTreeWidget* FeeList() const { return m_feeList; }
    QTreeWidget* CommissionList() const { return m_commissionList; }
    QPushButton* NextButton() const { return m_next; }
    QCheckBox* PromptBox() const { return m_prompt; }
    QString Title() const;
    QString Explanation() const;
    QString HighestGradeText() const;

    /// Asks before the agreement is shown and before the wizard is left; tests answer for the user.
    using Asker = std::function<bool(const QString& text)>;
    void SetAsker(Asker asker) { m_asker = std::move(asker); }
    /// Shows the agreement; true when the user accepts it.
    using AgreementViewer = std::function<bool(const QString& caption, const QString& text)>;
    void SetAgreementViewer(AgreementViewer viewer) { m_agreement = std::move(viewer); }

signals:
    /// A message of the wizard, before its box shows.
    void NoticeShown(const QString& text);

protected:
    void OnInitDialog() override;
    void OnCancel() override;

private:
    struct Item {
        int order = 0;
        QString name;
        QString number;
        QString text;
    };

    void Send(const QString& text, int function);
    void SendAssetGrade(float value);
    void SendGrades();
    void PostNotice(int code, const QString& text = {});
    void OnNotice(int code, const QString& text);
    void ShowMessage(const QString& text, bool question = false);
    void HandleUser();
    void HandleGrades();
    void HandleServices();
    void HandleAssetGrade(const InfoAssetGradeTable& table);
    void HandleApplication(bool parsed);
    bool Confirm();
    void HideStepControls();
    void FillList(QTreeWidget* list, const DisplayTable& table, int width);
    void SelectHighestGrade();
    void SelectGradeRow(int selection);
    QString ServicePageText() const;

    OwnerToken m_owner;
    QString m_userNo;
    QString m_departText;
    int m_departNo = 0;
    int m_currentGrade = 0;
    QString m_caption;
    int m_unit = 8;
    InfoGradeTable m_grades;
    InfoGradeServiceTable m_services;
    InfoUserTable m_user;
    InfoGradeApplyTable m_apply;
    DisplayTable m_commissionTable;
    DisplayTable m_feeTable;
    DisplayTable m_serviceTable;
    std::map<int, Item> m_gradeMap;
    std::map<int, Item> m_serviceMap;
    QHash<QString, QString> m_viewable;
    QString m_chosenGrade;
    int m_step = 0;
    int m_methodValue = NoMethod;
    int m_gradePosition = -1;
    int m_periodValue = -1;
    int m_arrivedServices = 0;
    int m_arrivedAssets = 0;
    Asker m_asker;
    AgreementViewer m_agreement;

    QLabel* m_title;
    QCheckBox* m_prompt;
    QLabel* m_userLine;
    QLabel* m_nameLine;
    QLabel* m_currentLine;
    QLabel* m_highestLine;
    QLabel* m_gradeLabel;
    QLabel* m_methodLabel;
    QComboBox* m_grade;
    QComboBox* m_method;
    QComboBox* m_period;
    QTreeWidget* m_serviceList;
    QTreeWidget* m_feeList;
    QTreeWidget* m_commissionList;
    QPlainTextEdit* m_text;
    QPushButton* m_previous;
    QPushButton* m_next;
};

/// Runs the wizard, unless `checkSetting` is set and the user has switched its prompt off.
void ShowInfoGradePrompt(QWidget* parent, bool checkSetting);

} // namespace kav
KAV_INFOSERVICE_END_EXPORTS
