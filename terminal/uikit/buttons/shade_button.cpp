/*
 * Gives push buttons a flat framed look from outside: a helper object, made a child of the button,
 * filters its events, paints it and tracks hover and press. The shade button attaches a helper to
 * itself, while the skinner walks a window and attaches one to each plain button it accepts. The
 * helper's object name marks a button as skinned, and deleting the helper undoes the skin.
 */
#include "uikit/buttons/shade_button.h"

#include "platform/gui/canvas.h"
#include "uikit/support/control_id.h"
#include "uikit/support/gdi_set.h"
#include "uikit/tips/data_tip.h"

#include <QDialog>
#include <QMouseEvent>
#include <QPainter>

namespace kav {
namespace {

constexpr char kSkinName[] = "shadeSkin";

/// Paints and watches the button that owns it.
class ShadeSkin : public QObject {
public:
    explicit ShadeSkin(QPushButton* button) : QObject(button), m_button(button), m_textColor(GetGdiSet().buttonText)
    {
        // The skinner finds the helper by this name, both to refuse a second one and to remove it.
        setObjectName(kSkinName);
        // Without tracking, Qt sends move events only while a mouse button is held, and neither
        // the hover look nor the tip would appear.
        button->setMouseTracking(true);
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        // Returning true keeps the event from the button, which would otherwise paint its own
        // look. The other events go on to it, so clicking works as usual.
        case QEvent::Paint: Paint(); return true;
        case QEvent::MouseMove: {
            const auto* move = static_cast<QMouseEvent*>(event);
            ShowDataTipAt(m_button->mapToGlobal(move->position().toPoint()), {}, {}, TipFlag::DialogTip, m_button);
            // While the mouse holds the button, its pushed look follows the cursor on its own.
            if (!(m_pressed && (move->buttons() & Qt::LeftButton)))
                SetHover(true);
            break;
        }
        case QEvent::MouseButtonPress:
        // Qt reports the second press of a quick pair as a double click, so it has to count as a
        // press.
        case QEvent::MouseButtonDblClick: OnPress(*static_cast<QMouseEvent*>(event)); break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                m_pressed = false;
                m_button->update();
            }
            break;
        case QEvent::FocusOut:
            m_pressed = false;
            m_button->update();
            break;
        case QEvent::Leave:
        case QEvent::Hide: SetHover(false); break;
        default: break;
        }
        return false;
    }

private:
    void OnPress(const QMouseEvent& press)
    {
        if (press.button() != Qt::LeftButton)
            return;
        SetHover(false);
        m_pressed = true;
        // A press made up by the program, without buttons or keys at (0, 0), also reaches the dialog as a click.
        if (press.buttons() == Qt::NoButton && press.modifiers() == Qt::NoModifier &&
            press.position().toPoint() == QPoint(0, 0) && m_button->parentWidget())
            emit m_button->clicked(false);
    }

    void SetHover(bool hover)
    {
        // Moves arrive in quick succession; comparing with the old value repaints only on a
        // change.
        if (std::exchange(m_hover, hover) != hover)
            m_button->update();
    }

    void Paint() const
    {
        const GlobalGdiSet& gdi = GetGdiSet();
        Canvas dc(m_button);
        QPainter& painter = dc.Painter();
        const Rect area = Rect::From(m_button->rect());
        if (!m_button->isEnabled()) {
            CWekShadeButton::DrawBackground(&painter, area, 0, m_pressed);
        } else {
            CWekShadeButton::DrawBackground(&painter, area, !m_button->isDown() && m_hover ? 1 : 0, m_pressed);
            // The focus colour is painted over the hover or face colour and so wins. While the
            // mouse holds the button this pass fills nothing and the colour below stays.
            if (m_button->hasFocus())
                CWekShadeButton::DrawBackground(&painter, area, 2, m_pressed);
        }
        painter.setFont(m_button->font());
        painter.setPen((m_button->isEnabled() ? m_textColor : gdi.greyText).ToQColor());
        painter.drawText(m_button->rect(), Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic,
                         m_button->text());
    }

    QPushButton* m_button;
    Color m_textColor; ///< of an enabled caption, as the desktop had it when the button was skinned
    bool m_hover = false;
    bool m_pressed = false; ///< the left button went down on it and has not come up
};

} // namespace

CWekShadeButton::CWekShadeButton(const QString& text, QWidget* parent, int controlId) : QPushButton(text, parent)
{
    SetControlId(this, controlId);
    SubclassOwnerDraw(this);
}

bool CWekShadeButton::SubclassOwnerDraw(QPushButton* button)
{
    if (!button || ControlSkinner::IsSkinned(button))
        return false;
    // The button owns the helper as its parent, so the pointer need not be stored and both go
    // together.
    new ShadeSkin(button);
    return true;
}

int CWekShadeButton::DrawBackground(QPainter* painter, const Rect& area, int state, bool pressed)
{
    if (!painter)
        return 0;
    const GlobalGdiSet& gdi = GetGdiSet();
    const QRect box = area.ToQRect();
    switch (state) {
    case 0: painter->fillRect(box, gdi.face.ToQColor()); break;
    case 1: painter->fillRect(box, gdi.window.ToQColor()); break;
    case 2:
        if (!pressed)
            painter->fillRect(box, gdi.tipBackground.ToQColor());
        break;
    default: break;
    }
    painter->save();
    painter->setPen(Qt::black);
    painter->setBrush(Qt::NoBrush);
    // A one-pixel pen draws a rectangle one pixel larger than its size: for an 80 x 24 box, 79 x
    // 23 is passed so that the frame stays inside.
    painter->drawRect(box.adjusted(0, 0, -1, -1));
    painter->restore();
    return 1;
}

void ControlSkinner::SkinChildren(QWidget* window)
{
    // Goes down one level at a time, so a nested dialog or window is skipped with everything in
    // it. A widget that was not skinned, such as a group box, is searched in turn.
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && !qobject_cast<QDialog*>(child) && !SkinControl(child))
            SkinChildren(child);
    }
}

bool ControlSkinner::SkinControl(QWidget* control)
{
    // A subclass draws itself, and a picture, a menu arrow or a latched state would be lost.
    if (!control || control->metaObject() != &QPushButton::staticMetaObject || IsSkinned(control))
        return false;
    // The cast needs no check, as the class was compared exactly above.
    auto* button = static_cast<QPushButton*>(control);
    if (button->isFlat() || button->isCheckable() || button->menu() ||
        (button->text().isEmpty() && !button->icon().isNull()))
        return false;
    return CWekShadeButton::SubclassOwnerDraw(button);
}

void ControlSkinner::RestoreChildren(QWidget* window)
{
    if (!window)
        return;
    // The kit's own shade buttons keep their skin: it is their look, not one lent to them.
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->metaObject() == &QPushButton::staticMetaObject) {
            // Destroying an event filter also takes it off the button, which then paints itself
            // again. For an unskinned button the search gives null, and deleting null does
            // nothing.
            delete button->findChild<QObject*>(kSkinName, Qt::FindDirectChildrenOnly);
            button->update();
        }
    }
}

bool ControlSkinner::IsSkinned(const QWidget* control)
{
    // Only direct children count, so a skinned button inside a container does not make the
    // container look skinned.
    return control && control->findChild<QObject*>(kSkinName, Qt::FindDirectChildrenOnly);
}

} // namespace kav
