/*
 * Draws small buttons onto a figure's canvas and turns mouse positions into hover and press states
 * and a posted command. Draw keeps the rectangle it is given, and the mouse handlers test later
 * positions against that rectangle. All three handlers go through Follow, which sets the state and
 * asks for a repaint only on a change. The list holds its buttons by value, finds them by index
 * for changes and drawing, and passes mouse events to all of them.
 */
#include "chart/objects/figure_button.h"

#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"
#include "platform/gui/commands.h"

#include <utility>

namespace kav {

namespace {

/// "宋体" of 12 pixels, thin, for Chinese text.
Font ButtonFont()
{
    constexpr int kThin = 100;
    constexpr std::uint8_t kCharacterPrecision = 2;
    constexpr std::uint8_t kCharacterClipping = 1;
    constexpr std::uint8_t kModernFamily = 0x30;
    // Built on the first call and shared by later ones; each button copies it into m_font, so
    // SetText can replace one button's font alone.
    static const Font font(StoredFont{.height = 12,
                                      .weight = kThin,
                                      .charSet = StoredFont::kChineseCharSet,
                                      .outPrecision = kCharacterPrecision,
                                      .clipPrecision = kCharacterClipping,
                                      .pitchAndFamily = kModernFamily,
                                      .faceName = "宋体"});
    return font;
}

} // namespace

CFigureButton::CFigureButton(QWidget* target, CommandId command, const ButtonLook& look, const QString& text,
                             Color textColor)
{
    Create(target, command, {}, look, text, textColor);
}

bool CFigureButton::Create(QWidget* target, CommandId command, const Rect& rect, const ButtonLook& look,
                           const QString& text, Color textColor, int extra)
{
    // A second call keeps the first target, command and look, even if its arguments differ.
    if (m_created)
        return true;
    m_target = target;
    m_command = command;
    m_rect = rect;
    m_look = look;
    m_text = text;
    m_textColor = textColor;
    m_extra = extra;
    m_font = ButtonFont();
    m_created = true;
    return true;
}

void CFigureButton::Repaint() const
{
    // The QPointer turns null when the widget is destroyed, so a button that outlives its target
    // asks for nothing. The update is only queued, so several changes in a row can end in one
    // paint.
    if (m_target)
        m_target->update(m_rect.ToQRect());
}

bool CFigureButton::SetBitmaps(const ButtonLook& look, std::optional<Color> textColor)
{
    if (!m_created)
        return false;
    m_look = look;
    m_textColor = textColor.value_or(m_textColor);
    Repaint();
    return true;
}

bool CFigureButton::SetText(const QString& text, const std::optional<Font>& font)
{
    if (!m_created)
        return false;
    m_text = text;
    m_font = font.value_or(m_font);
    Repaint();
    return true;
}

void CFigureButton::Draw(CQXDC& dc, const Rect& rect)
{
    if (!m_created || dc.IsPrinting())
        return;
    // Moves the hit area along with the picture: a button that shifts with its figure is hit where
    // it was last drawn.
    m_rect = rect;
    const CanvasState state(dc);
    dc.FillSolidRect(rect, m_state == State::Pressed ? m_look.pressed
                           : m_state == State::Hot   ? m_look.hot
                                                     : m_look.normal);
    dc.FrameRect(rect, m_look.frame);
    dc.SelectFont(m_font);
    dc.SetTextColor(m_textColor);
    dc.SetBkMode(BackgroundMode::Transparent);
    if (!m_text.isEmpty())
        dc.DrawText(m_text, rect, kTextCenter);
}

bool CFigureButton::Follow(QPoint pos, State inside)
{
    if (!m_created)
        return false;
    const bool hit = m_rect.Contains(pos);
    const State state = hit ? inside : State::Normal;
    // The exchange stores the new state and yields the old one. Hot after Hot asks for no repaint;
    // leaving a pressed button goes from Pressed to Normal and asks for one.
    if (std::exchange(m_state, state) != state)
        Repaint();
    return hit;
}

bool CFigureButton::OnLButtonDown(QPoint pos)
{
    return Follow(pos, State::Pressed);
}

bool CFigureButton::OnLButtonUp(QPoint pos)
{
    // A release on the button leaves it Hot, not Normal, because the pointer is still over it.
    if (!Follow(pos, State::Hot))
        return false;
    // Posted, because the command may close the page that owns this button.
    if (m_target)
        PostCommand(m_target, m_command);
    return true;
}

bool CFigureButton::OnMouseMove(QPoint pos)
{
    if (!Follow(pos, State::Hot))
        return false;
    // The cast gives null for a destroyed target or one that is no CQXView; the cursor then stays
    // as it is, but the move still counts as taken.
    if (auto* view = dynamic_cast<CQXView*>(m_target.data()))
        view->SetMouseCursor(Qt::PointingHandCursor);
    return true;
}

bool CFigureButtonList::AddButton(QWidget* target, CommandId command, const ButtonLook& look, const QString& text,
                                  Color textColor)
{
    CFigureButton button;
    if (!button.Create(target, command, {}, look, text, textColor))
        return false;
    m_buttons.push_back(std::move(button));
    return true;
}

CFigureButton* CFigureButtonList::At(int index)
{
    // The pointer leads into the vector, so it holds only until the next AddButton, which may move
    // the buttons elsewhere.
    return index >= 0 && index < Count() ? &m_buttons[index] : nullptr;
}

bool CFigureButtonList::SetButtonBitmaps(int index, const ButtonLook& look, std::optional<Color> textColor)
{
    CFigureButton* button = At(index);
    return button && button->SetBitmaps(look, textColor);
}

bool CFigureButtonList::SetButtonText(int index, const QString& text, const std::optional<Font>& font)
{
    CFigureButton* button = At(index);
    return button && button->SetText(text, font);
}

void CFigureButtonList::DrawAt(int index, CQXDC& dc, const Rect& rect)
{
    if (CFigureButton* button = At(index))
        button->Draw(dc, rect);
}

bool CFigureButtonList::Offer(bool (CFigureButton::*handler)(QPoint), QPoint pos)
{
    bool taken = false;
    // The |= does not stop at the first hit, and it must not: when the pointer goes from button 0
    // to button 1, the same pass sets 0 back to Normal and 1 to Hot.
    for (CFigureButton& button : m_buttons)
        taken |= (button.*handler)(pos);
    return taken;
}

} // namespace kav
