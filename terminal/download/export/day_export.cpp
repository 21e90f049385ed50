/*
 * Fetches a stock's day bars and writes those within a date range as tab-separated text. OnStart
 * checks the folder and dates, fixes the range, locks the controls and sends one request; OnAnswer
 * picks out the reply by owner and request id, builds the text, saves it and unlocks the controls.
 * m_waiting joins the two halves, so one usable answer is written per start. SetStock has to run
 * before the dialog is initialised, because OnInitDialog takes the title from the stock. Both
 * format tabs write the same text and differ in the extension alone.
 */
#include "download/export/day_export.h"

#include "comm/records/kline.h"
#include "comm/request_batch.h"
#include "comm/sender.h"
#include "drawbase/view/main_host.h"
#include "foundation/codes/market_info.h"
#include "foundation/settings/data_paths.h"
#include "foundation/system/run_log.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/support/control_id.h"
#include "uikit/trees/folder_dialog.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>

namespace kav {
namespace {

// The request asks for this many bars whatever dates are picked; the range is applied later, when
// the text is built.
constexpr std::uint16_t kAllBars = 32000;
// The columns follow the order in which BuildDayExportText writes the fields, so a change to one
// needs the same change in the other.
constexpr char kHeader[] = " 日  期  \t开盘价\t最高价\t最低价\t收盘价\t成交量\t成交额\t\r\n";
// Indexed by the tab position in m_kinds, so the order must match the addTab calls.
const char* const kExtensions[] = {".txt", ".xls"};

// 5 March 2024 becomes 20240305, a form in which a plain integer comparison follows the calendar
// and matches the bars' own dates.
int Yyyymmdd(const QDate& date)
{
    return date.year() * 10000 + date.month() * 100 + date.day();
}

} // namespace

// Walks the bars backwards, so they have to come in oldest first for the newest to stand at the
// top. Both end dates are included. With no bar in range the result is the header line alone.
QString BuildDayExportText(std::span<const KLineRecord> bars, int firstDate, int lastDate, int priceUnit)
{
    // A price unit below 1 is replaced by 1000, which also rules out a division by zero. A stored
    // 8030 at unit 1000 is written as 8.0300.
    const double unit = priceUnit < 1 ? 1000.0 : double(priceUnit);
    QString text = kHeader;
    for (auto bar = bars.rbegin(); bar != bars.rend(); ++bar) {
        const int date = int(bar->date);
        if (date < firstDate || date > lastDate)
            continue;
        text += QString::asprintf("%04d-%02d-%02d\t", date / 10000, date / 100 % 100, date % 100);
        for (const std::int32_t price : {bar->open, bar->high, bar->low, bar->close})
            text += QString::asprintf("%.4f\t", price / unit);
        text += QString::asprintf("%d\t%d\t\r\n", int(bar->volume), bar->amount);
    }
    return text;
}

// The owner and request id put in the head here are what OnAnswer later compares to recognise the
// reply.
QByteArray BuildDayExportRequest(quint32 owner, std::uint8_t requestId, const StockCode& stock)
{
    const RequestHead head{.type = RequestType::DayKLine, .requestId = requestId, .owner = owner, .stock = stock};
    return BuildKLineRequest(
        head, {.multiplier = 1, .start = 0, .barCount = kAllBars, .baseKind = BarKind::Day, .code = stock});
}

CZubDownKeshData::CZubDownKeshData(QWidget* parent) : CWekBaseDialog(30865, parent)
{
    setWindowTitle("数据导出");
    auto* grid = new QGridLayout(this);
    m_folder = new QLineEdit(this);
    m_folder->setMinimumWidth(260);
    m_choose = CreateButton("设置", 10070);
    QPushButton* choose = m_choose;
    grid->addWidget(new QLabel("存放路径:", this), 0, 0);
    grid->addWidget(m_folder, 0, 1, 1, 2);
    grid->addWidget(choose, 0, 3);
    // Both pickers start at today; the first is then moved back to the earliest export day,
    // 2006-12-01.
    const auto picker = [this] {
        auto* edit = new QDateEdit(this);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat("yyyy-MM-dd");
        edit->setDate(QDate::currentDate());
        return edit;
    };
    m_first = picker();
    m_last = picker();
    // The whole history up to today, so that the first export does not miss the last days that the store holds.
    m_first->setDate(QDate(kFirstExportDate / 10000, kFirstExportDate / 100 % 100, kFirstExportDate % 100));
    auto* from = new QLabel("&S从", this);
    auto* to = new QLabel("&E到", this);
    from->setBuddy(m_first);
    to->setBuddy(m_last);
    grid->addWidget(from, 1, 0);
    grid->addWidget(m_first, 1, 1);
    grid->addWidget(to, 1, 2);
    grid->addWidget(m_last, 1, 3);
    m_kinds = new QTabBar(this);
    m_kinds->addTab("文本文件");
    m_kinds->addTab("Excel文件");
    grid->addWidget(m_kinds, 2, 0, 1, 4);
    m_start = CreateButton("&B开始", 1006);
    grid->addWidget(m_start, 3, 3);
    m_status = new QLineEdit(this);
    m_status->setReadOnly(true);
    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(false);
    grid->addWidget(m_status, 4, 0, 1, 4);
    grid->addWidget(m_progress, 5, 0, 1, 4);
    m_status->hide();
    m_progress->hide();

    connect(choose, &QPushButton::clicked, this, [this] {
        // An empty result leaves the folder unchanged. The folder itself is not created until the
        // export starts.
        if (const QString folder = BrowseForFolder("请选择目录。", 0, this, m_folder->text()); !folder.isEmpty()) {
            m_folder->setText(folder);
            m_status->show();
            m_status->setText("正在设置数据路径...");
        }
    });
    // Connected after the tabs exist, so m_extension keeps its initial ".txt", which fits the
    // first tab.
    connect(m_kinds, &QTabBar::currentChanged, this, [this](int index) {
        if (index < 0 || index >= int(std::size(kExtensions))) {
            m_extension.clear();
            LogError("Corvel", "ZubDownKeshData", 420, "文件输出TAB选择出错");
            return;
        }
        m_extension = kExtensions[index];
    });
    connect(m_start, &QPushButton::clicked, this, &CZubDownKeshData::OnStart);
    // Options of the form that this dialog does not offer.
    for (const int id : {10131, 10134, 1019})
        SetControlId(new QCheckBox(this), id)->hide();
    // Registered last, when the widgets that OnAnswer uses exist; the destructor takes it back.
    RegisterAnswerWindow(this);
}

CZubDownKeshData::~CZubDownKeshData()
{
    // The tab bar is destroyed after m_extension, so its signals must no longer reach the lambda
    // that writes it.
    m_kinds->disconnect(this);
    UnregisterAnswerWindow(this);
}

void CZubDownKeshData::SetStock(const StockRecord* stock)
{
    // A null stock clears the flag but leaves the old record in m_stock, so the flag has to be
    // tested before the record is relied on.
    m_hasStock = stock != nullptr;
    if (stock)
        m_stock.CopyFrom(stock);
}

void CZubDownKeshData::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    if (!m_hasStock)
        return;
    setWindowTitle("导出 [ " + m_stock.stockCode.GetTrimmedCode() + " " + m_stock.GetName() + " ] ");
    const QString program = GetProgramDirectory();
    // Adds the separator only where it is missing: "C:/app" and "C:/app/" both give
    // "C:/app/export/".
    const QString folder = program + (program.endsWith('/') || program.endsWith('\\') ? "export/" : "/export/");
    CreateDirectories(folder);
    m_folder->setText(folder);
}

