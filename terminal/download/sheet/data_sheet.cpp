/*
 * Provides the two pages of the data sheet, one that builds a data file from marked markets and
 * stocks and one that installs a file or folder. Each page checks its fields, forms a request,
 * turns it into a DataJob with ToJob and gives that to RunDataJob, which passes it to the one
 * runner set through SetDataJobRunner. Without a runner RunDataJob does nothing and returns false.
 * The pages close the sheet once a job has been handed over, whatever the runner answered.
 * AddDataPages has to run before OnInitDialog, which reads the apply button flag.
 */
#include "download/sheet/data_sheet.h"

#include "drawbase/channels/wizard_channel.h"
#include "formula/records/range_stock_list.h"
#include "foundation/codes/code_table.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/library/compile_library.h"
#include "uikit/lists/list_ctrl_base.h"
#include "uikit/support/control_id.h"
#include "uikit/trees/folder_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kav {
namespace {

/// The block indices are no market of their own files.
constexpr MarketType kExcludedMarket = kMarketLongName;
constexpr char kBrevikFilter[] =
    "Brevik数据 (*.dfx,*.day,*.nmn,*.dat,*.dad,*.zip)|*.dfx;*.day;*.nmn;*.dat;*.dad;*.zip|所有文件 (*.*)|*.*||";

DataJobRunner& Runner()
{
    // Built on first use, so a runner may be set while other globals are still being constructed.
    static DataJobRunner runner;
    return runner;
}

int Yyyymmdd(const QDate& date)
{
    return date.year() * 10000 + date.month() * 100 + date.day();
}

QString ChooseFile(QWidget* parent, bool open, const QString& title, const QString& filter)
{
    CWekFileDialogBase dialog(open, "dfx", {}, filter, parent);
    dialog.setWindowTitle(title);
    return dialog.exec() == QDialog::Accepted ? dialog.GetPathName() : QString();
}

} // namespace

DataJobRunner SetDataJobRunner(DataJobRunner runner)
{
    return std::exchange(Runner(), std::move(runner));
}

bool RunDataJob(const DataJob& job)
{
    // False means either that no runner is set or that the runner itself said no; the two are not
    // told apart.
    return Runner() && Runner()(job);
}

// dayCountOrEndDate takes over whichever MakeRequest stored: a count such as 30 in days mode, a
// date such as 20240315 in range mode.
DfxBuildParams BuildDataRequest::ToJob() const
{
    return {.startDate = startDate,
            .dayCountOrEndDate = endDateOrDays,
            .outputPath = outputPath,
            .minutes = fiveMinutes,
            .stocks = stocks};
}

InstallDataRequest InstallDataRequest::ForFormat(int listIndex, const QString& path)
{
    InstallDataRequest request{.flags = kInstall, .path = path};
    // Index 2 and index 3 both end up as format 3, so the flags tell them apart: kStatements here,
    // kFormat3 below. Index 0 gives format 0 with kFelvorFormat, index 1 gives format 1 with
    // kOtherFormat.
    if (listIndex == 2) {
        request.flags |= kStatements;
        request.format = 3;
        return request;
    }
    request.format = std::uint8_t(listIndex);
    request.flags |= listIndex == 0 ? kFelvorFormat : listIndex == 3 ? kFormat3 : kOtherFormat;
    return request;
}

DataJob InstallDataRequest::ToJob() const
{
    // Of the flags only kStatements counts here; the other formats all become a day data package
    // that carries just the path.
    if (flags & kStatements)
        return StatementPackage{path};
    return DayDataPackage{path};
}

