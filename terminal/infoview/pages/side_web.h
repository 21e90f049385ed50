#pragma once

#include "infoview/export.h"

#include "foundation/records/stock_record.h"

#include <QWidget>

KAV_INFOVIEW_BEGIN_EXPORTS
class QLabel;

namespace kav {

class CQXIEView;

/// The web page of the right-hand column's tab "互动": the page of the address in the settings, for the stock that the
/// column shows. It keeps its stock, and loads the page only while it is shown.
class CSideWebView : public QWidget {
    Q_OBJECT

public:
    explicit CSideWebView(QWidget* parent = nullptr);

    void ChangeStock(const StockRecord& stock);
    /// The service's page "我的首页" (0) or "高手排名" (1) in place of the stock's page; other numbers do nothing.
    void ShowSitePage(int page);
    /// That page's address below the service; empty while no service is set.
    static QString BuildSiteAddress(int page);
    const StockCode& GetStock() const { return m_stock; }
    /// The page's address for the stock; empty while the settings name none.
    static QString BuildAddress(const StockCode& stock);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Load();

    StockCode m_stock;
    int m_sitePage = -1; ///< -1: the stock's page
    QString m_loaded;
    CQXIEView* m_web;
    QLabel* m_notice;
};

} // namespace kav
KAV_INFOVIEW_END_EXPORTS
