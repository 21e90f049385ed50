#pragma once

#include "tests/support/wait.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/support/control_id.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>

namespace kav::test {

/// Closes a window that a test leaves unanswered. A message box without Cancel ignores Esc and its close box, so
/// its default button answers it; any other window closes as by its close box.
inline void DismissWindow(QWidget& window)
{
    if (qobject_cast<CMessageBox*>(&window) && !FindControl<QAbstractButton>(&window, int(DialogResult::Cancel))) {
        for (QPushButton* button : window.findChildren<QPushButton*>()) {
            if (button->isDefault()) {
                button->click();
                return;
            }
        }
    }
    window.close();
}

/// Plays the user for modal dialogs, message boxes and pop-up menus while it lives:
///
///     ModalAnswerer user;
///     user.Press(DialogResult::No);
///     CodeThatAsks();
///     EXPECT_EQ(user.Texts(), QStringList{"确实要停止吗?"});
///
/// Answers are used in order, one for each window. A window without an answer fails the test and is
/// closed, so nothing hangs; so does an answer that was never asked for.
class ModalAnswerer {
public:
    ModalAnswerer()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(2);
    }
    explicit ModalAnswerer(DialogResult button) : ModalAnswerer() { Press(button); }
    ~ModalAnswerer()
    {
        // A window opened from a queued call or a timer can come after the code that asked for it returned, the
        // later the busier the machine: give it the time to appear before calling it missing.
        if (!m_answers.empty())
            (void)WaitFor([this] { return m_answers.empty(); }, std::chrono::seconds(5));
        EXPECT_TRUE(m_answers.empty()) << "an expected dialog or menu did not appear";
    }

    /// Hands the next window, which must be a `Window`, to `action`. The action has to close it.
    template <typename Window = QDialog>
    ModalAnswerer& Do(std::function<void(Window&)> action)
    {
        m_answers.push_back([action = std::move(action)](QWidget& window) {
            if (auto* expected = dynamic_cast<Window*>(&window))
                action(*expected);
            else
                Refuse(window);
        });
        return *this;
    }

    ModalAnswerer& Press(DialogResult button)
    {
        return Do<QDialog>([button](QDialog& dialog) {
            if (auto* control = FindControl<QAbstractButton>(&dialog, static_cast<int>(button)))
                control->click();
            else if (button == DialogResult::Ok)
                dialog.accept();
            else if (button == DialogResult::Cancel)
                dialog.reject();
            else
                Refuse(dialog);
        });
    }

    /// Chooses the item of the next menu whose text starts like this; an empty text dismisses the menu.
    ModalAnswerer& Choose(const QString& text)
    {
        return Do<QMenu>([text](QMenu& menu) {
            if (text.isEmpty())
                menu.close();
            else if (!Trigger(menu, text))
                Refuse(menu);
        });
    }

    /// For each window so far: the text of a message box, the items of a menu joined by "|", else the title.
    const QStringList& Texts() const { return m_texts; }

private:
    static bool Trigger(QMenu& menu, const QString& text)
    {
        for (QAction* item : menu.actions()) {
            if (item->isEnabled() && item->text().startsWith(text)) {
                menu.setActiveAction(item);
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                return QApplication::sendEvent(&menu, &enter);
            }
        }
        return false;
    }

    static QString TextOf(const QWidget& window)
    {
        if (const auto* box = qobject_cast<const CMessageBox*>(&window))
            return box->GetText();
        if (!qobject_cast<const QMenu*>(&window))
            return window.windowTitle();
        QStringList items;
        for (const QAction* item : window.actions())
            items << item->text();
        return items.join('|');
    }

    static void Refuse(QWidget& window)
    {
        ADD_FAILURE() << "no fitting answer for: " << TextOf(window).toStdString();
        if (auto* dialog = qobject_cast<QDialog*>(&window))
            dialog->done(QDialog::Rejected);
        else
            window.close();
    }

    void Poll()
    {
        QWidget* window = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!window)
            window = QApplication::activeModalWidget();
        if (!window || m_busy.contains(window))
            return;
        m_busy << window;
        // Queued, so that the timer keeps running when the answer opens a further window.
        QTimer::singleShot(0, &m_timer, [this, shown = QPointer(window)] { Answer(shown); });
    }

    void Answer(const QPointer<QWidget>& window)
    {
        if (window && window->isVisible()) {
            m_texts << TextOf(*window);
            std::function<void(QWidget&)> answer = Refuse;
            if (!m_answers.empty()) {
                answer = std::move(m_answers.front());
                m_answers.pop_front();
            }
            answer(*window);
        }
        m_busy.removeAll(window);
    }

    QTimer m_timer;
    std::deque<std::function<void(QWidget&)>> m_answers;
    QList<QPointer<QWidget>> m_busy;
    QStringList m_texts;
};

} // namespace kav::test
