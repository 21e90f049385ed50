#include "comm/dispatch/init_progress.h"

#include <algorithm>

namespace kav {

void InitProgress::Show(const QString& text)
{
    if (!std::exchange(m_shown, true))
        emit Opened();
    emit TextChanged(text);
}

void InitProgress::SetText(const QString& text)
{
    if (m_shown)
        emit TextChanged(text);
}

void InitProgress::SetPos(double fraction)
{
    if (m_shown)
        emit Moved(std::clamp(fraction, 0.0, 1.0));
}

void InitProgress::Close()
{
    if (std::exchange(m_shown, false))
        emit Closed();
}

} // namespace kav