CDataBuildData::CDataBuildData(QWidget* parent) : CWekPropertyPage("生成数据", parent)
{
    auto* grid = new QGridLayout(this);
    m_list = new CWekListCtrlBase(this);
    m_list->SetListStyle(ListKind::CheckList);
    m_list->SetColumns({"市场与股票"});
    m_list->setMinimumSize(200, 260);
    grid->addWidget(m_list, 0, 0, 9, 1);
    QPushButton* add = new QPushButton("加入个股(&A)", this);
    QPushButton* reset = new QPushButton("重置(&R)", this);
    grid->addWidget(add, 9, 0);
    grid->addWidget(reset, 10, 0);
    connect(add, &QPushButton::clicked, this,
            [this] { GetCompileDll().OpenExpress(ExpressKind::KeyboardWizard, {.owner = this}); });
    // Reset takes away the marks and leaves the rows, added stocks included.
    connect(reset, &QPushButton::clicked, this, [this] {
        for (int row = 0; row < m_list->GetItemCount(); ++row)
            m_list->SetCheck(row, false);
    });

    m_dataType = new QButtonGroup(this);
    auto* day = new QRadioButton("日线", this);
    auto* minutes = new QRadioButton("5分钟线", this);
    // MakeRequest goes by the ids: 1 is five-minute data in this group, and 1 is the number of
    // days in the period group below.
    m_dataType->addButton(day, 0);
    m_dataType->addButton(minutes, 1);
    day->setChecked(true);
    grid->addWidget(day, 0, 1);
    grid->addWidget(minutes, 0, 2);

    m_path = new QLineEdit(this);
    m_path->setMinimumWidth(240);
    QPushButton* browse = new QPushButton("浏览(&B)...", this);
    connect(browse, &QPushButton::clicked, this, &CDataBuildData::Browse);
    grid->addWidget(m_path, 1, 1, 1, 2);
    grid->addWidget(browse, 1, 3);

    m_periodMode = new QButtonGroup(this);
    auto* range = new QRadioButton("数据时段", this);
    auto* days = new QRadioButton("数据天数", this);
    m_periodMode->addButton(range, 0);
    m_periodMode->addButton(days, 1);
    range->setChecked(true);
    grid->addWidget(range, 2, 1);
    grid->addWidget(days, 2, 2);
    // idClicked comes from a user's click only, so the setChecked in SetDaysMode does not call
    // back into this.
    connect(m_periodMode, &QButtonGroup::idClicked, this, [this](int id) { SetDaysMode(id == 1); });

    const auto picker = [this] {
        auto* edit = new QDateEdit(this);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat("yyyy-MM-dd");
        edit->setDateRange(QDate(1978, 1, 1), QDate(2038, 1, 1));
        edit->setDate(Now().date());
        return edit;
    };
    m_start = picker();
    m_end = picker();
    grid->addWidget(m_start, 3, 1);
    grid->addWidget(m_end, 3, 2);
    m_days = new QLineEdit(this);
    // An empty field is read as 0 by toInt in MakeRequest, the value that the hint gives for the
    // whole history.
    m_days->setValidator(new QIntValidator(0, 99999, m_days));
    m_daysHint = new QLabel("填入整数N，大于0表示即日起N天历史数据；0(或不填)表示全部历史数据。", this);
    m_daysHint->setWordWrap(true);
    grid->addWidget(m_days, 4, 1);
    grid->addWidget(m_daysHint, 5, 1, 1, 3);
    QPushButton* build = new QPushButton("执行生成(&T)...", this);
    connect(build, &QPushButton::clicked, this, &CDataBuildData::OnBuild);
    grid->addWidget(build, 7, 3);
    // Kept hidden, and it does nothing.
    auto* output = new QPushButton("输出数据到外部", this);
    output->hide();
    grid->addWidget(output, 7, 2);
    grid->setRowStretch(6, 1);

    FillMarketList();
    SetDaysMode(false);
    m_list->installEventFilter(this);
}

CDataBuildData::~CDataBuildData()
{
    // The list is a child and is deleted after this body has run; with the filter off, its last
    // events do not come back to a page that is half destroyed.
    m_list->removeEventFilter(this);
}

void CDataBuildData::FillMarketList()
{
    for (const MarketTable* table : CollectMarketTables()) {
        // Tables whose type, as 32 bits, lies from 0xFFFFF000 up are left out along with the
        // excluded market.
        const auto key = std::uint32_t(table->GetMarketType());
        if (table->GetMarketType() == kExcludedMarket || (key & 0xFFFFF000u) == 0xFFFFF000u)
            continue;
        for (const MarketSubtype& subtype : table->Subtypes()) {
            const QString name = subtype.name.left(20).trimmed();
            if (name.isEmpty())
                continue;
            const int row = m_list->InsertItem(m_list->GetItemCount(), name, subtype.type);
            // Rows start marked, so an untouched page builds for all the listed markets.
            m_list->SetCheck(row, true);
        }
    }
}

void CDataBuildData::SetDaysMode(bool days)
{
    m_periodMode->button(days ? 1 : 0)->setChecked(true);
    m_start->setVisible(!days);
    m_end->setVisible(!days);
    m_days->setVisible(days);
    m_daysHint->setVisible(days);
}

