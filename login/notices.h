#pragma once

#include <QDialog>

#include <optional>

// The notices that the answers of the account service lead to.

namespace kav {

/// The account lacks the right to log in. A button on its picture leads to the web page that "http" names; the rest of
/// the picture moves the window.
class CPerMissionDlg : public QDialog {
public:
    /// Without an address, the page is the one that [system] "http" names when the button is pressed.
    explicit CPerMissionDlg(std::optional<QString> pageAddress = std::nullopt);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::optional<QString> m_pageAddress;
    bool m_hasPicture = false;
};

/// The account has logged in elsewhere. Counts fifteen seconds down in its caption.
class CTimerDlg : public QDialog {
public:
    explicit CTimerDlg(const QString& message);

private:
    void Tick();

    int m_secondsLeft = 15;
};

/// Null for an empty text.
QDialog* CreateMessageBox(const QString& text);

} // namespace kav
