#include "bars/frames/tab_bar.h"

namespace kav {

CTabBar::CTabBar(QWidget* frame, int id, QTabBar::Shape shape) : QTabBar(frame), m_id(id)
{
    setShape(shape);
    setDrawBase(false);
    setExpanding(false);
    setAutoFillBackground(true);
    connect(this, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0)
            emit TabCommand(tabData(index).toInt());
    });
}

void CTabBar::AddTab(int command, const QString& text)
{
    // The first tab becomes current as it is added; its command goes out only once the bar has all its tabs.
    const QSignalBlocker quiet(this);
    setTabData(addTab(text), command);
}

void CTabBar::SetBackgroundColor(const QColor& color)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Window, color);
    // The tabs' texts stay readable on a dark bar.
    const QColor text = color.lightness() < 128 ? QColor(0xC8, 0xC8, 0xC8) : QColor(Qt::black);
    colours.setColor(QPalette::WindowText, text);
    colours.setColor(QPalette::ButtonText, text);
    setPalette(colours);
}

int CTabBar::GetCurrentTab() const
{
    return currentIndex() < 0 ? 0 : tabData(currentIndex()).toInt();
}

bool CTabBar::SelectTab(int command)
{
    for (int index = 0; index < count(); ++index) {
        if (tabData(index).toInt() == command) {
            setCurrentIndex(index);
            return true;
        }
    }
    return false;
}

} // namespace kav