QString CZubDownKeshData::StatusText() const
{
    return m_status->text();
}

// Folder "D:/out" and code 600000 give "D:/out/600000_DAY.txt". The path is read when the answer
// arrives; it cannot move in between, as the folder edit and the tabs are disabled while waiting.
QString CZubDownKeshData::OutputPath() const
{
    QString folder = m_folder->text().trimmed();
    if (!folder.endsWith('/') && !folder.endsWith('\\'))
        folder += '/';
    return folder + m_stock.stockCode.GetTrimmedCode() + "_DAY" + m_extension;
}

void CZubDownKeshData::EnableControls(bool on)
{
    // The date pickers stay enabled, which is why OnStart keeps the range in m_firstDate and
    // m_lastDate instead of reading them again later.
    for (QWidget* control : std::initializer_list<QWidget*>{m_folder, m_choose, m_start, m_kinds})
        control->setEnabled(on);
}

void CZubDownKeshData::OnStart()
{
    const QString folder = m_folder->text().trimmed();
    if (!folder.isEmpty())
        CreateDirectories(folder);
    if (folder.isEmpty()) {
        ShowMessageBox(this, "请选择要保存数据的路径!");
        return;
    }
    // The start is raised to the earliest export day before the comparison, so an end of
    // 2006-11-30 is refused whatever start was picked.
    m_firstDate = std::max(Yyyymmdd(m_first->date()), kFirstExportDate);
    m_lastDate = Yyyymmdd(m_last->date());
    if (m_lastDate < m_firstDate) {
        ShowMessageBox(this, "起始终止日期不对");
        m_first->setFocus();
        return;
    }
    m_status->show();
    m_progress->show();
    m_status->setText("正在获取数据...");
    EnableControls(false);
    m_requestId = NextRequestId(1);
    // Until the answer comes the controls stay off; without one the dialog waits until it is closed.
    m_waiting = true;
    // The id and m_waiting are set before this call, so an answer arriving during it would already
    // be recognised.
    SendRequestBatch(m_requestId, {BuildDayExportRequest(m_owner.Value(), m_requestId, m_stock.stockCode)},
                     {&m_stock.stockCode, 1}, send_flag::kAlsoLocal);
}

