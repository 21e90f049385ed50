/*
 * Adds system-style scroll info and scroll codes to QScrollBar. The setters turn an inclusive
 * content range and a page into Qt's range, and user actions come back through OnAction as the
 * scrolled signal. The content maximum and page are kept separately, because Qt's own range is
 * shorter by the page.
 */
#include "uikit/scroll/notify_scroll_bar.h"

#include <QMouseEvent>

#include <algorithm>

namespace kav {

CNotifyScrollBar::CNotifyScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent)
{
    setContextMenuPolicy(Qt::PreventContextMenu);
    SetScrollInfo({});
    connect(this, &QScrollBar::actionTriggered, this, &CNotifyScrollBar::OnAction);
}

void CNotifyScrollBar::SetScrollInfo(const ScrollInfo& info)
{
    m_page = std::max(info.page, 0);
    m_contentMaximum = info.maximum;
    setPageStep(std::max(m_page, 1));
    // Content 0 to 99 with page 10 gives the range 0 to 90, so the last position shows 90 to 99.
    // Page 0 counts as step 1 and leaves 0 to 99. Content shorter than a page leaves nothing to
    // scroll.
    setRange(info.minimum, std::max(info.minimum, info.maximum - pageStep() + 1));
    setValue(info.position);
}

ScrollInfo CNotifyScrollBar::GetScrollInfo() const
{
    // The slider position, unlike the value, already has the new place while an action is being
    // handled.
    return {minimum(), m_contentMaximum, m_page, sliderPosition()};
}

void CNotifyScrollBar::SetScrollRange(int minimum, int maximum)
{
    SetScrollInfo({minimum, maximum, m_page, value()});
}

int CNotifyScrollBar::SetScrollPos(int position)
{
    const int previous = value();
    setValue(position);
    return previous;
}

bool CNotifyScrollBar::ShowScrollBar(bool show)
{
    setVisible(show);
    return true;
}

bool CNotifyScrollBar::EnableScrollBar(int arrowFlags)
{
    constexpr int kBothArrowsOff = 3;
    // Flag 1 or 2 alone leaves the bar enabled; only both bits together disable it.
    setEnabled((arrowFlags & kBothArrowsOff) != kBothArrowsOff);
    return true;
}

void CNotifyScrollBar::OnTrackEnd(Qt::KeyboardModifiers /*keys*/, QPoint /*point*/) {}

void CNotifyScrollBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_press.emplace(event->modifiers(), event->position().toPoint());
    QScrollBar::mousePressEvent(event);
}

void CNotifyScrollBar::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class ends its drag or repeat first, so OnTrackEnd sees the bar at rest.
    QScrollBar::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && m_press) {
        // Emptied before the call, so one press leads to one OnTrackEnd.
        const auto [keys, point] = *std::exchange(m_press, std::nullopt);
        OnTrackEnd(keys, point);
    }
}

// Runs after the slider position has moved but before the value follows, which is why a receiver
// can still put the bar elsewhere. Actions missing from the table are passed over.
void CNotifyScrollBar::OnAction(int action)
{
    static constexpr std::pair<SliderAction, ScrollCode> kCodes[] = {
        {SliderSingleStepSub, ScrollCode::LineUp}, {SliderSingleStepAdd, ScrollCode::LineDown},
        {SliderPageStepSub, ScrollCode::PageUp},   {SliderPageStepAdd, ScrollCode::PageDown},
        {SliderMove, ScrollCode::ThumbTrack},      {SliderToMinimum, ScrollCode::Top},
        {SliderToMaximum, ScrollCode::Bottom},
    };
    for (const auto& [known, code] : kCodes) {
        if (known == action)
            emit scrolled(code, sliderPosition());
    }
}

} // namespace kav
