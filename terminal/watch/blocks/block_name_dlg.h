/*
 * Asks for the name of a new block: the field opens with a default name already selected, and OK
 * copies the field's text for the caller to fetch.
 */
#pragma once

#include "watch/export.h"

#include "uikit/dialogs/base_dialog.h"

#include <array>

KAV_WATCH_BEGIN_EXPORTS
class QLineEdit;
class QRadioButton;

namespace kav {

/// "新建板块": the name of a new block, at most 32 GBK bytes.
class CBlockNameDlg : public CWekBaseDialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 223;
    static constexpr int kEditId = 1177;
    static constexpr int kNoteId = 10187;
    static constexpr int kNewCustomId = 10213;
    static constexpr int kNewBlockId = 10214;

    explicit CBlockNameDlg(QWidget* parent = nullptr);

    /// As typed, untrimmed.
    const QString& GetName() const { return m_name; }
    QLineEdit* Edit() const { return m_edit; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    QLineEdit* m_edit;
    std::array<QRadioButton*, 2> m_kinds{};
    // Set to the default when the dialog opens and changed only by OnOK, so typed text that is not
    // confirmed never shows here.
    QString m_name;
};

} // namespace kav
KAV_WATCH_END_EXPORTS
