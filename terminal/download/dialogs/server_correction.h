#pragma once

#include "download/export.h"

#include "download/dialogs/data_download.h"
#include "foundation/records/stock_record.h"

#include <array>

KAV_DOWNLOAD_BEGIN_EXPORTS
class QLineEdit;

namespace kav {

/// The number at the start of a text, as a user types it: "10.5元" is 10.5; a text without one is 0.
double LeadingNumber(const QString& text);
/// The edits' number times the price unit, rounded to the nearest unit: 8.03 at 1000 is 8030.
std::int32_t PriceToUnits(double price, int priceUnit);

/// "修改服务器数据": one day bar of one stock, which its download dialog sends to the server to replace the stored one.
class CUpdatePanHouData : public CWekBaseDialog, public DragDataReceiver {
    Q_OBJECT

public:
    CUpdatePanHouData(CDataDownload* download, DownloadKind kind);

    /// The bar as the edits give it, with the chosen stock's price unit.
    KLineRecord BarOfEdits() const;
    bool HasStock() const { return m_hasStock; }
    void ChooseStock(const StockRecord& record);
    /// Date, open, high, low, close, volume, amount.
    const std::array<QLineEdit*, 7>& Edits() const { return m_edits; }
    /// "修改到服务器".
    void Send();

    int OnCompileDragData(DragKind kind, const DragDataInfo& data) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OnOK() override {}

private:
    QPointer<CDataDownload> m_download;
    DownloadKind m_kind;
    StockRecord m_stock{};
    bool m_hasStock = false;
    QLineEdit* m_code;
    std::array<QLineEdit*, 7> m_edits{};
};

} // namespace kav
KAV_DOWNLOAD_END_EXPORTS
