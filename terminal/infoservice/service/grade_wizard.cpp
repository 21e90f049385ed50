/*
 * Runs a wizard in which a user picks an information grade and applies for it, with one dialog
 * whose pages are made by showing and hiding shared controls. OnInitDialog sends the asset grade
 * and grade requests; the grade answer fills the tables and then asks for the services, whose rows
 * need those grades. Answers come in through OnCommData, which parses them by function and hands
 * them to the Handle methods. m_step selects the page that ShowStep draws, and two arrival marks
 * hold the wizard on the download page until both chains have answered. Confirm gathers the
 * choices and sends the application.
 */
#include "infoservice/service/grade_wizard.h"

#include "comm/info/info_protocol.h"
#include "comm/sender.h"
#include "dialogs/small/prompt_dialogs.h"
#include "foundation/settings/app_profile.h"
#include "infoservice/service/info_user_state.h"
#include "infoview/info/pellum_library.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/support/window_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace kav {
namespace {

constexpr char kPromptSection[] = "GradeAutoUpdatePrompt";
constexpr char kPromptKey[] = "AutoUpdatePrompt";
constexpr char kAgreementCaption[] = "资讯等级申请协议";
constexpr char kDailyAssets[] = "日均资产（万元）";
constexpr char kMembership[] = "会员模式（元）";
constexpr const char* kPeriods[] = {"季度", "半年", "一年"};
// Separates the entries within one cell; the fields inside an entry are separated by '|'.
constexpr char kEntrySeparator = '\x02';

constexpr int kUpdateButtonId = 10410;
constexpr int kReloginButtonId = 10411;
// Codes for PostNotice, acted on in OnNotice; a code without a case there does nothing.
enum Notice { kNothing = 0, kInform = 1, kAsk = 3, kArrived = 4, kAssetsAgain = 5 };

/// The cell of a column named as the service declares it.
template <int Function>
QString Cell(const InfoFunctionTable<Function>& table, int row, const char* name)
{
    // The column is looked up by its declared name, so callers do not depend on the order of the
    // columns.
    return table.Value(row, int(InfoDeclaredColumns(Function).indexOf(QString::fromLatin1(name))));
}

/// The first grade entry of type 3 in a list of "type|number|name" entries.
std::optional<std::pair<QString, QString>> FindGradeEntry(const QString& entries)
{
    // Entries without exactly three fields are passed over. With "1|7|A" and "3|5|B" in the list
    // the result is the pair "5", "B": number first, name second.
    for (const QString& entry : entries.split(kEntrySeparator)) {
        const QStringList parts = entry.split('|');
        if (parts.size() == 3 && parts[0].trimmed() == "3")
            return std::pair{parts[1].trimmed(), parts[2].trimmed()};
    }
    return std::nullopt;
}

// The account's highest grade is kept as the name, a line break and the number, so the first line
// is the name. Empty text gives an empty string.
QString FirstLine(const QString& text)
{
    return text.split("\r\n").value(0);
}

} // namespace