void CDataBuildData::Browse()
{
    CWekFileDialogBase dialog(false, "dfx", {}, kBrevikFilter, this);
    dialog.setWindowTitle("保存到数据文件");
    // Cancelling empties the path; MakeRequest takes a path that is still empty after this as
    // giving up.
    m_path->setText(dialog.exec() == QDialog::Accepted ? dialog.GetPathName() : QString());
}

int CDataBuildData::OnCompileDragData(DragKind kind, const DragDataInfo& data)
{
    if (kind != DragKind::Stock)
        return 0;
    const StockRecord* record = GetStockRecord(data.stock, Fallback::DefaultStock);
    // The drag counts as taken (1) even when no record is found; 0 is kept for other kinds of
    // drag.
    if (!record)
        return 1;
    // The code is the row's text, which the range list looks the stock up by.
    const int row = m_list->InsertItem(m_list->GetItemCount(), record->stockCode.GetTrimmedCode(), kRangeStock);
    m_list->SetCheck(row, true);
    return 1;
}

bool CDataBuildData::eventFilter(QObject* watched, QEvent* event)
{
    // The list would take the keys for its own search; the space still marks a row.
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shortcuts with Ctrl or Alt, and keys without visible text such as the arrows, go on to
        // the list. Other keys are swallowed only if the wizard takes them; otherwise the list
        // gets them too.
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (plain && key->key() != Qt::Key_Space && !key->text().trimmed().isEmpty()) {
            if (WizardChannel* wizard = GetWizardChannel(); wizard && wizard->OpenKeyboardWizard(this, *key))
                return true;
        }
    }
    return CWekPropertyPage::eventFilter(watched, event);
}

void CDataBuildData::keyPressEvent(QKeyEvent* event)
{
    QWidget* focus = focusWidget();
    // Typing in a field belongs to that field. A date field can have the focus in a child of its
    // own, hence the test of the parent.
    const bool inEdit = focus == m_path || focus == m_days || focus == m_start || focus == m_end ||
                        (focus && (focus->parentWidget() == m_start || focus->parentWidget() == m_end));
    const bool spaceOnList = event->key() == Qt::Key_Space && focus == m_list;
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!inEdit && !spaceOnList && plain && !event->text().trimmed().isEmpty()) {
        if (WizardChannel* wizard = GetWizardChannel(); wizard && wizard->OpenKeyboardWizard(this, *event))
            return;
    }
    CWekPropertyPage::keyPressEvent(event);
}

std::optional<BuildDataRequest> CDataBuildData::MakeRequest()
{
    const int days = m_days->text().toInt();
    QString path = m_path->text().trimmed();
    if (path.isEmpty()) {
        Browse();
        path = m_path->text().trimmed();
        if (path.isEmpty())
            return std::nullopt;
    }
    if (FileExists(path) &&
        !AskYesNo(this, "指定文件: " + path + " 已经存在，如果继续，文件将被覆盖，继续吗？", "提示"))
        return std::nullopt;
    const QDateTime now = Now();
    BuildDataRequest request{.outputPath = path, .fiveMinutes = m_dataType->checkedId() == 1};
    // The marked rows become the program's range list, anew, which the data worker builds from.
    for (const StockRecord* record : BuildRangeStockList(m_list->GetMarkedItems()))
        request.stocks.push_back(record->stockCode);
    const bool daysMode = m_periodMode->checkedId() == 1;
    // At least one stock has to come out of the marks. A range may be a single day, but may not
    // run backwards or end after today.
    const bool wrong = request.stocks.empty() ||
                       (!daysMode && (m_start->date() > m_end->date() || m_end->date() > now.date())) ||
                       (daysMode && days < 0);
    if (wrong) {
        ShowMessageBox(this, " 设置有误，请重新调整！ ");
        return std::nullopt;
    }
    if (daysMode) {
        const QDateTime start = now.addDays(-days);
        // The earliest start year that passes is 1987. From 15 March 2024, 30 days give the start
        // 20240214 and the count 30, while 99999 days land in the 18th century and are refused. A
        // count of 0 gives today as the start and 0 as the count.
        if (start.toSecsSinceEpoch() <= 0 || start.date().year() <= 1986) {
            ShowMessageBox(this, " 您输入的数值太大,导致了时间越界,请重新调整！ ");
            return std::nullopt;
        }
        request.startDate = Yyyymmdd(start.date());
        request.endDateOrDays = days;
    } else {
        request.startDate = Yyyymmdd(m_start->date());
        request.endDateOrDays = Yyyymmdd(m_end->date());
    }
    return request;
}

