#pragma once

#include "dialogs/export.h"

#include "formula/records/channels.h"
#include "foundation/records/stock_record.h"
#include "uikit/dialogs/base_dialog.h"

#include <QPointer>

KAV_DIALOGS_BEGIN_EXPORTS
class QLineEdit;

namespace kav {

class CGridMassData;

/// "大单": the big trades of the market of a stock, with the band of their size under the list. One for the
/// program, modeless.
class CDlgMassData : public CWekBaseDialog, public DragDataReceiver {
    Q_OBJECT

public:
    CDlgMassData(const StockRecord& stock, QWidget* parent = nullptr);
    ~CDlgMassData() override;

    /// Asks for the list of the stock's market, when that is another than the one shown (or `always`).
    void SetStock(const StockRecord& stock, bool always = false);
    /// "应用(&A)": a new band for the list; an invalid one is said so and the edits show the band again.
    void ApplyBand();

    CGridMassData& Grid() const { return *m_grid; }
    QLineEdit& LowerEdit() const { return *m_lower; }
    QLineEdit& UpperEdit() const { return *m_upper; }

    /// Enter on the list: its chosen stock goes to the page, with the listed stocks as the page's to step through.
    bool OpenChosenStock();
    /// A stock opened in the list goes to the page that opened the dialog.
    int OnCompileDragData(DragKind kind, const DragDataInfo& data) override;

protected:
    void OnInitDialog() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Request(int mode);
    void ShowBand();

    StockRecord m_stock;
    QPointer<QWidget> m_page;
    CGridMassData* m_grid;
    QLineEdit* m_lower;
    QLineEdit* m_upper;
};

/// The program's big-order list over `parent`, made on first use, for the stock.
CDlgMassData* ShowMassData(QWidget* parent, const StockRecord& stock);

} // namespace kav
KAV_DIALOGS_END_EXPORTS