// Creates the controls of all pages once and wires them; ShowStep later only changes which are
// visible and what they say. The grade box and the two price lists drive each other, so their
// handlers rely on a repeated selection emitting no further signal.
CZiXunUserGrade::CZiXunUserGrade(QWidget* parent)
    : CWekBaseDialog(kDialogId, parent), m_title(new QLabel(this)), m_prompt(new QCheckBox("自动升级提示", this)),
      m_userLine(new QLabel("用户：", this)), m_nameLine(new QLabel("名称：", this)),
      m_currentLine(new QLabel("您目前等级：", this)), m_highestLine(new QLabel("您可申请最高等级：", this)),
      m_gradeLabel(new QLabel("申请等级", this)), m_methodLabel(new QLabel("申请方式", this)),
      m_grade(new QComboBox(this)), m_method(new QComboBox(this)), m_period(new QComboBox(this)),
      m_serviceList(new QTreeWidget(this)), m_feeList(new QTreeWidget(this)), m_commissionList(new QTreeWidget(this)),
      m_text(new QPlainTextEdit(this)), m_previous(CreateButton("上一步", 10398)), m_next(CreateButton("下一步", 10397))
{
    setWindowTitle("用户等级申请向导");
    m_title->setAlignment(Qt::AlignCenter);
    m_text->setReadOnly(true);
    auto* quit = CreateCancelButton("退出");
    connect(m_next, &QPushButton::clicked, this, &CZiXunUserGrade::OnNext);
    connect(m_previous, &QPushButton::clicked, this, &CZiXunUserGrade::OnPrevious);
    // The stored value is inverted: a ticked box writes 0 and a cleared one 1. OnInitDialog and
    // ShowInfoGradePrompt read it the same way.
    connect(m_prompt, &QCheckBox::toggled, this,
            [](bool on) { WriteProfileInt(kPromptSection, kPromptKey, on ? 0 : 1); });
    // The index is -1 when the box has no selection, and then there is no row to mark.
    connect(m_grade, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            SelectGradeRow(index);
    });
    // A row of the fee list picks the grade, and the column clicked the period; a row reached with the keys picks
    // the grade alone.
    const auto picked = [this](QTreeWidget* list, bool withPeriod) {
        const auto pick = [this, list, withPeriod](QTreeWidgetItem* item, int column) {
            const int row = item ? list->indexOfTopLevelItem(item) : -1;
            // Clearing a list can report a null current item, which must not change the grade.
            if (row < 0)
                return;
            // The box lists the grades in reverse row order: with five grades, row 0 is index 4
            // and row 4 is index 0.
            m_grade->setCurrentIndex(m_grade->count() - row - 1);
            // Column 0 holds the grade name, so columns 1 to 3 stand for period entries 0 to 2; a
            // click in column 2 picks entry 1, "半年".
            if (withPeriod && column > 0 && m_period->count() >= column)
                m_period->setCurrentIndex(column - 1);
        };
        connect(list, &QTreeWidget::itemClicked, this, pick);
        connect(list, &QTreeWidget::currentItemChanged, this, [pick](QTreeWidgetItem* item) { pick(item, 0); });
    };
    // The method page shows the list of the method chosen.
    connect(m_method, &QComboBox::currentIndexChanged, this, [this] {
        // The method box also changes while it is being filled; only on the method page does that
        // call for a redraw.
        if (m_step == 1)
            ShowStep();
    });
    // Only the fee list has a column for each period; the columns of the commission list say
    // nothing about one.
    picked(m_feeList, true);
    picked(m_commissionList, false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_title, 0, 0, 1, 4);
    grid->addWidget(m_userLine, 1, 0);
    grid->addWidget(m_nameLine, 1, 1);
    grid->addWidget(m_currentLine, 1, 2);
    grid->addWidget(m_highestLine, 1, 3);
    grid->addWidget(m_methodLabel, 2, 0);
    grid->addWidget(m_method, 2, 1);
    grid->addWidget(m_gradeLabel, 2, 2);
    grid->addWidget(m_grade, 2, 3);
    grid->addWidget(m_period, 3, 3);
    // All three lists share one grid cell, so a page must show no more than one of them.
    for (QTreeWidget* list : {m_serviceList, m_feeList, m_commissionList}) {
        list->setRootIsDecorated(false);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setAllColumnsShowFocus(true);
        list->setMinimumHeight(170);
        // Every column keeps the width it is given, so that the marks stand under their headings.
        list->header()->setStretchLastSection(false);
        list->setStyleSheet("QTreeView::item { border-right: 1px solid palette(mid); border-bottom: 1px solid "
                            "palette(mid); }");
        grid->addWidget(list, 4, 0, 1, 4);
    }
    grid->addWidget(m_text, 5, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_prompt);
    buttons->addStretch();
    buttons->addWidget(m_previous);
    buttons->addWidget(m_next);
    buttons->addWidget(quit);
    // Hidden on every page: the asset grade and the grades can be asked for again through them.
    QPushButton* update = CreateButton("更新信息", kUpdateButtonId);
    QPushButton* again = CreateButton("重新登陆", kReloginButtonId);
    for (QPushButton* hidden : {update, again})
        hidden->hide();
    connect(update, &QPushButton::clicked, this, &CZiXunUserGrade::OnUpdateInfo);
    connect(again, &QPushButton::clicked, this, &CZiXunUserGrade::OnRelogin);
    // The dialog's own "申请" stays hidden too: the application is sent from the confirmation step.
    CreateButton("申请", 1)->hide();
    grid->addLayout(buttons, 6, 0, 1, 4);
    resize(620, 480);

    // The broker's business container is asked for its window once; the wizard goes on without it.
    if (PellumLibrary::Bind())
        PellumLibrary::GetContainerWindow(0);
    RegisterAnswerWindow(this);
}

CZiXunUserGrade::~CZiXunUserGrade()
{
    // Done first, so that no answer is delivered to an object already being taken apart.
    UnregisterAnswerWindow(this);
    // The lists and boxes go after this object; none of them may call back into it.
    for (QObject* child : children())
        child->disconnect(this);
}

