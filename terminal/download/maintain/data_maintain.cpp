#include "download/maintain/data_maintain.h"

#include "chart/kline/cut_tech_analysis.h"
#include "comm/connection/comm_data_manager.h"
#include "comm/connection/server_sites.h"
#include "comm/sender.h"
#include "datastore/store_paths.h"
#include "download/dialogs/server_correction.h"
#include "drawbase/settings/market_names.h"
#include "drawbase/text/number_text.h"
#include "drawbase/view/main_host.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/settings/data_paths.h"
#include "foundation/time/dates.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/trees/folder_dialog.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kav {
namespace {

constexpr char kLoadRefused[] = "只有一分钟、五分钟、日线才能够装入！";
constexpr char kSaveRefused[] = "只有一分钟、五分钟、日线才能够保存，其他周期只是参照产生！";
constexpr char kFileFilter[] = "数据文件 (*.day;*.min;*.nmn)|*.day;*.min;*.nmn|所有文件 (*.*)|*.*||";
constexpr char kNotice[] =
    "敬请注意：\r\n   1、 如果修改的数据供服务器使用，则建议下载数据后修改。\r\n   2、 数据修改后，必须"
    "\"保存到文件\"，否则为临时修改，下次打开时将不是修改后的结果。";

/// Hands the bars to the chart as a block of its own, which is released afterwards.
void HandBarsToChart(CCutTechAnalysis& chart, std::vector<KLineRecord> bars)
{
    KLineDataSet block(nullptr, 0, chart.GetMainData().code);
    block.records = std::move(bars);
    ReplaceChartKLineData(chart.GetMainData(), &block);
    ReleaseChartKLineData(block);
}

struct PeriodFiles {
    Period period;
    std::uint16_t word;
    DataFileKind kind;
    const char* folder;
};

constexpr PeriodFiles kPeriodFiles[] = {
    {Period::Minute1, 192, DataFileKind::Minute1, "一分钟/"},
    {Period::Minute5, 48, DataFileKind::Minute5, "五分钟/"},
    {Period::Day, 16, DataFileKind::Day, "日线/"},
};

const PeriodFiles* FilesOf(Period period)
{
    for (const PeriodFiles& files : kPeriodFiles) {
        if (files.period == period)
            return &files;
    }
    return nullptr;
}

constexpr std::uint16_t kUploadValue = 4;

/// The 20-byte head before a payload: the type, its length, 0xFFFF and the value; then zeros to a whole number of
/// 8-byte units.
QByteArray FrameServerPacket(RequestType type, std::uint16_t value, QByteArrayView payload)
{
    ByteWriter out;
    out.U16(quint16(type)).U8(0).U8(0).U32(quint32(payload.size())).Zeros(8);
    out.U16(0xFFFF).U16(value).Bytes(payload);
    return out.PadTo((out.Size() + 7) / 8 * 8).Take();
}

/// Nothing for more bars than the count word holds.
QByteArray BuildUploadPayload(const StockCode& stock, std::uint16_t period, std::span<const KLineRecord> bars)
{
    if (bars.size() > 0xFFFF)
        return {};
    ByteWriter payload;
    payload.U32(0).U32(0).U16(std::uint16_t(bars.size())).U16(period);
    stock.Write(payload);
    for (const KLineRecord& bar : bars)
        bar.WriteFile(payload);
    return payload.Take();
}

} // namespace

QByteArray BuildUploadPacket(const StockCode& stock, std::uint16_t period, std::span<const KLineRecord> bars)
{
    const QByteArray payload = BuildUploadPayload(stock, period, bars);
    return payload.isEmpty() ? QByteArray() : FrameServerPacket(RequestType::UploadKLine, kUploadValue, payload);
}

bool SendServerPacket(QByteArrayView payload, RequestType type, std::uint16_t value, ConnectionKind kind)
{
    // Only the connection that the user was asked about gets the packet.
    return SendPacket(FrameServerPacket(type, value, payload), send_flag::kOwnConnectionOnly, kind);
}

