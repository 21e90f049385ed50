#pragma once

#include "drawbase/view/chart_widget.h"
#include "drawbase/view/main_host.h"
#include "platform/gui/commands.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>

#include <memory>
#include <vector>

namespace kav {

/// A shown chart window with a host of its own. It keeps what its objects ask of the page, and
/// sends input as the window system would.
class TestChartPage : public ChartWidget, public CommandTarget {
public:
    explicit TestChartPage(QSize size = {800, 600})
    {
        SetMainHost(&host);
        host.SetCurrentView(this);
        resize(size);
        show();
        ProcessEvents();
    }
    ~TestChartPage() override { ReleasePanels(); }

    /// Makes a panel, and shows it over the whole page.
    template <typename Panel, typename... Arguments>
    Panel& Open(Arguments&&... arguments)
    {
        return *static_cast<Panel*>(ShowPanel(std::make_unique<Panel>(std::forward<Arguments>(arguments)...)));
    }

    void Press(QPoint pos, Qt::MouseButton button = Qt::LeftButton) { Send(QEvent::MouseButtonPress, pos, button); }
    void Release(QPoint pos, Qt::MouseButton button = Qt::LeftButton) { Send(QEvent::MouseButtonRelease, pos, button); }
    void MoveTo(QPoint pos) { Send(QEvent::MouseMove, pos, Qt::NoButton); }
    void Click(QPoint pos, Qt::MouseButton button = Qt::LeftButton)
    {
        Press(pos, button);
        Release(pos, button);
    }
    void DoubleClick(QPoint pos)
    {
        Click(pos);
        Send(QEvent::MouseButtonDblClick, pos, Qt::LeftButton);
        Release(pos);
    }
    void Drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton)
    {
        Press(from, button);
        MoveTo((from + to) / 2);
        MoveTo(to);
        Release(to, button);
    }
    /// True when the page used the key.
    bool Type(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(this, &event);
        return event.isAccepted();
    }

    /// What is on screen now; see Screenshot.
    QImage Shot(const QString& name = {}) { return Screenshot(*this, name); }
    /// The page as it prints, on white paper of the page's size.
    QImage PaperShot()
    {
        QImage paper(size(), QImage::Format_RGB32);
        paper.fill(Qt::white);
        QPainter painter(&paper);
        PrintPage(painter, Rect::From(paper.rect()));
        painter.end();
        return paper;
    }

    void ShowTip(const DataTipTexts& texts) override { tips.push_back(texts); }
    void ShowMessage(const QString& text) override { messages << text; }
    void TrackPopupMenu(const MenuItems& menu, QPoint) override { menus.push_back(menu); }
    bool ExecuteCommand(CommandId id) override
    {
        commands.push_back(id);
        return true;
    }
    bool UpdateCommand(CommandState&) override { return true; }
    std::vector<CQXBase*> GetLinkedParts() const override { return linkedParts; }
    void OnPanelStock(const StockRecord& stock) override { panelStocks.push_back(stock.stockCode); }

    CWekMainHost host;
    std::vector<CQXBase*> linkedParts;
    std::vector<StockCode> panelStocks;
    std::vector<DataTipTexts> tips;
    QStringList messages;
    std::vector<MenuItems> menus;
    std::vector<CommandId> commands;
    std::vector<HotKeyAction> hotKeyActions;
    int contextMenuRequests = 0;
    /// The keys held with every mouse event that follows.
    Qt::KeyboardModifiers modifiers;

protected:
    void OnContextMenu(QPoint) override { ++contextMenuRequests; }
    bool OnHotKeyAction(HotKeyAction action, const KeyEvent&) override
    {
        hotKeyActions.push_back(action);
        return true;
    }

private:
    void Send(QEvent::Type type, QPoint pos, Qt::MouseButton button)
    {
        m_held.setFlag(button, type != QEvent::MouseButtonRelease);
        QMouseEvent mouse(type, pos, mapToGlobal(pos), button, m_held, modifiers);
        event(&mouse);
    }

    Qt::MouseButtons m_held;
};

/// Registers a panel factory for the life of the object.
class ScopedPanelFactory {
public:
    ScopedPanelFactory(PanelSlot slot, PanelFactory factory)
        : m_slot(slot), m_previous(RegisterPanelFactory(slot, std::move(factory)))
    {}
    ~ScopedPanelFactory() { RegisterPanelFactory(m_slot, std::move(m_previous)); }
    Q_DISABLE_COPY_MOVE(ScopedPanelFactory)

private:
    PanelSlot m_slot;
    PanelFactory m_previous;
};

} // namespace kav