DialogResult CZiXunUserGrade::DoModalEx(CCommDataManager* manager, int)
{
    // The manager must be in place before the dialog starts, because OnInitDialog already sends
    // requests.
    SetInfoRequestManager(manager);
    return DoModal();
}

QString CZiXunUserGrade::Title() const
{
    return m_title->text();
}

QString CZiXunUserGrade::Explanation() const
{
    return m_text->toPlainText();
}

QString CZiXunUserGrade::HighestGradeText() const
{
    return m_highestLine->text();
}

// Fills the controls from the shared account state, shows the download page and starts both
// request chains. The answers later replace much of what is set here.
void CZiXunUserGrade::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    // Width of one letter in the dialog's font, at least 1; HandleGrades makes its columns 20 of
    // these wide.
    m_unit = std::max(1, fontMetrics().horizontalAdvance('A'));
    const InfoUserState& account = GetInfoUserState();
    if (account.assetApplication == 1)
        m_method->addItem(kDailyAssets, int(DailyAssets));
    if (account.membershipApplication == 1)
        m_method->addItem(kMembership, int(Membership));
    // Selects the method added last, so membership when both are offered. With no method the index
    // is -1.
    m_method->setCurrentIndex(m_method->count() - 1);
    for (const char* period : kPeriods)
        m_period->addItem(period);
    m_period->setCurrentIndex(0);
    m_departNo = account.departNo;
    m_currentGrade = account.gradeNo.toInt();
    // Until the service has reported the account, the user is the one of the quote connection.
    m_userNo = account.userNo.isEmpty() ? GetConnectionUserName() : account.userNo;
    m_departText = QString::number(m_departNo);
    m_userLine->setText("用户：" + m_userNo);
    m_nameLine->setText("名称：" + account.userName);
    m_currentLine->setText("您目前等级：" + account.gradeName);
    m_highestLine->setText("您可申请最高等级：" + FirstLine(account.highestGrade));
    SelectHighestGrade();
    m_step = 0;
    m_methodValue = NoMethod;
    m_gradePosition = -1;
    m_periodValue = -1;
    {
        // Without the blocker, showing the stored setting would run the toggled handler and write
        // it back.
        const QSignalBlocker quiet(m_prompt);
        m_prompt->setChecked(GetProfileInt(kPromptSection, kPromptKey) == 0);
    }
    // Step -1 is the download page. ShowStep leaves it by itself if the service list already has
    // rows.
    m_step = -1;
    ShowStep();
    // An arrival mark of 1 means asked for and 2 means answered; OnNotice waits for both marks to
    // reach 2.
    m_arrivedAssets = 1;
    SendAssetGrade(-1);
    SendGrades();
    // Kept as the caption of the question boxes in Confirm and OnCancel.
    m_caption = windowTitle();
    adjustSize();
    CenterWindowOnScreen(this);
}

// The same owner number goes into the body and to the sender, and OnCommData uses it again to
// accept the reply.
void CZiXunUserGrade::Send(const QString& text, int function)
{
    SendInfoRequest(BuildInfoRequestBody(text, function, Owner()), Owner());
}

void CZiXunUserGrade::SendAssetGrade(float value)
{
    Send(MakeInfoAssetGradeRequest(m_departNo, m_userNo, value), info_function::AssetGrade);
}

void CZiXunUserGrade::SendGrades()
{
    Send(MakeInfoGradeRequest(m_departNo, 0, '\0', 3, {}, 0), info_function::Grade);
}

// The text is captured by value because the caller's string may be gone when the call runs. With
// this dialog as context, Qt drops the call if the dialog is destroyed first.
void CZiXunUserGrade::PostNotice(int code, const QString& text)
{
    // Posted, so that a box appears after the answer's handler has returned.
    QMetaObject::invokeMethod(this, [this, code, text] { OnNotice(code, text); }, Qt::QueuedConnection);
}

void CZiXunUserGrade::OnNotice(int code, const QString& text)
{
    switch (code) {
    // Both codes show a box and close the wizard; kAsk changes only the icon.
    case kInform:
    case kAsk:
        ShowMessage(text, code == kAsk);
        // A refused or failed answer ends the wizard without asking.
        CWekBaseDialog::OnCancel();
        break;
    case kArrived:
        // The two answers may come in either order. After the services alone the marks are 2 and 1
        // and nothing happens; the asset answer makes them 2 and 2 and opens the service page. A
        // later refresh also leads back to that page.
        if (m_arrivedServices == 2 && m_arrivedAssets == 2) {
            m_step = 0;
            ShowStep();
        }
        break;
    case kAssetsAgain:
        m_arrivedAssets = 1;
        SendAssetGrade(-1);
        break;
    default: break;
    }
}