QString FormatBarDateText(std::uint32_t date, Period period)
{
    if (period == Period::Day)
        return QString::asprintf("%04d年%02d月%02d日", int(date / 10000), int(date / 100 % 100), int(date % 100));
    if (period != Period::Minute1 && period != Period::Minute5)
        return {};
    const int year = kMinuteKeyBaseYear + int(date / kMinuteKeyYear);
    const std::uint32_t rest = date % kMinuteKeyYear;
    return QString::asprintf("%04d年%02d月%02d日-%02d:%02d", year, int(rest / 1000000), int(rest / 10000 % 100),
                             int(rest / 100 % 100), int(rest % 100));
}

CDataMaintainDlg::CDataMaintainDlg(CCutTechAnalysis* chart, QWidget* parent)
    : CWekBaseDialog(196, parent), m_chart(chart)
{
    setWindowTitle("数据维护 （鼠标双击后面选中指定日期K线）");
    auto* grid = new QGridLayout(this);
    constexpr const char* kLabels[] = {"日期：", "开盘：", "最高：", "最低：", "收盘：", "成交量：", "成交额："};
    for (int i = 0; i < int(m_edits.size()); ++i) {
        m_edits[size_t(i)] = new QLineEdit(this);
        grid->addWidget(new QLabel(kLabels[i], this), i, 0);
        grid->addWidget(m_edits[size_t(i)], i, 1);
        if (i > 0)
            connect(m_edits[size_t(i)], &QLineEdit::textEdited, this, [this] { m_changed = true; });
    }
    m_dateText = new QLabel(this);
    grid->addWidget(m_dateText, 0, 2);
    auto* notice = new QLabel(QString(kNotice).replace("\r\n", "\n"), this);
    notice->setWordWrap(true);
    grid->addWidget(notice, 7, 0, 1, 3);
    auto* buttons = new QGridLayout;
    const auto add = [&](const QString& text, int id, int row, int column, auto action) {
        QPushButton* button = CreateButton(text, id);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button, row, column);
        return button;
    };
    m_save = add("保存修改", 10070, 0, 0, [this] { EditBar(Edit::Replace); });
    m_insert = add("插入数据", 10064, 0, 1, [this] { EditBar(Edit::Insert); });
    m_delete = add("删除数据", 1016, 0, 2, [this] { EditBar(Edit::Delete); });
    add("全部删除", 10352, 1, 0, [this] { DeleteAllKLine(); });
    add("从文件装入...", 10066, 1, 1, [this] {
        const QString start = DefaultFilePath(false);
        if (start.isEmpty()) {
            ShowMessageBox(this, kLoadRefused);
            return;
        }
        CreateDirectories(QFileInfo(start).path());
        CWekFileDialogBase dialog(true, "day", start, kFileFilter, this);
        if (dialog.exec() == QDialog::Accepted)
            LoadKLineFile(dialog.GetPathName());
    });
    add("保存到文件...", 10065, 1, 2, [this] {
        const QString start = DefaultFilePath(true);
        if (start.isEmpty()) {
            ShowMessageBox(this, kSaveRefused);
            return;
        }
        CreateDirectories(QFileInfo(start).path());
        CWekFileDialogBase dialog(false, "day", start, kFileFilter, this);
        if (dialog.exec() == QDialog::Accepted)
            SaveKLineFile(dialog.GetPathName());
    });
    add("上传到服务器...", 10067, 2, 0, [this] { UploadKLineRecords(); });
    buttons->addWidget(CreateCancelButton("退出 "), 2, 2);
    grid->addLayout(buttons, 8, 0, 1, 3);

    CQXDrawObj::SetDataWindow(this, [this](CQXDrawObj* panel) {
        m_chart = dynamic_cast<CCutTechAnalysis*>(panel);
        m_changed = false;
        if (m_chart) {
            ShowBar(-1);
            return;
        }
        // A chart is going away: the dialog goes with it rather than edit bars nobody shows.
        ClearEdits();
        if (!panel)
            OnCancel();
    });
    ClearEdits();
    ShowBar(-1);
}

CDataMaintainDlg::~CDataMaintainDlg()
{
    if (CQXDrawObj::GetDataWindowObject() == this)
        CQXDrawObj::SetDataWindow(nullptr, {});
}

QString CDataMaintainDlg::DateText() const
{
    return m_dateText->text();
}

void CDataMaintainDlg::ClearEdits()
{
    m_index = -1;
    m_changed = false;
    for (QLineEdit* edit : m_edits)
        edit->clear();
    m_dateText->clear();
    for (QPushButton* button : {m_save, m_insert, m_delete})
        button->setEnabled(false);
}

