#pragma once

#include "dialogs/export.h"

#include "dialogs/programs/extern_program.h"
#include "dialogs/settings/property_page.h"
#include "uikit/dialogs/base_dialog.h"

KAV_DIALOGS_BEGIN_EXPORTS
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kav {

/// "外部程序": the page of the settings sheet that edits the list of outside programs. OK writes the list.
class CDlgAddExpPro : public CQXPropertyPageBase {
    Q_OBJECT

public:
    enum : int { TemplateId = 10020 };

    explicit CDlgAddExpPro(QWidget* parent = nullptr);

    QListWidget& List() { return *m_list; }
    QLineEdit& TitleEdit() { return *m_title; }
    QLineEdit& CommandEdit() { return *m_command; }
    QLineEdit& FolderEdit() { return *m_folder; }
    const std::vector<ExternProgramItem>& Items() const { return m_items; }

    void OnAdd();
    void OnDelete();
    void OnMove(int step);
    void OnBrowse();
    /// What a chosen file does to the fields.
    void ApplyChosenFile(const QString& path);

    void OnOK() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowSelected();
    void OnFieldEdited();
    void SetFields(const ExternProgramItem& item);

    std::vector<ExternProgramItem> m_items; ///< in list order
    QListWidget* m_list;
    QLineEdit* m_title;
    QLineEdit* m_command;
    QLineEdit* m_parameters;
    QLineEdit* m_folder;
    QLineEdit* m_identifier;
    bool m_showing = false;
};

/// "委托交易程序": asks for the trading program's file.
class CTransactions : public CWekBaseDialog {
    Q_OBJECT

public:
    explicit CTransactions(QWidget* parent = nullptr);

    QString GetPath() const;
    QLineEdit& PathEdit() { return *m_path; }

protected:
    void OnOK() override;

private:
    QLineEdit* m_path;
};

/// "交易程序选择": chooses among the trading programs and starts one.
class CDlgseldealPro : public CWekBaseDialog {
    Q_OBJECT

public:
    explicit CDlgseldealPro(QWidget* parent = nullptr);

    QListWidget& List() { return *m_list; }
    void Fill();
    void OnAdd();
    /// Adds the program at `path` as a trading program and lists it again.
    void AddTradingProgram(const QString& path);

protected:
    void OnOK() override;

private:
    std::vector<ExternProgramItem> m_items;
    QListWidget* m_list;
};

/// Starts the item; says where to set it when it cannot be started.
bool StartTradingProgram(QWidget* owner, const ExternProgramItem& item);

/// The trading command: asks for a program when none is set, starts the only one, or lets the user choose.
void RunTradingCommand(QWidget* owner);

} // namespace kav
KAV_DIALOGS_END_EXPORTS