void CZiXunUserGrade::OnUpdateInfo()
{
    // This notice is queued while OnRelogin sends at once, so the grade request goes out before
    // the asset request.
    PostNotice(kAssetsAgain);
    OnRelogin();
}

void CZiXunUserGrade::OnRelogin()
{
    SendGrades();
}

int CZiXunUserGrade::OnMorvant(QByteArrayView record)
{
    constexpr qint32 kAssetValue = 54;
    ByteReader in(record);
    const qint32 code = in.I32();
    const double value = in.Seek(8).F64();
    // Tested after both reads, so a single check covers the code and the value.
    if (in.Ok() && code == kAssetValue) {
        // Back to 1, so that an arrival notice opens no page until the new asset answer is in.
        m_arrivedAssets = 1;
        SendAssetGrade(float(value));
    }
    return 0;
}

// The question flag only selects the icon; the user's reply is not returned.
void CZiXunUserGrade::ShowMessage(const QString& text, bool question)
{
    emit NoticeShown(text);
    ShowMessageBox(this, text, kAgreementCaption,
                   {.icon = question ? MessageIcon::Question : MessageIcon::Information});
}

// Works through the notices first and then the table, if the reply has one. Each table is parsed
// into its own member, except the asset grade, which is needed only during the call.
void CZiXunUserGrade::OnCommData(const Answer& answer)
{
    const InfoReply reply = AcceptInfoAnswer(answer.bytes, Owner());
    // A notice or message of the service ends the wizard after its box; a length warning only shows, as the answer
    // goes on.
    for (const QString& notice : reply.notices) {
        if (notice == kInfoLengthWarning)
            QMetaObject::invokeMethod(this, [this, notice] { ShowMessage(notice); }, Qt::QueuedConnection);
        else
            PostNotice(kInform, notice);
    }
    if (!reply.hasTable)
        return;
    // Queues a closing notice for a table that did not parse. The prefix naming the request is
    // added only when the error number is 0; a numbered error shows its own text alone.
    const auto failed = [this](const InfoServiceTable& table, const QString& prefix) {
        PostNotice(kInform, table.GetErrorNumber() == 0 ? prefix + table.GetErrorText() : table.GetErrorText());
    };
    switch (reply.head.function) {
    case info_function::User:
        if (m_user.Parse(reply.head, reply.text))
            HandleUser();
        else
            failed(m_user, "验证用户...");
        break;
    case info_function::Grade:
        if (m_grades.Parse(reply.head, reply.text))
            HandleGrades();
        else
            failed(m_grades, "验证等级...");
        break;
    case info_function::GradeService:
        if (m_services.Parse(reply.head, reply.text))
            HandleServices();
        else
            failed(m_services, "获取资讯对应服务...");
        break;
    // Unlike the other functions, a failed application does not close the wizard:
    // HandleApplication leads back to the service page.
    case info_function::GradeApply: {
        const bool parsed = m_apply.Parse(reply.head, reply.text);
        if (!parsed && m_apply.GetErrorNumber() == 0)
            ShowMessage("申请等级..." + m_apply.GetErrorText());
        HandleApplication(parsed);
        break;
    }
    case info_function::AssetGrade: {
        InfoAssetGradeTable table;
        if (table.Parse(reply.head, reply.text))
            HandleAssetGrade(table);
        else
            failed(table, "计算日均资产:");
        break;
    }
    default: break;
    }
}

// Puts the reported user in place of what OnInitDialog took from the account, then asks for the
// grades again, as that request carries the department number just read.
void CZiXunUserGrade::HandleUser()
{
    m_userNo = Cell(m_user, 0, "vc_account");
    m_departText = Cell(m_user, 0, "l_depart_no");
    m_userLine->setText("用户：" + m_userNo);
    m_nameLine->setText("  名称：" + Cell(m_user, 0, "vc_user_name"));
    m_currentLine->setText("您目前等级：");
    m_departNo = m_departText.toInt();
    for (const QString& entry : Cell(m_user, 0, "vc_rank_no").split(kEntrySeparator)) {
        const QStringList parts = entry.split('|');
        // Type 3 entries carry the grade: "3|5|B" sets the current grade to 5 and shows "B".
        if (parts.size() == 3 && parts[0].trimmed() == "3") {
            m_currentGrade = parts[1].trimmed().toInt();
            m_currentLine->setText("您目前等级：" + parts[2].trimmed());
        }
    }
    const InfoUserState& account = GetInfoUserState();
    // While either flag is -1, OnInitDialog could not offer the methods fully, so the box is
    // rebuilt from this answer.
    if (account.assetApplication == -1 || account.membershipApplication == -1) {
        m_method->clear();
        if (Cell(m_user, 0, "l_zb_appliction") == "1")
            m_method->addItem(kDailyAssets, int(DailyAssets));
        if (Cell(m_user, 0, "l_vip_appliction") == "1")
            m_method->addItem(kMembership, int(Membership));
    }
    SendGrades();
}

