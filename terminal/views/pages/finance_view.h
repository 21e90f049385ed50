#pragma once

#include "views/export.h"

#include "foundation/finance/finance_data.h"
#include "platform/gui/color.h"
#include "platform/gui/font.h"
#include "platform/owner_token.h"
#include "views/page/cut_page.h"

#include <memory>
#include <optional>
#include <vector>

KAV_VIEWS_BEGIN_EXPORTS
class QScrollBar;

namespace kav {

class CQXGraphicFinanceFigure;
struct FinanceUnitInfo;

/// The page "财务图示": a column of bar figures, one for each of 19 finance items, each drawing the item over the
/// years of one stock. It asks for the stock's finance history itself and keeps the last report of each year.
class CQXGraphicFinanceView : public CViewCutPage {
    Q_OBJECT

public:
    static constexpr int kItemCount = 19;
    static constexpr int kPageStep = 3;

    /// The page exports its picture only.
    void OnExportData() override;
    static constexpr int kScrollBarId = 1001;
    static constexpr int kScrollBarWidth = 16;

    explicit CQXGraphicFinanceView(QWidget* parent = nullptr);
    ~CQXGraphicFinanceView() override;

    void OpenDefaultPage() override {}
    bool OpenStock(PageParam page, const OpenOptions& options = {}) override;
    bool SetPageStock(const StockRecord& stock, quint32 flags = kStockRequestData) override;
    void RequestData() override { RequestFinance(); }
    void OnCommData(const CommEvent& event) override;
    bool RouteKeyToFocusPage(const KeyEvent& key) override;
    /// The keyboard wizard: "03" to "05" act as F3 to F5, a longer text names the stock to show.
    int OnCompileDragData(DragKind kind, const DragDataInfo& data) override;
    void RelayoutAll() override { LayoutFigures(); }
    const StockRecord* GetCurrentStock() const override { return m_stock ? &*m_stock : nullptr; }
    QString GetViewTitle() const override { return m_title.isEmpty() ? QString("财务图示") : m_title; }

    /// Shows the stock and asks for its finance history; `clearEmbedded` ends the embedded mode.
    void SetStock(const StockRecord& stock, bool clearEmbedded);
    /// Drops the records and asks again; false when nothing was sent.
    bool RequestFinance();
    void LayoutFigures();
    /// Moves the first visible item, kept within 0-18.
    void ScrollTo(int first);
    int GetFirstItem() const { return m_firstItem; }
    int GetTitleHeight() const;
    /// What the answers to the page's request carry.
    std::uint32_t GetOwnerValue() const { return m_owner.Value(); }
    std::uint8_t GetRequestId() const { return m_requestId; }
    const std::vector<FinanceRecord>& GetRecords() const { return m_records; }
    const std::vector<std::unique_ptr<CQXGraphicFinanceFigure>>& GetFigures() const { return m_figures; }
    /// Of the records of an answer, the last of each calendar year.
    static std::vector<FinanceRecord> KeepLastOfEachYear(const std::vector<FinanceRecord>& records);
    /// The finance field (1-39) of an item: its name is the field's (`GetFinanceFieldName`), its unit `UnitOfField`.
    struct Item {
        int field;
    };
    static FinanceUnitInfo UnitOfField(int field);

protected:
    void DrawBackground(CQXDC& dc) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void OnContextMenu(QPoint) override {}

private:
    void ClearFigures();
    void CreateFigure();
    void SyncScrollBar();
    /// F2 to F5 belong to the chart page, which comes up with this page's stock and takes the key.
    bool PassKeyToChartPage(const KeyEvent& key);

    int m_rows = 3;
    int m_columns = 1;
    Font m_fixedFont;
    Font m_textFont;
    Color m_codeColor = Color(0x00C0C0);
    Color m_nameColor = Color(0xC0C000);
    int m_firstItem = 0;
    bool m_embedded = false;
    std::vector<std::unique_ptr<CQXGraphicFinanceFigure>> m_figures;
    std::optional<StockRecord> m_stock;
    std::vector<FinanceRecord> m_records;
    QScrollBar* m_scrollBar;
    QString m_title;
    std::uint8_t m_requestId = 0;
    OwnerToken m_owner;
};

/// Gives view id 30649 its class.
void RegisterFinanceView();

} // namespace kav
KAV_VIEWS_END_EXPORTS
