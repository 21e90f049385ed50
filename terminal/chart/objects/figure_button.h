#pragma once

#include "chart/export.h"

#include "platform/gui/color.h"
#include "platform/gui/font.h"
#include "platform/gui/menu_model.h"
#include "platform/gui/rect.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

class CQXDC;

/// The faces of a figure button in its three states.
struct ButtonLook {
    Color normal;
    Color hot;
    Color pressed;
    Color frame;
};

/// For white text, and for the black text of a button whose function is switched on.
inline constexpr ButtonLook kDarkButton{Rgb(48, 50, 56), Rgb(72, 76, 86), Rgb(30, 31, 34), Rgb(90, 93, 102)};
inline constexpr ButtonLook kLitButton{Rgb(214, 168, 60), Rgb(236, 192, 88), Rgb(180, 136, 40), Rgb(120, 90, 24)};
inline constexpr QSize kFigureButtonSize{60, 18};

/// A small button that is no window: its owner draws it, from DrawOverlay, and passes it the mouse.
/// It takes no event before it has been drawn.
class CFigureButton {
public:
    enum class State { Normal = 1, Hot = 2, Pressed = 3 };

    /// Not created yet: it draws nothing and takes no event.
    CFigureButton() = default;
    /// Created at once.
    CFigureButton(QWidget* target, CommandId command, const ButtonLook& look, const QString& text, Color textColor);

    /// A click sends `command` along the command route that starts at `target`; `extra` is kept for the owner.
    /// A button is created once: later calls change nothing and answer true.
    bool Create(QWidget* target, CommandId command, const Rect& rect, const ButtonLook& look, const QString& text,
                Color textColor, int extra = 0);
    bool IsCreated() const { return m_created; }

    /// Without a colour the text keeps its own. False for a button not created.
    bool SetBitmaps(const ButtonLook& look, std::optional<Color> textColor);
    bool SetText(const QString& text, const std::optional<Font>& font);
    void Draw(CQXDC& dc, const Rect& rect);
    State GetState() const { return m_state; }

    // Each answers whether the point is on the button.
    bool OnLButtonDown(QPoint pos);
    /// Sends the command wherever the press was.
    bool OnLButtonUp(QPoint pos);
    bool OnMouseMove(QPoint pos);

private:
    bool Follow(QPoint pos, State inside);
    void Repaint() const;

    bool m_created = false;
    QPointer<QWidget> m_target;
    CommandId m_command = 0;
    ButtonLook m_look = {};
    QString m_text;
    Color m_textColor = {};
    Font m_font;
    Rect m_rect;
    int m_extra = 0;
    State m_state = State::Normal;
};

/// The buttons of one drawing object. An index without a button is ignored.
class CFigureButtonList {
public:
    /// True when the new button was created and appended.
    bool AddButton(QWidget* target, CommandId command, const ButtonLook& look, const QString& text, Color textColor);
    int Count() const { return static_cast<int>(m_buttons.size()); }
    CFigureButton* At(int index);

    bool SetButtonBitmaps(int index, const ButtonLook& look, std::optional<Color> textColor = std::nullopt);
    bool SetButtonText(int index, const QString& text, const std::optional<Font>& font = std::nullopt);
    void DrawAt(int index, CQXDC& dc, const Rect& rect);

    // Every button gets the event; true when at least one took it.
    bool OnLButtonDown(QPoint pos) { return Offer(&CFigureButton::OnLButtonDown, pos); }
    bool OnLButtonUp(QPoint pos) { return Offer(&CFigureButton::OnLButtonUp, pos); }
    bool OnMouseMove(QPoint pos) { return Offer(&CFigureButton::OnMouseMove, pos); }

private:
    bool Offer(bool (CFigureButton::*handler)(QPoint), QPoint pos);

    std::vector<CFigureButton> m_buttons;
};

} // namespace kav
KAV_CHART_END_EXPORTS
