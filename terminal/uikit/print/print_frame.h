#pragma once

#include "uikit/export.h"

#include <QWidget>

#include <functional>

KAV_UIKIT_BEGIN_EXPORTS
class QLineEdit;
class QPrinter;
class QPrintPreviewWidget;

namespace kav {

/// The print preview in a window of its own, with the page buttons, the left and top margins and a title
/// that the user types for the printout. Margins and title go to `GetPrintMargins` as they are typed, and
/// the pages are drawn again.
class CWekPrintWnd : public QWidget {
    Q_OBJECT

public:
    /// `paint` draws the pages on the printer. Without `marginsEditable` the margin and title fields are
    /// greyed (information pages print as they are).
    CWekPrintWnd(QPrinter* printer, std::function<void(QPrinter*)> paint, bool marginsEditable = true,
                 QWidget* parent = nullptr);
    ~CWekPrintWnd() override;

    QPrintPreviewWidget* Preview() const { return m_preview; }
    QLineEdit* LeftField() const { return m_left; }
    QLineEdit* TitleField() const { return m_title; }
    /// Runs one of the bar's commands.
    void RunCommand(int command);

signals:
    /// "打印": the opener prints the pages, before the preview closes.
    void PrintRequested();
    /// "WEK PRINT ONPRINT": the window is going away; the opener may print or preview again.
    void PrintFrameClosed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void StoreFields();

    QPrintPreviewWidget* m_preview;
    QLineEdit* m_left;
    QLineEdit* m_top;
    QLineEdit* m_right;
    QLineEdit* m_bottom;
    QLineEdit* m_title;
    bool m_closed = false;
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
