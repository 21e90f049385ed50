#pragma once

#include "download/export.h"

#include "formula/records/channels.h"
#include "foundation/finance/ex_rights.h"
#include "foundation/records/stock_record.h"
#include "uikit/dialogs/base_dialog.h"

KAV_DOWNLOAD_BEGIN_EXPORTS
class QDateEdit;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace kav {

/// The text of a value of the list: three decimals without trailing zeros.
QString FormatExRightsValue(double value);

/// "除权数据": one record, with its values per ten shares as the user types them.
class CExRightEditDlg : public CWekBaseDialog {
    Q_OBJECT

public:
    enum class Mode { New = 1, Change = 2 };
    CExRightEditDlg(QWidget* parent, Mode mode, const ExRightsRecord& record);

    const ExRightsRecord& Record() const { return m_record; }
    QDateEdit* DatePicker() const { return m_date; }
    /// 送股, 配股, 配股价, 红利.
    QLineEdit* Bonus() const { return m_bonus; }
    QLineEdit* Price() const { return m_price; }
    QLineEdit* Dividend() const { return m_dividend; }

protected:
    void OnOK() override;

private:
    Mode m_mode;
    ExRightsRecord m_record;
    QDateEdit* m_date;
    QLineEdit* m_bonus;
    QLineEdit* m_rights;
    QLineEdit* m_price;
    QLineEdit* m_dividend;
};

/// "财务/除权数据": the ex-rights records of one stock, to add, change, delete and switch on or off, and the
/// import of whole ex-rights and finance files. Every change is saved to "default.PWR" and told to `notify`, whose
/// charts calculate anew.
class CExRightListDlg : public CWekBaseDialog, public DragDataReceiver {
    Q_OBJECT

public:
    enum class Mode { Modeless = 0, WithStockList = 1 };
    CExRightListDlg(QWidget* parent, Mode mode, QObject* notify);
    ~CExRightListDlg() override;

    void SetStock(const StockRecord* stock);
    QTreeWidget* Records() const { return m_records; }
    QTreeWidget* Stocks() const { return m_stocks; }

    /// The buttons' work, for the keys and the tests.
    void Add();
    void Change();
    void Delete();
    void ImportExRights(const QString& path);
    void ImportFinance(const QString& path);

    /// The single modeless window "高级复权", made on first use.
    static CExRightListDlg* ShowAdvanced(QWidget* parent, QObject* notify, const StockRecord* stock);

    int OnCompileDragData(DragKind kind, const DragDataInfo& data) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OnOK() override;

private:
    void FillRecords();
    void Changed(const ExRightsList& list, bool stampDate = true);
    void OnRecordChecked(QTreeWidgetItem* item);

    Mode m_mode;
    QObject* m_notify;
    StockRecord m_stock{};
    bool m_hasStock = false;
    QTreeWidget* m_records;
    QTreeWidget* m_stocks;
    QLabel* m_name;
    bool m_filling = false;
};

} // namespace kav
KAV_DOWNLOAD_END_EXPORTS
