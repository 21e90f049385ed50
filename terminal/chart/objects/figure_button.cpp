#include "chart/objects/figure_button.h"

#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"
#include "platform/gui/commands.h"

#include <utility>

namespace kav {

CFigureButton::CFigureButton(QWidget* target, CommandId command, const ButtonLook& look, const QString& text,
                             Color textColor)
    : m_target(target), m_command(command), m_look(look), m_text(text), m_textColor(textColor)
{}

void CFigureButton::Repaint() const
{
    if (m_target)
        m_target->update(m_rect.ToQRect());
}

void CFigureButton::SetBitmaps(const ButtonLook& look, std::optional<Color> textColor)
{
    m_look = look;
    m_textColor = textColor.value_or(m_textColor);
    Repaint();
}

void CFigureButton::SetText(const QString& text, const std::optional<Font>& font)
{
    m_text = text;
    m_font = font.value_or(m_font);
    Repaint();
}

void CFigureButton::Draw(CQXDC& dc, const Rect& rect)
{
    if (dc.IsPrinting())
        return;
    m_rect = rect;
    const CanvasState state(dc);
    dc.FillSolidRect(rect, m_state == State::Pressed ? m_look.pressed
                           : m_state == State::Hot   ? m_look.hot
                                                     : m_look.normal);
    dc.FrameRect(rect, m_look.frame);
    dc.SelectFont(m_font);
    dc.SetTextColor(m_textColor);
    dc.SetBkMode(BackgroundMode::Transparent);
    dc.DrawText(m_text, rect, kTextCenter);
}

bool CFigureButton::Follow(QPoint pos, State inside)
{
    const bool hit = m_rect.Contains(pos);
    const State state = hit ? inside : State::Normal;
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
    if (auto* view = dynamic_cast<CQXView*>(m_target.data()))
        view->SetMouseCursor(Qt::PointingHandCursor);
    return true;
}

void CFigureButtonList::AddButton(QWidget* target, CommandId command, const ButtonLook& look, const QString& text,
                                  Color textColor)
{
    m_buttons.emplace_back(target, command, look, text, textColor);
}

CFigureButton* CFigureButtonList::At(int index)
{
    return index >= 0 && index < Count() ? &m_buttons[index] : nullptr;
}

bool CFigureButtonList::SetButtonBitmaps(int index, const ButtonLook& look, std::optional<Color> textColor)
{
    CFigureButton* button = At(index);
    if (button)
        button->SetBitmaps(look, textColor);
    return button != nullptr;
}

bool CFigureButtonList::SetButtonText(int index, const QString& text, const std::optional<Font>& font)
{
    CFigureButton* button = At(index);
    if (button)
        button->SetText(text, font);
    return button != nullptr;
}

void CFigureButtonList::DrawAt(int index, CQXDC& dc, const Rect& rect)
{
    if (CFigureButton* button = At(index))
        button->Draw(dc, rect);
}

bool CFigureButtonList::Offer(bool (CFigureButton::*handler)(QPoint), QPoint pos)
{
    bool taken = false;
    for (CFigureButton& button : m_buttons)
        taken |= (button.*handler)(pos);
    return taken;
}

} // namespace kav