void CDataMaintainDlg::ShowBar(int index)
{
    if (!m_chart)
        return;
    const std::vector<KLineRecord>& bars = m_chart->GetBaseBars();
    const KLineDataSet& shown = m_chart->GetMainData();
    if (index < 0) {
        // The cursor is on a shown bar; the bar of the same date is edited.
        const KLineRecord* cursor = shown.At(m_chart->GetCursorBarIndex());
        const auto found = cursor ? std::ranges::find(bars, cursor->date, &KLineRecord::date) : bars.end();
        index = found == bars.end() ? -1 : int(found - bars.begin());
    }
    if (index < 0 || index >= int(bars.size())) {
        m_index = -1;
        return;
    }
    for (QPushButton* button : {m_save, m_insert, m_delete})
        button->setEnabled(true);
    m_index = index;
    m_block = &shown;
    m_buffer = bars.data();
    const KLineRecord bar = bars[size_t(index)];
    m_changed = false;
    if (!GetMainHost(m_chart->View()))
        return;
    const StockCode code = shown.code;
    const int unit = GetPriceUnit(code);
    const int decimals = GetPriceDecimals(code);
    const auto price = [&](std::int32_t value) {
        return FormatIntNumberText(value, 0, unit, decimals, NumberFlag::NoSign).trimmed();
    };
    m_filling = true;
    m_edits[0]->setText(FormatUIntNumberText(bar.date, 0, 1, 0, NumberFlag::NoSign).trimmed());
    m_dateText->setText(FormatBarDateText(bar.date, m_chart->GetPeriod()));
    m_edits[1]->setText(price(bar.open));
    m_edits[2]->setText(price(bar.high));
    m_edits[3]->setText(price(bar.low));
    m_edits[4]->setText(price(bar.close));
    m_edits[5]->setText(QString::asprintf("%.0f", double(bar.volume)));
    m_edits[6]->setText(QString::asprintf("%.0f", double(bar.amount) * 1000));
    m_filling = false;
}

KLineRecord CDataMaintainDlg::BarOfEdits() const
{
    const int unit = GetPriceUnit(m_chart->GetMainData().code);
    const auto number = [this](int i) { return LeadingNumber(m_edits[size_t(i)]->text()); };
    KLineRecord bar;
    bar.date = std::uint32_t(m_edits[0]->text().trimmed().toUInt());
    bar.open = PriceToUnits(number(1), unit);
    bar.high = PriceToUnits(number(2), unit);
    bar.low = PriceToUnits(number(3), unit);
    bar.close = PriceToUnits(number(4), unit);
    bar.volume = std::uint32_t(std::max(0.0, number(5)));
    bar.amount = std::int32_t(number(6) / 1000);
    return bar;
}

void CDataMaintainDlg::EditBar(Edit kind)
{
    if (!m_chart || m_index < 0 || (kind != Edit::Delete && !m_changed))
        return;
    // The chart may have changed under the dialog: then nothing is done.
    if (&m_chart->GetMainData() != m_block || m_chart->GetBaseBars().data() != m_buffer ||
        m_index >= int(m_chart->GetBaseBars().size()) || !GetMainHost(m_chart->View()))
        return;
    std::vector<KLineRecord> bars = m_chart->GetBaseBars();
    switch (kind) {
    case Edit::Replace: bars[size_t(m_index)] = BarOfEdits(); break;
    case Edit::Insert: bars.insert(bars.begin() + m_index, BarOfEdits()); break;
    case Edit::Delete: bars.erase(bars.begin() + m_index); break;
    }
    HandBarsToChart(*m_chart, std::move(bars));
    ClearEdits();
}

std::optional<std::uint16_t> CDataMaintainDlg::PeriodWord(const char* refusal) const
{
    const PeriodFiles* files = m_chart ? FilesOf(m_chart->GetPeriod()) : nullptr;
    if (!files) {
        if (refusal)
            ShowMessageBox(const_cast<CDataMaintainDlg*>(this), refusal);
        return std::nullopt;
    }
    return files->word;
}