void CZubDownKeshData::OnAnswer(const Answer& answer)
{
    // The local store answers a K-line request with its own type.
    const bool type = answer.head.type == RequestType::DayKLine || answer.head.type == RequestType::KLine ||
                      (answer.isLocal && answer.head.type == RequestType::KLineHistory);
    if (!m_waiting || !type || !IsMyAnswer(answer, m_owner.Value()) || answer.head.requestId != m_requestId ||
        !GetMainHost())
        return;
    const std::optional<KLineAnswer> parsed = ParseKLineAnswer(answer.bytes);
    // Returning here keeps m_waiting set, so an unreadable or empty answer does not use up the
    // request and a later one can still be written.
    if (!parsed || !m_hasStock || parsed->bars.empty())
        return;
    // From here on further answers to the same request are ignored, such as one from the server
    // after the local store's.
    m_waiting = false;
    const std::vector<KLineRecord>& bars = parsed->bars;
    m_progress->setRange(0, std::max(int(bars.size()), 1));
    const QString name = m_stock.stockCode.GetTrimmedCode() + " " + m_stock.GetName();
    // Steps by a fiftieth: 1000 bars advance by 20, or 2 percent. For 30 bars the division gives
    // 0, and without the lower limit of 1 the loop would never end.
    for (int i = 0; i < int(bars.size()); i += std::max(1, int(bars.size()) / 50)) {
        m_status->setText(QString("导出%1数据%2").arg(name).arg(i * 100 / int(bars.size())));
        m_progress->setValue(i);
    }
    const QString text = BuildDayExportText(bars, m_firstDate, m_lastDate, GetPriceUnit(m_stock.stockCode));
    const QString path = OutputPath();
    if (const Status saved = SaveFile(path, ToGbk(text)); !saved) {
        m_status->setText("文件不能够保存：" + path);
        ShowMessageBox(this, "文件不能够保存：" + path + "\n" + saved.Reason(), "提示", {.icon = MessageIcon::Warning});
    } else {
        // The bar reaches its end only after the file is saved; after a failure it stays at the
        // last step.
        m_progress->setValue(m_progress->maximum());
        m_status->setText("导出数据完成！");
    }
    EnableControls(true);
}

} // namespace kav
