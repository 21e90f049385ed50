#pragma once

#include "app/export.h"

#include "uikit/dialogs/base_dialog.h"

KAV_APP_BEGIN_EXPORTS
class QCheckBox;
class QLabel;

namespace kav {

struct Tip {
    QString text = {};
    QString header = "您是否知道...";
    QString footer = {};
};

/// The lines of "tips.txt" in turn, going on where the last run stopped. A line is the tip's text, optionally followed
/// by a header and a footer, with tabs between them.
class TipFile {
public:
    TipFile();

    bool IsOpen() const { return m_open; }
    /// After the last tip comes the first.
    Tip ReadNext();

private:
    QByteArray m_content;
    qsizetype m_position = 0;
    bool m_open = false;
};

/// The tip of the day.
class CTipDlg : public CWekBaseDialog {
    Q_OBJECT

public:
    explicit CTipDlg(QWidget* parent = nullptr);

protected:
    void OnOK() override;

private:
    void ShowNextTip();

    TipFile m_tips;
    QLabel* m_header;
    QLabel* m_text;
    QLabel* m_footer;
    QCheckBox* m_showAtStartup;
};

void ShowTipOfTheDay(QWidget* owner);
/// The same, unless the user has switched it off.
void ShowTipAtStartup(QWidget* owner);

} // namespace kav
KAV_APP_END_EXPORTS
