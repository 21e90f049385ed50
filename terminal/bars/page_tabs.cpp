#include "bars/page_tabs.h"

#include "platform/gui/menu_model.h"

#include <QContextMenuEvent>
#include <QScopeGuard>
#include <QScopedValueRollback>

namespace kav {

CTabManagerWnd::FreezeTabs::FreezeTabs()
{
    if (s_instance)
        s_instance->SetBusy(true);
}

CTabManagerWnd::FreezeTabs::~FreezeTabs()
{
    if (s_instance)
        s_instance->SetBusy(false);
}

CTabManagerWnd::CTabManagerWnd(QWidget* parent) : QTabBar(parent)
{
    s_instance = this;
    setFocusPolicy(Qt::NoFocus);
    setDocumentMode(true);
    setDrawBase(false);
    setExpanding(false);
    connect(this, &QTabBar::currentChanged, this, [this](int index) {
        if (!m_changing)
            Activate(index);
    });
    connect(this, &QTabBar::tabCloseRequested, this, &CTabManagerWnd::Close);
}

CTabManagerWnd::~CTabManagerWnd()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void CTabManagerWnd::SetBusy(bool busy)
{
    m_busy = busy;
    // While busy the bar is not drawn; it is drawn once when the work is done.
    setUpdatesEnabled(!busy);
}

auto CTabManagerWnd::BusyWhileChanging()
{
    const bool before = m_busy;
    SetBusy(true);
    return qScopeGuard([this, before] { SetBusy(before); });
}

void CTabManagerWnd::AddPageTab(QWidget* frame, const QString& title, bool reuseTitle)
{
    const auto busy = BusyWhileChanging();
    const QScopedValueRollback changing(m_changing, true);
    const QString text = QString(title).replace('&', "&&");
    int index = frame ? IndexOf(frame) : -1;
    for (int other = 0; index < 0 && other < count(); ++other) {
        if (tabText(other) == text && (reuseTitle || !frame || !FrameAt(other)))
            index = other;
    }
    if (index < 0)
        index = addTab(text);
    setTabText(index, text);
    if (frame && FrameAt(index) != frame) {
        setTabData(index, QVariant::fromValue<QObject*>(frame));
        connect(frame, &QObject::destroyed, this, [this](QObject* gone) { RemoveAt(IndexOf(gone)); });
    }
    UpdateCloseButtons();
}

void CTabManagerWnd::RemovePageTab(QWidget* frame)
{
    RemoveAt(IndexOf(frame));
}

void CTabManagerWnd::SetActivePage(QWidget* frame)
{
    const auto busy = BusyWhileChanging();
    const QScopedValueRollback changing(m_changing, true);
    setCurrentIndex(IndexOf(frame));
}

void CTabManagerWnd::contextMenuEvent(QContextMenuEvent* event)
{
    const int index = tabAt(event->pos());
    if (const QPointer<QWidget> frame = FrameAt(index)) {
        const auto close = [this, frame] { Close(IndexOf(frame)); };
        ShowMenu({{.text = "关闭当前页面", .run = close, .enabled = tabsClosable()}}, this, event->globalPos());
    }
}

void CTabManagerWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton && tabsClosable())
        Close(tabAt(event->pos()));
    else
        QTabBar::mouseReleaseEvent(event);
}

int CTabManagerWnd::IndexOf(const QObject* frame) const
{
    for (int index = 0; frame && index < count(); ++index) {
        if (tabData(index).value<QObject*>() == frame)
            return index;
    }
    return -1;
}

QWidget* CTabManagerWnd::FrameAt(int index) const
{
    return static_cast<QWidget*>(tabData(index).value<QObject*>());
}

void CTabManagerWnd::Activate(int index)
{
    if (QWidget* frame = FrameAt(index))
        emit PageActivated(frame);
    else if (index >= 0)
        emit OpenRequested(tabText(index).replace("&&", "&"));
}

void CTabManagerWnd::Close(int index)
{
    if (QWidget* frame = FrameAt(index))
        emit CloseRequested(frame);
    else
        RemoveAt(index);
}

void CTabManagerWnd::RemoveAt(int index)
{
    const auto busy = BusyWhileChanging();
    const QScopedValueRollback changing(m_changing, true);
    removeTab(index);
    UpdateCloseButtons();
}

void CTabManagerWnd::UpdateCloseButtons()
{
    // The last page cannot be closed.
    setTabsClosable(count() > 1);
}

} // namespace kav