QString CDataMaintainDlg::DefaultFilePath(bool save) const
{
    const PeriodFiles* files = m_chart ? FilesOf(m_chart->GetPeriod()) : nullptr;
    if (!files)
        return {};
    StockCode code = m_chart->GetMainData().code;
    if (save)
        code = ConvertFuturesCode(code).value_or(code);
    return BuildDataFilePath(code, files->kind, {.root = GetDataPath(DataPathKind::ModifiedData) + files->folder});
}

bool CDataMaintainDlg::SaveKLineFile(const QString& path)
{
    if (!m_chart || !PeriodWord(kSaveRefused) || m_chart->GetBaseBars().empty())
        return false;
    ByteWriter out;
    for (const KLineRecord& bar : m_chart->GetBaseBars())
        bar.WriteFile(out);
    if (const Status saved = SaveFile(path, out.Data()); !saved) {
        ShowMessageBox(this, "文件不能够保存：" + path + "\n" + saved.Reason(), "提示", {.icon = MessageIcon::Warning});
        return false;
    }
    return true;
}

bool CDataMaintainDlg::LoadKLineFile(const QString& path)
{
    if (!m_chart || !PeriodWord(kLoadRefused))
        return false;
    // The file is opened for reading and writing, so one that cannot be written is refused as well.
    const Result<QByteArray> content = ReadFile(path);
    if (!content || !QFileInfo(ResolvePath(path)).isWritable()) {
        ShowMessageBox(this, "文件不存在！");
        return false;
    }
    if (content->isEmpty())
        return false;
    if (content->size() % KLineRecord::kFileSize != 0) {
        ShowMessageBox(this, "无效的文件格式！");
        return false;
    }
    const StockCode code = m_chart->GetMainData().code;
    const StockRecord* stock = GetMainHost(m_chart->View()) ? LookupStockEntry(&code, true) : nullptr;
    if (!stock) {
        ShowMessageBox(this, "无此代码！");
        return false;
    }
    m_chart->SetStockInfo(*stock);
    std::vector<KLineRecord> bars;
    ByteReader in(*content);
    for (ByteReader record : in.Records(content->size() / KLineRecord::kFileSize, KLineRecord::kFileSize))
        bars.push_back(KLineRecord::ReadFile(record));
    HandBarsToChart(*m_chart, std::move(bars));
    ClearEdits();
    return true;
}

void CDataMaintainDlg::DeleteAllKLine()
{
    const PeriodFiles* files = m_chart ? FilesOf(m_chart->GetPeriod()) : nullptr;
    if (!files) {
        ShowMessageBox(this, kSaveRefused);
        return;
    }
    if (m_chart->GetBaseBars().empty())
        return;
    const StockCode code = m_chart->GetMainData().code;
    RemoveFile(BuildDataFilePath(ConvertFuturesCode(code).value_or(code), files->kind));
    HandBarsToChart(*m_chart, {});
    ClearEdits();
}

void CDataMaintainDlg::UploadKLineRecords()
{
    const std::optional<std::uint16_t> period = PeriodWord(nullptr);
    if (!m_chart || !period || m_chart->GetBaseBars().empty())
        return;
    // The connection kind is the number of server kinds switched on; with none there is no such connection.
    const int enabled = CountEnabledServerKinds();
    const auto kind = ConnectionKind(enabled);
    const CCommConnection* connection =
        enabled >= 1 && enabled <= int(ConnectionKind::Foreign) ? GetCommDataManager().GetConnection(kind) : nullptr;
    if (!connection || !connection->IsConnected()) {
        ShowMessageBox(this, "没有连接网络！");
        return;
    }
    const CommOptions& server = connection->options;
    if (!AskYesNo(this, QString("向服务器 %1:%2 更新数据。\r\n\r\n确定吗？").arg(server.address).arg(server.port),
                  "提示", MessageIcon::Warning, DialogResult::No))
        return;
    const QByteArray payload = BuildUploadPayload(m_chart->GetMainData().code, *period, m_chart->GetBaseBars());
    if (payload.isEmpty()) {
        ShowMessageBox(this, "K线太多，一次最多上传 65535 根。");
        return;
    }
    if (!SendServerPacket(payload, RequestType::UploadKLine, kUploadValue, kind))
        ShowMessageBox(this, "没有连接网络！");
}

} // namespace kav
