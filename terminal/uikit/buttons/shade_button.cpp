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
    explicit ShadeSkin(QPushButton* button) : QObject(button), m_button(button)
    {
        setObjectName(kSkinName);
        button->setMouseTracking(true);
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Paint: Paint(); return true;
        case QEvent::MouseMove:
            ShowDataTipAt({}, {}, {}, TipFlag::DialogTip, m_button);
            SetHover(static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton);
            break;
        case QEvent::Enter: SetHover(true); break;
        case QEvent::Leave:
        case QEvent::Hide:
        case QEvent::MouseButtonPress: SetHover(false); break;
        default: break;
        }
        return false;
    }

private:
    void SetHover(bool hover)
    {
        if (std::exchange(m_hover, hover) != hover)
            m_button->update();
    }

    Color FaceColor() const
    {
        const GlobalGdiSet& gdi = GetGdiSet();
        if (!m_button->isEnabled() || m_button->isDown())
            return gdi.face;
        if (m_button->hasFocus())
            return gdi.tipBackground;
        return m_hover ? gdi.window : gdi.face;
    }

    void Paint() const
    {
        const GlobalGdiSet& gdi = GetGdiSet();
        Canvas dc(m_button);
        const Rect area = Rect::From(m_button->rect());
        dc.FillSolidRect(area, FaceColor());
        dc.FrameRect(area, kBlack);

        QPainter& painter = dc.Painter();
        painter.setFont(m_button->font());
        painter.setPen((m_button->isEnabled() ? gdi.buttonText : gdi.greyText).ToQColor());
        painter.drawText(m_button->rect(), Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic,
                         m_button->text());
    }

    QPushButton* m_button;
    bool m_hover = false;
};

} // namespace

CWekShadeButton::CWekShadeButton(const QString& text, QWidget* parent, int controlId) : QPushButton(text, parent)
{
    SetControlId(this, controlId);
    new ShadeSkin(this);
}

void ControlSkinner::SkinChildren(QWidget* window)
{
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
    auto* button = static_cast<QPushButton*>(control);
    if (button->isFlat() || button->isCheckable() || button->menu() ||
        (button->text().isEmpty() && !button->icon().isNull()))
        return false;
    new ShadeSkin(button);
    return true;
}

void ControlSkinner::RestoreChildren(QWidget* window)
{
    if (!window)
        return;
    // The kit's own shade buttons keep their skin: it is their look, not one lent to them.
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->metaObject() == &QPushButton::staticMetaObject) {
            delete button->findChild<QObject*>(kSkinName, Qt::FindDirectChildrenOnly);
            button->update();
        }
    }
}

bool ControlSkinner::IsSkinned(const QWidget* control)
{
    return control && control->findChild<QObject*>(kSkinName, Qt::FindDirectChildrenOnly);
}

} // namespace kav