bool CDataBuildData::OnBuild()
{
    const std::optional<BuildDataRequest> request = MakeRequest();
    if (!request)
        return false;
    const bool sent = RunDataJob(request->ToJob());
    // The job is handed over first, and nothing of the page is used after the close. A page that
    // is its own window stays open.
    if (QWidget* sheet = window(); sheet != this)
        sheet->close();
    return sent;
}

CDataSetupData::CDataSetupData(QWidget* parent) : CWekPropertyPage("安装数据", parent)
{
    auto* grid = new QGridLayout(this);
    m_format = new QComboBox(this);
    // OnFormatChanged, Browse and ForFormat go by the position in this list, so a new entry in the
    // middle would shift their meaning.
    m_format->addItems({"Felvor数据格式", "外部数据格式", "Brevik财务报表分析数据"});
    m_path = new QLineEdit(this);
    m_path->setMinimumWidth(280);
    m_browse = new QPushButton("浏览(&B)...", this);
    QPushButton* install = new QPushButton("执行安装(&T)...", this);
    grid->addWidget(new QLabel("数据格式：", this), 0, 0);
    grid->addWidget(m_format, 0, 1);
    grid->addWidget(new QLabel("文件或路径：", this), 1, 0);
    grid->addWidget(m_path, 1, 1);
    grid->addWidget(m_browse, 1, 2);
    grid->addWidget(install, 3, 2);
    grid->setRowStretch(2, 1);
    connect(m_format, &QComboBox::currentIndexChanged, this, &CDataSetupData::OnFormatChanged);
    connect(m_browse, &QPushButton::clicked, this, &CDataSetupData::Browse);
    connect(install, &QPushButton::clicked, this, &CDataSetupData::OnInstall);
    m_format->setCurrentIndex(0);
}

void CDataSetupData::OnFormatChanged()
{
    // The path is dropped because it may be a folder where the new format wants a file, or the
    // other way round.
    m_path->clear();
    const int format = m_format->currentIndex();
    m_browse->setText(format == 0 || format == 2 ? "查找文件..." : "查找路径...");
}

void CDataSetupData::Browse()
{
    const int format = m_format->currentIndex();
    if (format < 0)
        return;
    if (format == 0 || format == 2 || format == 3) {
        const QString filter = format == 2 ? QString("Brevik财务报表分析数据 (*.dat)|*.dat|所有文件 (*.*)|*.*||")
                                           : QString("Brevik格式数据 (*.dfx,*.day,*.nmn,*.dat,*.dad,*.zip)|"
                                                     "*.dfx;*.day;*.nmn;*.dat;*.dad;*.zip|所有文件 (*.*)|*.*||");
        m_path->setText(ChooseFile(this, true, "打开数据文件", filter));
        return;
    }
    QString folder;
    // Cancelling here keeps the old path, while the file dialog above clears it.
    if (CFolderBrowseDlg(this, &folder).DoModal() == DialogResult::Ok)
        m_path->setText(folder);
}

bool CDataSetupData::OnInstall()
{
    const QString path = m_path->text().trimmed();
    if (path.isEmpty()) {
        // Only fills in the path: the install itself takes another press of the button.
        Browse();
        return false;
    }
    // No selection is -1, which ForFormat would narrow to format 255.
    if (m_format->currentIndex() < 0)
        return false;
    const bool sent = RunDataJob(InstallDataRequest::ForFormat(m_format->currentIndex(), path).ToJob());
    if (QWidget* sheet = window(); sheet != this)
        sheet->close();
    return sent;
}

CDownloadData::CDownloadData(const QString& caption, QWidget* parent, int firstPage)
    : CQXPropertySheetBase(caption, parent, firstPage)
{}

void CDownloadData::AddDataPages()
{
    m_build = new CDataBuildData(this);
    m_setup = new CDataSetupData(this);
    AddPage(m_build);
    AddPage(m_setup);
    m_applyButton = false;
    SetActivePage(0);
}

void CDownloadData::OnInitDialog()
{
    // The base goes first, since findChildren below sees only the buttons that exist by then. The
    // search also goes down into the pages, so buttons are picked by control id or caption.
    CQXPropertySheetBase::OnInitDialog();
    // Each page hands its work over with its own button: OK is hidden, and Cancel leaves.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (GetControlId(button) == int(DialogResult::Ok) || (!m_applyButton && button->text() == "应用(&A)"))
            button->hide();
        else if (GetControlId(button) == int(DialogResult::Cancel))
            button->setText("退出");
    }
}

} // namespace kav
