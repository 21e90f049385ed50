#pragma once

#include "column/export.h"

#include "chart/objects/qx_draw_obj.h"
#include "uikit/tabs/tab_right.h"

#include <QPointer>
#include <QWidget>

#include <functional>

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

/// Makes the window of a tab whose panel is a window of a higher folder, such as the web page of 40035, and tells it
/// the stock. The window is a child of the page view.
struct TabWindowFactory {
    std::function<QWidget*(QWidget* parent)> create;
    std::function<void(QWidget* window, const StockRecord& stock)> follow;
    /// The window's requests under the cycle's id, for a window that asks the server.
    std::function<std::vector<QByteArray>(QWidget* window, std::uint8_t requestId)> request = {};
    /// For a window of several pages, such as the two of 40035: shows the page of that index.
    std::function<void(QWidget* window, int page)> showPage = {};
};
void SetTabWindowFactory(RightTab tab, TabWindowFactory factory);
/// Null for a tab without one.
const TabWindowFactory* FindTabWindowFactory(RightTab tab);

/// The panel of such a tab: it lays its window over its rectangle, and hides it with itself.
class CDrawRWindowPanel : public CQXDrawObj {
public:
    CDrawRWindowPanel(RightTab tab, CQXView* view);
    ~CDrawRWindowPanel() override;

    bool MoveRect(const Rect& rect, CQXView* view) override;
    void Show(bool show, CQXView* view = nullptr) override;
    bool OnStockChanged(const StockRecord& stock) override;
    void MakeDataRequest(RequestCycle& cycle) override;
    QWidget* Window() const { return m_window; }

protected:
    /// Where the window lies: the whole rectangle here.
    virtual Rect WindowRect() const { return GetRect(); }
    RightTab Tab() const { return m_tab; }
    void Place();

private:
    RightTab m_tab;
    QPointer<QWidget> m_window;
    bool m_ownsWindow = true;
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