// Turns the grade rows into the grade map, the two price tables and the grade box. The request for
// the services goes out last, and also when there are no rows, because HandleServices places its
// marks by the grade map and ends the download.
void CZiXunUserGrade::HandleGrades()
{
    const int rows = m_grades.GetRowCount();
    if (rows > 0 && m_grades.GetColumnCount() > 0) {
        m_gradeMap.clear();
        m_commissionTable = {{"等级", "指标类型", "最小值", "最大值"}};
        m_feeTable = {{"等级", "季度", "半年", "一年"}};
        for (int r = 0; r < rows; ++r) {
            const QString name = Cell(m_grades, r, "vc_rank_name");
            const QString type = Cell(m_grades, r, "c_index_type").trimmed();
            m_commissionTable.push_back({name,
                                         type == "1"   ? "日均资产"
                                         : type == "2" ? "日均交易量"
                                                       : "",
                                         Cell(m_grades, r, "en_index_min"), Cell(m_grades, r, "en_index_max")});
            // The fees stand in the order of kPeriods: quarter, half year, year. Confirm uses the
            // chosen period as the column number, so the two orders must stay equal.
            m_feeTable.push_back({name, Cell(m_grades, r, "en_rank_fee2"), Cell(m_grades, r, "en_rank_fee1"),
                                  Cell(m_grades, r, "en_rank_fee")});
            QString agreement = Cell(m_grades, r, "vc_agreement");
            // The agreement arrives with character 3 in place of line breaks.
            agreement.replace(QChar(0x03), "\r\n");
            m_gradeMap[Cell(m_grades, r, "l_rank_no").toInt()] = {
                .order = r, .name = name, .number = Cell(m_grades, r, "l_rank_ts"), .text = agreement};
        }
        std::vector<std::pair<int, const Item*>> ordered;
        for (const auto& [rank, item] : m_gradeMap)
            ordered.emplace_back(rank, &item);
        // Descending, so that the last row comes first in the box; the picking handler and
        // SelectGradeRow both calculate with this reversal.
        std::ranges::sort(ordered, [](const auto& a, const auto& b) { return a.second->order > b.second->order; });
        {
            // Filling the box changes its index, which would otherwise move the selection in lists
            // that still hold the old rows.
            const QSignalBlocker quiet(m_grade);
            m_grade->clear();
            for (const auto& [rank, item] : ordered)
                m_grade->addItem(item->name, rank);
        }
        SelectHighestGrade();
        FillList(m_commissionList, m_commissionTable, 20 * m_unit);
        FillList(m_feeList, m_feeTable, 20 * m_unit);
    }
    Send(MakeInfoGradeServiceRequest(m_departNo, 0, 0, 0, {}, 0), info_function::GradeService);
}

