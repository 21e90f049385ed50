#pragma once

#include "download/export.h"

#include "comm/answer.h"
#include "foundation/records/kline_record.h"
#include "foundation/records/stock_record.h"
#include "platform/owner_token.h"
#include "uikit/dialogs/base_dialog.h"

KAV_DOWNLOAD_BEGIN_EXPORTS
class QDateEdit;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabBar;

namespace kav {

/// The earliest day that the export writes.
inline constexpr int kFirstExportDate = 20061201;

/// The text of the export: the header line, then the bars within the dates, newest first, each field followed by a
/// tab and each line by CR LF.
QString BuildDayExportText(std::span<const KLineRecord> bars, int firstDate, int lastDate, int priceUnit);

/// 0x0402: the stock's whole day history, as many bars as the server keeps.
QByteArray BuildDayExportRequest(quint32 owner, std::uint8_t requestId, const StockCode& stock);

/// "数据导出": a stock's day K-lines, fetched from the quote server, as a text file named by its code and "_DAY".
class CZubDownKeshData : public CWekBaseDialog, public AnswerReceiver {
    Q_OBJECT

public:
    explicit CZubDownKeshData(QWidget* parent = nullptr);
    ~CZubDownKeshData() override;

    void SetStock(const StockRecord* stock);
    void OnAnswer(const Answer& answer) override;

    QLineEdit* FolderEdit() const { return m_folder; }
    QDateEdit* FirstPicker() const { return m_first; }
    QDateEdit* LastPicker() const { return m_last; }
    QTabBar* Kinds() const { return m_kinds; }
    QPushButton* StartButton() const { return m_start; }
    QString StatusText() const;
    /// The file that the export writes.
    QString OutputPath() const;
    bool IsWaiting() const { return m_waiting; }
    quint32 Owner() const { return m_owner.Value(); }
    std::uint8_t RequestId() const { return m_requestId; }

protected:
    void OnInitDialog() override;
    void OnOK() override {}

private:
    void OnStart();
    void EnableControls(bool on);

    OwnerToken m_owner;
    StockRecord m_stock{};
    bool m_hasStock = false;
    QString m_extension = ".txt";
    std::uint8_t m_requestId = 0;
    int m_firstDate = 0;
    int m_lastDate = 0;
    bool m_waiting = false;
    QLineEdit* m_folder;
    QDateEdit* m_first;
    QDateEdit* m_last;
    QTabBar* m_kinds;
    QPushButton* m_choose;
    QPushButton* m_start;
    QLineEdit* m_status;
    QProgressBar* m_progress;
};

} // namespace kav
KAV_DOWNLOAD_END_EXPORTS
