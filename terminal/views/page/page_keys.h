#pragma once

#include "views/export.h"

#include "drawbase/hotkeys/hot_key_target.h"
#include "foundation/pages/drag_data.h"

KAV_VIEWS_BEGIN_EXPORTS
class QWidget;

namespace kav {

class CViewCutPage;
struct StockRecord;

/// What the keys of a page and the choices of the keyboard wizard do. Each answers whether it acted.
class PageKeys {
public:
    explicit PageKeys(CViewCutPage& page) : m_page(page) {}

    /// The user's hot keys, then the key table, then the chart.
    bool Route(const KeyEvent& key);
    bool RunAction(HotKeyAction action);
    /// A stock, or a number that stands for a page or a function key.
    bool OnKeyRecord(const DragDataInfo& record);
    /// Lays the stock over the chart, as a stock chosen with Ctrl held is; false on a page without such a chart.
    bool OverlayStock(const StockRecord& stock);
    /// "D1", "M5", "S10" and the like.
    bool OnPeriodText(const QString& text);

private:
    bool RunKeyTable(const KeyEvent& key);
    bool StepIndexView(bool forward);
    bool SwitchHongKongChart();
    bool OnQuickNumber(const QString& text);
    bool OnInformationStock(const StockRecord& stock);

    CViewCutPage& m_page;
};

/// The one small window that floats over all pages with a stock's quote. Esc on a chart of a past day hides it.
QWidget* SetFloatingStockWindow(QWidget* window);
QWidget* GetFloatingStockWindow();

/// The record's stock, else the one that its text names by code, initials or name; null when there is none.
const StockRecord* FindTypedStock(const DragDataInfo& record);

} // namespace kav
KAV_VIEWS_END_EXPORTS