// Builds a grid with a row for each grade and a column for each service, then marks what each
// grade may see. Two passes are needed: the first fixes the number of columns, the second fills
// the cells.
void CZiXunUserGrade::HandleServices()
{
    if (m_services.GetRowCount() > 0 && m_services.GetColumnCount() > 0) {
        m_serviceMap.clear();
        m_viewable.clear();
        std::vector<int> top;
        for (int r = 0; r < m_services.GetRowCount(); ++r) {
            // Only rows whose site is a single character long take part, in the columns as well as
            // in the marks.
            if (Cell(m_services, r, "vc_service_site").size() != 1)
                continue;
            top.push_back(r);
            const int number = Cell(m_services, r, "l_service_no").toInt();
            // A service appears in many rows but gets its column at the first. The right side of
            // the assignment is evaluated before the entry is inserted, so the first service gets
            // order 0 and the next 1.
            if (!m_serviceMap.contains(number))
                m_serviceMap[number] = {.order = int(m_serviceMap.size()),
                                        .name = Cell(m_services, r, "vc_service_name"),
                                        .text = Cell(m_services, r, "vc_service_content")};
        }
        // The maps are sorted by number; this gives their items by order, which is how rows and
        // columns are laid out.
        const auto byOrder = [](const std::map<int, Item>& map) {
            std::vector<const Item*> items(map.size());
            for (const auto& [key, item] : map)
                items[std::size_t(item.order)] = &item;
            return items;
        };
        const std::vector<const Item*> grades = byOrder(m_gradeMap);
        const std::vector<const Item*> services = byOrder(m_serviceMap);
        // Every cell starts as "not offered". The extra row and column hold the headings: three
        // grades and five services make four rows of six cells.
        m_serviceTable.assign(grades.size() + 1, QStringList(qsizetype(services.size()) + 1, "※"));
        m_serviceTable[0][0] = "";
        for (std::size_t s = 0; s < services.size(); ++s)
            m_serviceTable[0][qsizetype(s) + 1] = services[s]->name;
        for (std::size_t g = 0; g < grades.size(); ++g)
            m_serviceTable[g + 1][0] = grades[g]->name;
        for (const int r : top) {
            const auto grade = m_gradeMap.find(Cell(m_services, r, "l_rank_no").toInt());
            const auto service = m_serviceMap.find(Cell(m_services, r, "l_service_no").toInt());
            // A service row for a grade that the grade answer did not contain has no place in the
            // grid.
            if (grade == m_gradeMap.end() || service == m_serviceMap.end())
                continue;
            // Both orders shift by one past the headings: grade order 0 with service order 2 is
            // row 1, column 3.
            QString& cell = m_serviceTable[std::size_t(grade->second.order) + 1][service->second.order + 1];
            if (Cell(m_services, r, "l_title").trimmed() == "1") {
                cell = "●";
                // Collects the fully readable services under the grade's name; Confirm adds them
                // to the agreement text.
                QString& lines = m_viewable[grade->second.name];
                lines += (lines.isEmpty() ? "" : "\r\n") + service->second.name + ":" + service->second.text;
            } else {
                cell = "△";
            }
        }
        FillList(m_serviceList, m_serviceTable, 80);
    }
    // Set even when the answer had no rows, so that an empty list does not hold the wizard on the
    // download page.
    m_arrivedServices = 2;
    PostNotice(kArrived);
}

void CZiXunUserGrade::HandleAssetGrade(const InfoAssetGradeTable& table)
{
    if (const auto entry = FindGradeEntry(Cell(table, 0, "vc_applicate_rank"))) {
        // Written to the shared account state with the name first, as FirstLine expects, so
        // SelectHighestGrade and a wizard opened later find it there.
        GetInfoUserState().highestGrade = entry->second + "\r\n" + entry->first;
        m_highestLine->setText("您可申请最高等级：" + entry->second);
        SelectHighestGrade();
    }
    m_arrivedAssets = 2;
    PostNotice(kArrived);
}

void CZiXunUserGrade::HandleApplication(bool parsed)
{
    // Confirm disabled both step buttons and nothing here enables them, so after a success the
    // user leaves through "退出".
    if (parsed) {
        ShowMessage(QString("恭喜您已成功升级%1等级，下次登陆时自动生效。").arg(m_chosenGrade), true);
        return;
    }
    // The numbered error has not been shown yet. The notice then returns to the service page,
    // provided the asset answer is in as well.
    if (m_apply.GetErrorNumber() != 0) {
        ShowMessage(m_apply.GetErrorText());
        m_arrivedServices = 2;
        PostNotice(kArrived);
        return;
    }
    // An error without a number was already shown by OnCommData, so only the page changes.
    m_step = 0;
    ShowStep();
}

// Row 0 of the table gives the headings and the number of columns, and the other rows become
// items. An empty table just clears the list; a width of 0 or less means 80.
void CZiXunUserGrade::FillList(QTreeWidget* list, const DisplayTable& table, int width)
{
    list->clear();
    if (table.empty())
        return;
    list->setColumnCount(int(table[0].size()));
    list->setHeaderLabels(table[0]);
    for (int c = 0; c < list->columnCount(); ++c)
        list->setColumnWidth(c, width > 0 ? width : 80);
    for (std::size_t r = 1; r < table.size(); ++r) {
        auto* item = new QTreeWidgetItem(list, table[r]);
        // The marks of the service table stand in the middle of their cells.
        if (list == m_serviceList)
            for (int c = 1; c < item->columnCount(); ++c)
                item->setTextAlignment(c, Qt::AlignCenter);
    }
}

