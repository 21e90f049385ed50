#pragma once

#include "foundation/records/stock_record.h"

#include <QWidget>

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
    const StockCode& GetStock() const { return m_stock; }
    /// The page's address for the stock; empty while the settings name none.
    static QString BuildAddress(const StockCode& stock);
    CQXIEView* GetWebView() const { return m_web; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Load();

    StockCode m_stock;
    QString m_loaded;
    CQXIEView* m_web;
    QLabel* m_notice;
};

} // namespace kav
