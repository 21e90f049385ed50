#pragma once

#include "download/export.h"

#include "comm/request_head.h"

#include "foundation/records/kline_record.h"
#include "foundation/time/periods.h"
#include "uikit/dialogs/base_dialog.h"

#include <QPointer>

#include <array>

KAV_DOWNLOAD_BEGIN_EXPORTS
class QLabel;
class QLineEdit;
class QPushButton;

namespace kav {

class CCutTechAnalysis;
struct KLineDataSet;
struct StockCode;

/// 0x0C01: the bars of one stock for the server, the payload after a 20-byte head; the packet is a whole number of
/// 8-byte units. Nothing for more bars than the count word holds.
QByteArray BuildUploadPacket(const StockCode& stock, std::uint16_t period, std::span<const KLineRecord> bars);
/// Puts the 20-byte head (the type, the payload's length, 0xFFFF and the value) before the payload and sends it on
/// that connection alone. False when it was not passed on.
bool SendServerPacket(QByteArrayView payload, RequestType type, std::uint16_t value, ConnectionKind kind);

/// "2005年03月07日-09:30" for a minute bar, "2005年03月07日" for a day bar; empty for another period.
QString FormatBarDateText(std::uint32_t date, Period period);

/// "数据维护": the bars of the stock of a K-line chart, one picked by a double click, to change, insert or delete;
/// the series can be loaded from a file, saved to one, deleted from the store or sent to the server.
class CDataMaintainDlg : public CWekBaseDialog {
    Q_OBJECT

public:
    enum class Edit { Replace = 0, Insert = 1, Delete = 2 };

    CDataMaintainDlg(CCutTechAnalysis* chart, QWidget* parent = nullptr);
    ~CDataMaintainDlg() override;

    /// The base bar at that index, -1 for the chart's cursor bar.
    void ShowBar(int index = -1);
    void EditBar(Edit kind);
    /// The chart's bars into a file, and back; false when nothing was done.
    bool SaveKLineFile(const QString& path);
    bool LoadKLineFile(const QString& path);
    void DeleteAllKLine();
    void UploadKLineRecords();

    int ShownIndex() const { return m_index; }
    /// Date, open, high, low, close, volume, amount.
    const std::array<QLineEdit*, 7>& Edits() const { return m_edits; }
    QString DateText() const;
    /// The default file of the chart's stock and period, below "修改数据"; empty for another period.
    QString DefaultFilePath(bool save) const;

private:
    std::optional<std::uint16_t> PeriodWord(const char* refusal) const;
    KLineRecord BarOfEdits() const;
    void ClearEdits();

    CCutTechAnalysis* m_chart;
    int m_index = -1;
    /// The data that the shown bar belongs to, and its bars' buffer at the time: an edit is refused once either
    /// has changed.
    const KLineDataSet* m_block = nullptr;
    const KLineRecord* m_buffer = nullptr;
    bool m_changed = false;
    bool m_filling = false;
    std::array<QLineEdit*, 7> m_edits{};
    QLabel* m_dateText;
    QPushButton* m_save;
    QPushButton* m_insert;
    QPushButton* m_delete;
};

} // namespace kav
KAV_DOWNLOAD_END_EXPORTS