void CZiXunUserGrade::SelectHighestGrade()
{
    // Compares whole names without regard to case. When the highest grade is not listed, the
    // present choice stays.
    const int index = m_grade->findText(FirstLine(GetInfoUserState().highestGrade), Qt::MatchFixedString);
    if (index >= 0)
        m_grade->setCurrentIndex(index);
}

void CZiXunUserGrade::SelectGradeRow(int selection)
{
    // The combo lists the grades from the last row up.
    for (QTreeWidget* list : {m_commissionList, m_feeList}) {
        // With five rows, selection 0 is row 4. A list not yet filled gives null here. Setting the
        // current item runs the picking handler, which chooses the index already set, and so the
        // exchange ends.
        if (QTreeWidgetItem* item = list->topLevelItem(list->topLevelItemCount() - selection - 1)) {
            list->scrollToItem(item);
            list->setCurrentItem(item);
        }
    }
}

// Gives ShowStep a blank start, so each page needs to show only its own controls.
void CZiXunUserGrade::HideStepControls()
{
    for (QWidget* control : std::initializer_list<QWidget*>{m_serviceList, m_feeList, m_commissionList, m_method,
                                                            m_grade, m_period, m_gradeLabel, m_methodLabel})
        control->hide();
}

QString CZiXunUserGrade::ServicePageText() const
{
    QString text =
        "Vesna资讯服务由Halden证券面向全体投资者推出的证券投资资讯分级服务，您可以在允许的范围内申请相应的服务"
        "等级，一旦申请成功后即可浏览相应的资讯信息。\r\n\r\n"
        "※:表示不提供此项服务  △:表示只能浏览资讯标题  ●:表示可以查看资讯内容\r\n\r\n";
    // Sorted by order, so that the explanations follow the columns of the service list and not the
    // service numbers.
    std::vector<const Item*> services(m_serviceMap.size());
    for (const auto& [key, item] : m_serviceMap)
        services[std::size_t(item.order)] = &item;
    for (const Item* service : services)
        text += service->name + ":\r\n\t" + service->text + "\r\n\r\n";
    return text;
}

// Steps are -1 download, 0 services, 1 method and grade, 2 confirmation. The page sets its own
// button states, so a return to a page must go through here to make the buttons usable again.
bool CZiXunUserGrade::ShowStep()
{
    switch (m_step) {
    case -1:
        if (m_serviceList->topLevelItemCount() > 0) {
            m_step = 0;
            return ShowStep();
        }
        HideStepControls();
        m_serviceList->show();
        m_title->setText("正在下载...等级对应服务明细表");
        m_next->setText("下一步");
        m_next->setEnabled(false);
        m_previous->setEnabled(false);
        m_text->setPlainText("正在下载相应数据.请耐心等待.....");
        return true;
    case 0:
        HideStepControls();
        m_serviceList->show();
        m_title->setText("等级对应服务明细表");
        m_next->setText("下一步");
        m_next->setEnabled(true);
        m_previous->setEnabled(false);
        m_text->setPlainText(ServicePageText());
        return true;
    case 1:
        // Moving from -1 to 0 signals a change, which enters ShowStep once more; the index is then
        // valid and the nesting stops.
        if (m_method->currentIndex() < 0)
            m_method->setCurrentIndex(0);
        HideStepControls();
        for (QWidget* control : std::initializer_list<QWidget*>{m_method, m_methodLabel, m_grade, m_gradeLabel})
            control->show();
        // With no method offered the value is NoMethod: neither list is shown, and Confirm later
        // refuses.
        m_methodValue = m_method->currentData().isValid() ? m_method->currentData().toInt() : NoMethod;
        if (m_methodValue == DailyAssets) {
            m_commissionList->show();
            m_title->setText("等级对应佣金明细表");
        } else if (m_methodValue == Membership) {
            m_period->show();
            m_feeList->show();
            m_title->setText("等级对应费用明细表");
        }
        m_next->setText("申请");
        m_next->setEnabled(true);
        m_previous->setEnabled(true);
        m_method->setFocus();
        return true;
    case 2: return Confirm();
    // Any other step falls back to the download page, which passes on to the services once their
    // list has rows.
    default: m_step = -1; return ShowStep();
    }
}

