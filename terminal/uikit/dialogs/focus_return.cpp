/*
 * Watches the whole application for dialogs being hidden and then gives the focus back to the
 * window they belonged to. One filter object on the application does this for every dialog that
 * has a parent.
 */
#include "uikit/dialogs/focus_return.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace kav {
namespace {

class FocusReturn : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter merely observes: it returns false on all paths, so events reach their targets
        // unchanged.
        if (event->type() != QEvent::Hide)
            return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow())
            return false;
        QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
        if (!owner)
            return false;
        // After the dialog's own hiding is through, and only when nothing else has taken the keys meanwhile.
        QTimer::singleShot(0, owner, [owner = QPointer(owner), dialog = QPointer(dialog)] {
            QWidget* active = QApplication::activeWindow();
            // The owner may have been destroyed or hidden before the timer fires, and another
            // modal dialog or active window keeps the focus.
            if (!owner || !owner->isVisible() || QApplication::activeModalWidget() ||
                (active && active != dialog.data()))
                return;
            owner->activateWindow();
            if (QWidget* focus = owner->focusWidget())
                focus->setFocus(Qt::ActiveWindowFocusReason);
        });
        return false;
    }
};

} // namespace

void ReturnFocusAfterDialogs()
{
    static QPointer<FocusReturn> installed;
    // Repeated calls install nothing more.
    if (installed)
        return;
    installed = new FocusReturn(qApp);
    qApp->installEventFilter(installed);
}

} // namespace kav
