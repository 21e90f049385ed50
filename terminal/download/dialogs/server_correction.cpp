/*
 * Collects one day bar for a chosen stock and passes it to the download dialog it was opened from.
 * ChooseStock fills m_stock, BarOfEdits turns the seven edits into a record scaled by that stock's
 * price unit, and Send hands the result over. Send does nothing until a stock is chosen, because
 * the unit depends on it.
 */
#include "download/dialogs/server_correction.h"

#include "drawbase/channels/wizard_channel.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <cmath>

namespace kav {

// Reads the longest number at the front and ignores the rest: "1e3x" is 1000, "12e" is 12, and
// "1,234" stops at the comma and is 1.
double LeadingNumber(const QString& text)
{
    static const QRegularExpression kNumber(R"(^\s*[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?)");
    const QRegularExpressionMatch match = kNumber.match(text);
    return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0.0;
}

// A unit below 1 counts as 1. The clamp comes before the cast because converting an out-of-range
// double is undefined: 3000000 at 1000 would be 3e9 and becomes 2147483647.
std::int32_t PriceToUnits(double price, int priceUnit)
{
    const double units = std::round(price * std::max(priceUnit, 1));
    return std::int32_t(std::clamp(units, double(INT32_MIN), double(INT32_MAX)));
}

CUpdatePanHouData::CUpdatePanHouData(CDataDownload* download, DownloadKind kind)
    : CWekBaseDialog(30862, download), m_download(download), m_kind(kind)
{
    setWindowTitle("修改服务器数据");
    // The dialog deletes itself on closing, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(this);
    m_code = new QLineEdit(this);
    m_code->setReadOnly(true);
    m_code->installEventFilter(this);
    grid->addWidget(new QLabel("代码："), 0, 0);
    grid->addWidget(m_code, 0, 1, 1, 3);
    constexpr const char* kLabels[] = {"日期：", "开盘：", "最高：", "最低：", "收盘：", "成交量：", "成交额："};
    for (int i = 0; i < int(m_edits.size()); ++i) {
        m_edits[size_t(i)] = new QLineEdit(this);
        // The date stands alone in row 1, beside the format hint; the others go in pairs. Index 3
        // lands in row 3, column 0, and index 4 in row 3, column 2.
        const int row = 1 + (i + 1) / 2;
        const int column = i == 0 ? 0 : ((i + 1) % 2) * 2;
        grid->addWidget(new QLabel(kLabels[i]), row, column);
        grid->addWidget(m_edits[size_t(i)], row, column + 1);
    }
    grid->addWidget(new QLabel("格式：yyyymmdd,如：20060412"), 1, 2, 1, 2);
    QPushButton* send = CreateButton("修改到服务器", 1017);
    QPushButton* clear = CreateButton("清空数据", 1016);
    QPushButton* quit = CreateCancelButton("退出 ");
    connect(send, &QPushButton::clicked, this, &CUpdatePanHouData::Send);
    connect(clear, &QPushButton::clicked, this, [this] {
        for (QLineEdit* edit : m_edits)
            edit->clear();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(send);
    buttons->addWidget(clear);
    buttons->addWidget(quit);
    grid->addLayout(buttons, 6, 0, 1, 4);
    ShowWindow();
}

void CUpdatePanHouData::ChooseStock(const StockRecord& record)
{
    m_stock.CopyFrom(&record);
    m_hasStock = true;
    m_code->setText(record.stockCode.GetTrimmedCode() + "-" + record.GetName());
    m_code->setFocus();
}

KLineRecord CUpdatePanHouData::BarOfEdits() const
{
    const int unit = GetPriceUnit(m_stock.stockCode);
    const auto number = [this](int index) { return LeadingNumber(m_edits[size_t(index)]->text()); };
    KLineRecord bar;
    bar.date = std::uint32_t(number(0));
    bar.open = PriceToUnits(number(1), unit);
    bar.high = PriceToUnits(number(2), unit);
    bar.low = PriceToUnits(number(3), unit);
    bar.close = PriceToUnits(number(4), unit);
    // A negative volume becomes 0, since a negative double has no defined unsigned value.
    bar.volume = std::uint32_t(std::max(0.0, number(5)));
    // The amount is stored in thousands with the fraction cut off: 1234567 becomes 1234.
    bar.amount = std::int32_t(number(6) * 0.001);
    return bar;
}

void CUpdatePanHouData::Send()
{
    if (!m_hasStock) {
        m_code->setFocus();
        return;
    }
    const KLineRecord bar = BarOfEdits();
    // The QPointer is null once the download dialog is destroyed; then nothing is sent.
    if (m_download)
        m_download->SendModifyRequest(m_kind, m_stock.stockCode, {&bar, 1});
}

int CUpdatePanHouData::OnCompileDragData(DragKind kind, const DragDataInfo& data)
{
    if (kind != DragKind::Stock)
        return 0;
    if (const StockRecord* record = GetStockRecord(data.stock, Fallback::None))
        ChooseStock(*record);
    // A stock drop counts as handled even when the code table has no record for it; the earlier
    // choice then stays.
    return 1;
}

bool CUpdatePanHouData::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_code && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Space and keys without visible text, such as arrows and Enter, keep their normal
        // handling.
        if (key->key() != Qt::Key_Space && !key->text().trimmed().isEmpty()) {
            if (WizardChannel* wizard = GetWizardChannel(); wizard && wizard->OpenKeyboardWizard(this, *key))
                return true;
        }
    }
    return CWekBaseDialog::eventFilter(watched, event);
}

} // namespace kav