// Checks the choices, asks, shows the agreement and sends the application. False makes OnNext step
// back to the method page, which also enables the buttons again.
bool CZiXunUserGrade::Confirm()
{
    m_next->setEnabled(false);
    m_previous->setEnabled(false);
    QString text;
    QString fee;
    const QString grade = m_grade->currentText();
    if (m_methodValue == DailyAssets) {
        // Counted from 1, so that an index of -1 becomes 0 and is refused below.
        m_gradePosition = m_grade->currentIndex() + 1;
        m_periodValue = 0;
        if (m_gradePosition <= 0)
            return false;
        text = QString("您选择的申请等级是：%1").arg(grade);
    } else if (m_methodValue == Membership) {
        m_gradePosition = m_grade->currentIndex() + 1;
        m_periodValue = m_period->currentIndex() + 1;
        if (m_gradePosition <= 0 || m_periodValue <= 0)
            return false;
        // Starts after the headings and finds the row by grade name; the period, also counted from
        // 1, is then the column. Period 2 reads "半年".
        for (std::size_t r = 1; r < m_feeTable.size(); ++r) {
            if (m_feeTable[r].value(0).compare(grade, Qt::CaseInsensitive) == 0) {
                fee = m_feeTable[r].value(m_periodValue);
                break;
            }
        }
        text = QString("您选择的申请等级是：%1，缴费时间是%2，缴费金额为：%3")
                   .arg(grade, kPeriods[m_periodValue - 1], fee);
    } else {
        return false;
    }
    const QString shown = m_text->toPlainText();
    m_text->setPlainText(shown.isEmpty() ? text : shown + "\r\n" + text);
    const QString question = QString("您选择的申请方式是：%1\r\n%2").arg(m_method->currentText(), text);
    // A set asker answers in place of the box, whose default button is No.
    const bool yes =
        m_asker ? m_asker(question) : AskYesNo(this, question, m_caption, MessageIcon::Question, DialogResult::No);
    if (!yes)
        return false;
    const auto found = m_gradeMap.find(m_grade->currentData().toInt());
    if (found == m_gradeMap.end())
        return false;
    QString agreement = found->second.text + "\r\n\r\n";
    if (const QString viewable = m_viewable.value(grade); !viewable.isEmpty())
        agreement += "您可浏览的栏目列表为：\r\n" + viewable;
    const bool accepted = m_agreement
                              ? m_agreement(kAgreementCaption, agreement)
                              : CDlgAgreement(this).ShowAgreement(kAgreementCaption, agreement) == DialogResult::Ok;
    if (!accepted) {
        // Sets the step itself and returns true. If it returned false, OnNext would count down
        // once more and land on the service page.
        m_step = 1;
        return ShowStep();
    }
    // Kept for the success message, because OnNext moves the grade box to the highest grade before
    // the answer comes.
    m_chosenGrade = grade;
    // Daily assets have period 0 and give '1'; a membership gives '2' for a quarter, '3' for half
    // a year and '4' for a year.
    const char feeType = char('1' + m_periodValue);
    Send(MakeInfoGradeApplyRequest(m_departNo, m_userNo, feeType, m_methodValue == DailyAssets ? QString() : fee, '3',
                                   QString::number(m_currentGrade), QString::number(found->first), '2',
                                   char('0' + m_methodValue), 1),
         info_function::GradeApply);
    return true;
}

void CZiXunUserGrade::OnNext()
{
    ++m_step;
    // The step is raised before it is tried: when the user says no at step 2, it returns to 1 and
    // that page is drawn again.
    if (!ShowStep()) {
        --m_step;
        ShowStep();
    }
    SelectHighestGrade();
}

// ShowStep enables this button only on the method page, so the step goes from 1 to 0.
void CZiXunUserGrade::OnPrevious()
{
    --m_step;
    ShowStep();
}

void CZiXunUserGrade::OnCancel()
{
    const QString question = "您确定退出申请？";
    // Leaving needs a yes, with No as the default. OnNotice calls the base method instead and so
    // closes without this question.
    if (m_asker ? m_asker(question) : AskYesNo(this, question, m_caption, MessageIcon::Warning, DialogResult::No))
        CWekBaseDialog::OnCancel();
}

void ShowInfoGradePrompt(QWidget* parent, bool checkSetting)
{
    // Any stored value but 0 means the prompt is off; without checkSetting the wizard runs
    // regardless.
    if (checkSetting && GetProfileInt(kPromptSection, kPromptKey) != 0)
        return;
    // The temporary dialog lives until DoModalEx returns, and its destructor then ends the
    // registration for answers.
    CZiXunUserGrade(parent).DoModalEx(nullptr, 0);
}

} // namespace kav
