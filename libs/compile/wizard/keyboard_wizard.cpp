/*
 * Floats a small frame over the owner's window, searches as the user types and sends the entry
 * picked to a receiver found from the owner. Setting the text runs ShowChoices, which keeps the
 * results in m_choices in the same order as the list's rows, so that Choose can go from the
 * current row back to its result. The edit keeps the focus throughout, and eventFilter takes the
 * list's keys, Enter and Esc out of its input. A choice, Esc, emptied text and lost focus all end
 * in Dismiss.
 */
#include "libs/compile/wizard/keyboard_wizard.h"

#include "formula/language/host_tables.h"
#include "formula/records/channels.h"
#include "libs/compile/windows/owner.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

namespace kav {
namespace {

constexpr int kWidthInLines = 16;
constexpr int kHeightInLines = 18;

} // namespace

KeyboardWizard* KeyboardWizard::Open(QWidget* owner, const QString& typed, const QRect& screenArea)
{
    // No text at all is a window's button asking for the wizard: it opens empty and waits for the first key.
    if (!owner || (!typed.isEmpty() && !typed[0].isLetterOrNumber()))
        return nullptr;
    // Must come before the text is set, since ShowChoices searches the lists that this collects.
    GetWizardSearch().Refresh();
    auto* wizard = new KeyboardWizard(owner);
    const QWidget* window = owner->window();
    const QPoint corner = screenArea.isNull() ? owner->mapTo(window, owner->rect().bottomRight())
                                              : window->mapFromGlobal(screenArea.bottomRight());
    // In a window 800 wide, a corner at x = 900 puts a wizard 300 wide at min(900, 800) - 300 =
    // 500. The 0 keeps the left and top edges in view when the window is smaller than the wizard.
    wizard->move(std::max(std::min(corner.x(), window->width()) - wizard->width(), 0),
                 std::max(std::min(corner.y(), window->height()) - wizard->height(), 0));
    wizard->show();
    wizard->m_edit->setFocus();
    // An empty text is no change for the new edit, so textChanged is not sent and the wizard stays
    // open, although ShowChoices dismisses it on empty text.
    wizard->m_edit->setText(typed);
    return wizard;
}

KeyboardWizard::KeyboardWizard(QWidget* owner)
    : QFrame(owner->window()), m_owner(owner), m_previousFocus(owner->window()->focusWidget()),
      m_edit(new QLineEdit(this)), m_list(new QTreeWidget(this))
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAutoFillBackground(true);
    resize(QSize(kWidthInLines, kHeightInLines) * fontMetrics().height());

    m_list->setColumnCount(2);
    m_list->setColumnWidth(0, fontMetrics().horizontalAdvance("00000000000"));
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    // A click on a row must not take the focus from the edit, because its FocusOut would dismiss
    // the wizard before the click counts as a choice.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setFocusProxy(m_edit);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    layout->addWidget(new QLabel("键盘精灵", this));
    layout->addWidget(m_edit);
    layout->addWidget(m_list);

    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textChanged, this, &KeyboardWizard::ShowChoices);
    connect(m_list, &QTreeWidget::itemClicked, this, &KeyboardWizard::Choose);
}

bool KeyboardWizard::eventFilter(QObject* watched, QEvent* event)
{
    // A popup, such as the edit's own context menu, takes the focus only for a while and must not
    // close the wizard.
    if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        Dismiss();
    if (event->type() != QEvent::KeyPress)
        return false;
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    // The cast is needed because event() is public in QObject but protected in the list's class.
    case Qt::Key_PageDown: static_cast<QObject*>(m_list)->event(event); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: Choose(); break;
    case Qt::Key_Escape: Dismiss(); break;
    default: return false;
    }
    event->accept();
    return true;
}

void KeyboardWizard::ShowChoices()
{
    if (m_edit->text().isEmpty())
        return Dismiss();
    m_choices = GetWizardSearch().Find(m_edit->text().trimmed());
    QList<QTreeWidgetItem*> items;
    for (const WizardChoice& choice : m_choices)
        items.append(new QTreeWidgetItem({choice.key, choice.title}));
    m_list->clear();
    m_list->addTopLevelItems(items);
    // Without results value(0) is null, so no row is current and Choose returns without closing
    // the wizard.
    m_list->setCurrentItem(items.value(0));
}

void KeyboardWizard::Choose()
{
    const int row = m_list->currentIndex().row();
    if (row < 0)
        return;
    // The choice is copied and the receiver found before Dismiss; the sending below works on these
    // locals alone.
    const WizardChoice choice = m_choices[row];
    QWidget* receiver = FindReceiver<DragDataReceiver>(m_owner);
    Dismiss();
    if (choice.kind != DragKind::Formula)
        SendDragData(receiver, choice.kind, choice.data);
    else if (const CExpression* formula = GetHostTables().FindFormula(FormulaKind::Tech, choice.data.text))
        SendDragFormula(receiver, *formula);
}

void KeyboardWizard::Dismiss()
{
    // Comes first, since moving the focus or hiding the edit would send it a FocusOut and enter
    // Dismiss again.
    m_edit->removeEventFilter(this);
    // The focus goes back only if the edit still has it; a widget that the user has just clicked
    // keeps it.
    if (m_previousFocus && window()->focusWidget() == m_edit)
        m_previousFocus->setFocus();
    hide();
    // Deletion has to wait, as this runs inside events and signals of the wizard's own children.
    deleteLater();
}

} // namespace kav
