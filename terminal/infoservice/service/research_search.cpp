/*
 * Searches research reports for a set of stocks and shows the hits as an HTML page.
 * SetStocksAndStart gathers the codes and presses the start button through OnOK; FetchResultPage
 * then downloads a comma-separated list, BuildResultTable turns it into table rows from the style
 * file's templates, and the finished page is written to disk and handed to the page opener.
 * m_state steers the run: stop and cancel set it before they call EndSearch, which reads it to
 * decide what becomes of the window. Server address and limits come from the shared InfoUserState,
 * so they must be loaded before a search starts.
 */
#include "infoservice/service/research_search.h"

#include "comm/dispatch/server_files.h"
#include "formula/records/text_helpers.h"
#include "foundation/records/stock_record.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "infoservice/service/info_user_state.h"
#include "infoview/info/info_tools.h"
#include "platform/files.h"
#include "uikit/dialogs/message_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace kav {
namespace {

constexpr char kSection[] = "SETURL";
constexpr char kStyleFile[] = "Style_HTML.dat";
constexpr char kEnd[] = "[END]";
constexpr char kCode[] = "@@@CODE@@@";
constexpr char kLinkMarker[] = "QXINFOQXURL";
constexpr int kMaxWindows = 9;

// The profile is read when an object is made, and FetchResultPage makes one for each search.
struct SearchSettings {
    QString listPath =
        GetProfileString(kSection, "CodeUrl", "/RSCH/ListByCodes.aspx?codes=[CODES]&topcount=[TOPCOUNT]");
    QString filePath = GetProfileString(kSection, "FileUrl", "/RSCH/Report.aspx?wjs=[WJ]");
    QString title = GetProfileString(kSection, "SearchTitle", "研报检索");
    QString pageName = GetProfileString(kSection, "FILENAME", "SearChHtml.html");
    QString dataFile = GetProfileString(kSection, "DataFile");
};

/// The columns of a list answer that the page shows, with their captions.
struct Column {
    const char* name;
    const char* caption;
};
constexpr Column kShownColumns[] = {{"BBRQ", "日期"}, {"BT", "标题"},   {"CC", "出处"}, {"ZZ", "作者"},
                                    {"PJ", "评级"},   {"CODE", "代码"}, {"JC", "名称"}, {"WZWJ", "附件"}};

// The comparison is exact, which is why BuildResultTable turns the names into upper case first.
// The result points into the static array; null means that the column is not shown.
const Column* ShownColumn(const QString& name)
{
    const auto found = std::ranges::find_if(kShownColumns, [&](const Column& column) { return name == column.name; });
    return found == std::end(kShownColumns) ? nullptr : found;
}

/// One report of the list, as its record gives it.
struct Report {
    QStringList values;
    QString title;
    QString reportId;
};

// Positions in the heading line, -1 for a column that is missing. QList::value gives an empty
// string for -1, so a missing column reads as an empty value.
struct ColumnPlaces {
    qsizetype title = -1;
    qsizetype reportId = -1;
    qsizetype attachment = -1;
    qsizetype kind = -1;
};

// With the columns WJ, BT, CC the record R1,"A,B",X splits at the quotes into three pieces, and
// the middle one, A,B, becomes the title. Cutting it out leaves R1,"",X, which splits into three
// values again, so the comma in the title does not upset the count that BuildResultTable checks.
Report ReadReport(const QString& record, const ColumnPlaces& places)
{
    Report report;
    QStringList first;
    SplitByToken(record, ",", first);
    const QString idValue = first.value(places.reportId);
    bool quotedTitle = false;
    bool quotedId = false;
    QString reduced = record;
    if (record.contains('"')) {
        // A value in double quotes may hold commas: the pieces between quotes make the title, or the report id when
        // that column comes first and its value is quoted.
        QString copy = record;
        copy.replace(QStringLiteral("\"\"\""), QStringLiteral("\"\""));
        QStringList pieces;
        SplitByToken(copy, "\"", pieces);
        const bool idFirst = places.reportId < places.title;
        for (qsizetype i = 1; i + 1 < pieces.size(); ++i) {
            const QString& piece = pieces[i];
            if (idFirst && !quotedId && !piece.isEmpty() && idValue.contains('"')) {
                report.reportId = piece;
                quotedId = true;
                // Skips the piece between the id's closing quote and the title's opening one: in
                // "R1","A,B",X that is the lone comma, which would otherwise start the title.
                ++i;
                continue;
            }
            // An empty piece comes from two quotes in a row. They are put back, so that the title
            // matches the record's own text and can be removed from it below.
            report.title += piece.isEmpty() ? QStringLiteral("\"\"") : piece;
            quotedTitle = true;
        }
        if (!report.title.isEmpty())
            reduced.remove(report.title);
        if (quotedId)
            reduced.remove(report.reportId);
    }
    SplitByToken(reduced, ",", report.values);
    if (!quotedTitle || report.title.isEmpty())
        report.title = report.values.value(places.title);
    if (!quotedId)
        report.reportId = report.values.value(places.reportId);
    return report;
}

// Works on the UTF-8 bytes and gives plain ASCII: a blank becomes %20 and a comma %2C.
QString PercentEncoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

CZubStockYjbg::PageOpener& Opener()
{
    static CZubStockYjbg::PageOpener opener;
    return opener;
}

// The windows delete themselves on closing, so the list holds QPointers, which then turn null.
std::vector<QPointer<CZubStockYjbg>>& Windows()
{
    static std::vector<QPointer<CZubStockYjbg>> windows;
    return windows;
}

} // namespace

// Takes the text between the first marker and the next [END], including a line break right after
// the marker. An unreadable file and a missing marker or end all give an empty string, so the
// caller cannot tell them apart.
QString ReadStyleSection(const QString& marker, const QString& path)
{
    const Result<QByteArray> file = ReadFile(path.isEmpty() ? GetSettingFile(kStyleFile) : path);
    if (!file || marker.isEmpty())
        return {};
    const QString text = file->startsWith("\xEF\xBB\xBF") ? QString::fromUtf8(file->mid(3)) : QString::fromUtf8(*file);
    const qsizetype start = text.indexOf(marker);
    if (start < 0)
        return {};
    const qsizetype from = start + marker.size();
    const qsizetype end = text.indexOf(kEnd, from);
    return end < 0 ? QString() : text.mid(from, end - from);
}

QString ReplaceToken(const QString& text, const QString& token, const QString& value)
{
    if (text.isEmpty() || token.isEmpty())
        return text;
    return QString(text).replace(token, value);
}

// Fills several tokens in one pass from left to right, without looking again at what it has put
// in. With [A] standing for "[B]" and [B] for "x", the text "[A][B]" becomes "[B]x"; two
// ReplaceToken calls in a row would give "xx". Use this one when a value comes from outside and
// could itself contain a token.
QString FillTemplate(const QString& text, const std::vector<std::pair<QString, QString>>& values)
{
    QString out;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype next = -1;
        const std::pair<QString, QString>* which = nullptr;
        for (const auto& entry : values) {
            if (entry.first.isEmpty())
                continue;
            const qsizetype found = text.indexOf(entry.first, at);
            // The nearest token wins; of two found at the same place, the one listed first.
            if (found >= 0 && (next < 0 || found < next)) {
                next = found;
                which = &entry;
            }
        }
        if (!which) {
            out += QStringView(text).mid(at);
            break;
        }
        out += QStringView(text).mid(at, next - at);
        out += which->second;
        // Empty tokens were passed over, so this moves forward each time and the loop ends.
        at = next + which->first.size();
    }
    return out;
}

// "a,b" and "a,b," both give two pieces, and "a,,b" gives three with an empty one in the middle. A
// text without the token gives none at all, not one piece holding the whole text.
int SplitByToken(const QString& text, const QString& token, QStringList& pieces)
{
    pieces.clear();
    if (token.isEmpty() || text == token || text.size() <= token.size() || !text.contains(token))
        return 0;
    QString whole = text;
    if (!whole.endsWith(token))
        whole += token;
    pieces = whole.split(token, Qt::KeepEmptyParts);
    // The piece after the closing token is always empty.
    pieces.removeLast();
    return int(pieces.size());
}

// Each section is looked up by a separate read of the file; a missing one leaves its template
// empty.
ResearchStyle ResearchStyle::Read(const QString& path)
{
    return {.page = ReadStyleSection("[HTML_BODY]", path),
            .table = ReadStyleSection("[BODY_TABLE]", path),
            .row = ReadStyleSection("[TABLE_TR]", path),
            .titleCell = ReadStyleSection("[TABLE_TITLETD]", path),
            .textCell = ReadStyleSection("[TABLE_CODETD]", path),
            .linkCell = ReadStyleSection("[TABLE_HREFTD]", path)};
}

// Returns the heading row and one row for each report. An empty result means either no usable
// data, with a message sent through status, or a stop, with none; the caller has to check for the
// stop itself.
QString BuildResultTable(const QString& listText, const QString& reportUrl, const ResearchStyle& style,
                         const std::function<void(const QString&)>& status, const std::function<bool()>& stopped)
{
    const auto say = [&](const QString& text) {
        if (status)
            status(text);
    };
    const auto fail = [&] {
        // FetchResultPage recognises this message by its first two characters and then leaves it
        // in place.
        say("没有相应的标题数据！");
        return QString();
    };
    say("获取标题数据0%...");
    const QStringList lines = SplitText(listText, "\r\n");
    if (lines.size() <= 1)
        return fail();
    QStringList names;
    for (const QString& name : SplitText(lines[0], ",")) {
        if (const QString trimmed = name.trimmed().toUpper(); !trimmed.isEmpty())
            names.push_back(trimmed);
    }
    // At least four named columns are needed, and below both BT and WJ must be among them.
    if (names.size() <= 3)
        return fail();
    ColumnPlaces places{.title = names.indexOf("BT"),
                        .reportId = names.indexOf("WJ"),
                        .attachment = names.indexOf("WZWJ"),
                        .kind = names.indexOf("LX")};
    if (places.title < 0 || places.reportId < 0)
        return fail();
    QString header;
    for (const QString& name : names) {
        if (const Column* column = ShownColumn(name))
            header += ReplaceToken(style.titleCell, kCode, column->caption);
    }
    QString table = ReplaceToken(style.row, kCode, header);
    const qsizetype columns = names.size();
    int counter = 1;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (stopped && stopped())
            return {};
        say(QString("获取标题数据%1%...").arg(i * 100 / lines.size()));
        // A record with two or more values missing goes on in the next line; one that then has too many is given up,
        // and its last line read alone.
        qsizetype start = i;
        QString record = lines[i];
        Report report = ReadReport(record, places);
        // With 8 columns, a line of 6 values or fewer is continued. The lines are joined without a
        // separator, so the value cut by the line break becomes whole: 5 values and then 4 make 8.
        // A line of 7 is accepted, since a closing comma hides an empty last value. The loop ends
        // because a pass either moves i on or sets start to i, and the second cannot happen twice
        // without a new line being joined.
        while (true) {
            if (report.values.size() <= columns - 2 && i + 1 < lines.size()) {
                record += lines[++i];
            } else if (report.values.size() > columns && i > start) {
                start = i;
                record = lines[i];
            } else {
                break;
            }
            report = ReadReport(record, places);
        }
        // The lines read so far are used up, but the row counter stands still, so the striping has
        // no gap.
        if (report.title.isEmpty())
            continue;
        // A missing or blank LX value is passed on as "0".
        const QString kind = places.kind >= 0 && !report.values.value(places.kind).trimmed().isEmpty()
                                 ? report.values.value(places.kind).trimmed()
                                 : QStringLiteral("0");
        QString cells;
        for (qsizetype c = 0; c < columns; ++c) {
            const QString& name = names[c];
            if (!ShownColumn(name))
                continue;
            const QString value = report.values.value(c).toHtmlEscaped();
            if (name == "BT" && !report.reportId.isEmpty()) {
                const QString id = PercentEncoded(report.reportId);
                // The id goes in twice, once for the server and once after the marker together
                // with the kind. With the default FileUrl, id 12 and kind 0, the link ends in
                // wjs=12&QXINFOQXURL&12&0.
                const QString link =
                    ReplaceToken(reportUrl, "[WJ]", id) + "&" + kLinkMarker + "&" + id + "&" + PercentEncoded(kind);
                // The title may hold any text, so both tokens are filled in one pass; the link is
                // escaped because it carries & signs.
                cells += FillTemplate(style.linkCell, {{kCode, report.title.toHtmlEscaped()},
                                                       {"@@@HREFADDRESS@@@", link.toHtmlEscaped()}});
            } else if (name == "BT") {
                // A title without a report has nothing to link to.
                cells += ReplaceToken(style.textCell, kCode, report.title.toHtmlEscaped());
            } else if (name == "WZWJ") {
                // The cell is written without its value, so that the row keeps as many cells as
                // the heading.
                cells += ReplaceToken(style.textCell, kCode, {});
            } else {
                cells += ReplaceToken(style.textCell, kCode, value);
            }
            cells += "\r\n";
        }
        // Odd rows get lb5, even ones lb6. The cells are not searched for the class token, as
        // FillTemplate passes over what it has inserted.
        table += FillTemplate(style.row, {{kCode, cells}, {"@@@CLASS@@@", counter % 2 ? "lb5" : "lb6"}});
        table += "\r\n";
        ++counter;
    }
    return table;
}

CZubStockYjbg::CZubStockYjbg(QWidget* parent)
    : CWekBaseDialog(kDialogId, parent), m_status(new QLabel(this)), m_start(CreateOkButton("开始"))
{
    setWindowTitle("个股研究报告");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::Window);
    SetAnimated(false);
    m_status->setMinimumWidth(220);
    auto* row = new QHBoxLayout(this);
    row->addWidget(m_status, 1);
    row->addWidget(m_start);
    // The window's template also carries a stock list with its query button and hints, which this search does not
    // use: they stay hidden.
    for (QWidget* unused : std::initializer_list<QWidget*>{CreateButton("查询", 2), new QListWidget(this),
                                                           new QLabel("可直接从键盘输入股票增加代码", this),
                                                           new QLabel("双击删除股票", this)})
        unused->hide();
    // Has to run before SetStocksAndStart, which reads the stock limit from the shared record.
    LoadResearchServerSettings();
}

CZubStockYjbg::~CZubStockYjbg()
{
    // As a child it would be deleted by the base class anyway, but after this class's part is
    // gone; here the transfer ends while the window is still whole.
    delete m_fetch;
}

// Returns the previous opener, so a caller can put it back later.
CZubStockYjbg::PageOpener CZubStockYjbg::SetPageOpener(PageOpener opener)
{
    return std::exchange(Opener(), std::move(opener));
}

QString CZubStockYjbg::GetStatus() const
{
    return m_status->text();
}

void CZubStockYjbg::SetStatus(const QString& text)
{
    m_status->setText(text);
}

// Puts the window back to idle first, as OnOK starts a search just from that state and with that
// button text. An empty list leaves it open and idle.
void CZubStockYjbg::SetStocksAndStart(const std::vector<const StockRecord*>& stocks)
{
    m_start->setText("开始");
    m_state = Idle;
    if (stocks.empty())
        return;
    const int limit = GetInfoUserState().researchStockLimit;
    // A limit of 0 means no limit. Null entries count towards it: a limit of 3 with one null among
    // the first three gives two codes.
    const std::size_t looked = limit > 0 ? std::min<std::size_t>(stocks.size(), std::size_t(limit)) : stocks.size();
    m_codes.clear();
    for (std::size_t i = 0; i < looked; ++i) {
        if (stocks[i])
            m_codes += stocks[i]->GetCode() + ",";
    }
    if (!m_codes.isEmpty()) {
        OnOK();
        return;
    }
    ShowMessageBox(this, "没有要检索的股票信息！");
    DestroyWindow();
}

// One button both starts and stops, and its text tells which is meant.
void CZubStockYjbg::OnOK()
{
    if (m_start->text().compare("停止", Qt::CaseInsensitive) == 0) {
        if (AskYesNo(this, "是否停止?", "提示", MessageIcon::Question, DialogResult::No)) {
            // Set before EndSearch, which then goes back to idle without touching the button,
            // already reset here.
            m_state = StopRequested;
            m_start->setText("开始");
            // The transfer ends with the object that receives it.
            delete m_fetch;
            EndSearch(false);
        }
        return;
    }
    if (m_state != Idle)
        return;
    m_start->setText("停止");
    m_state = Starting;
    ResearchSearchThread(this);
}

// Makes plain calls on the caller's thread; the waiting is done by the download, which answers
// through its callback.
void ResearchSearchThread(CZubStockYjbg* window)
{
    window->m_state = CZubStockYjbg::Running;
    window->FetchResultPage();
}

// Cancelling a running search asks nothing: EndSearch finds CloseRequested and destroys the
// window.
void CZubStockYjbg::OnCancel()
{
    if (m_state == Idle) {
        DestroyWindow();
        return;
    }
    m_state = CloseRequested;
    delete m_fetch;
    EndSearch(false);
}

// The early exits go through EndSearch too; without it the state would stay Running and the button
// could not start another search.
void CZubStockYjbg::FetchResultPage()
{
    SetStatus("开始获取...");
    QString codes = m_codes;
    if (codes.endsWith(','))
        codes.chop(1);
    if (codes.isEmpty()) {
        SetStatus("获取股票列表失败！");
        EndSearch(false);
        return;
    }
    const SearchSettings settings;
    const InfoUserState& account = GetInfoUserState();
    m_pagePath = GetSettingFile(settings.pageName);
    if (account.researchBase.isEmpty() || settings.listPath.isEmpty() || settings.filePath.isEmpty()) {
        SetStatus("获取URL失败！");
        EndSearch(false);
        return;
    }
    QString codeText;
    // Encoded one by one, because encoding the joined list would turn the commas between the codes
    // into %2C.
    for (const QString& code : codes.split(','))
        codeText += (codeText.isEmpty() ? "" : ",") + PercentEncoded(code);
    const QString listPath = FillTemplate(
        settings.listPath, {{"[TOPCOUNT]", QString::number(account.researchReportLimit)}, {"[CODES]", codeText}});
    m_title = settings.title;
    setWindowTitle(m_title);
    const QString listUrl = account.researchBase + listPath;
    const QString reportUrl = account.researchBase + settings.filePath;
    SetStatus("正在下载...");
    m_fetch = new QObject(this);
    const QString dataFile = settings.dataFile.isEmpty() ? QString() : GetSettingFile(settings.dataFile);
    // The callback runs after this method has returned, so reportUrl is captured by value, while
    // title and page path are kept in members.
    DownloadUrlText(listUrl, dataFile, m_fetch, [this, reportUrl](const QString& text) {
        // Deleted later and not at once, as the callback is still running on behalf of this
        // object.
        m_fetch->deleteLater();
        if (Stopping())
            return;
        if (text.isEmpty()) {
            SetStatus("获取数据失败！");
            EndSearch(false);
            return;
        }
        SetStatus("下载完成...");
        const QString table = BuildResultTable(
            text, reportUrl, ResearchStyle::Read(), [this](const QString& status) { SetStatus(status); },
            [this] { return Stopping(); });
        if (Stopping())
            return;
        if (table.isEmpty()) {
            // A message from BuildResultTable that already says there is nothing is kept;
            // otherwise a general one is shown.
            if (!GetStatus().startsWith("没有"))
                SetStatus("没有相应的数据！");
            EndSearch(false);
            return;
        }
        SetStatus("获取标题数据完成...");
        const ResearchStyle style = ResearchStyle::Read();
        const QString body = ReplaceToken(style.table, kCode, table);
        // The table is full of downloaded text, so the title is filled in the same pass and not by
        // a second replacement over it.
        const QString page = FillTemplate(style.page, {{kCode, body}, {"@@@TITLE@@@", m_title}});
        if (!WriteTextToFile(page, m_pagePath)) {
            SetStatus("保存检索结果失败！");
            EndSearch(false);
            return;
        }
        SetStatus("获取成功！");
        EndSearch(true);
    });
}

// The state is saved and reset to idle before anything else, so the window is ready again on the
// paths where it survives.
void CZubStockYjbg::EndSearch(bool found)
{
    const State ending = m_state;
    m_state = Idle;
    if (ending == CloseRequested) {
        DestroyWindow();
        return;
    }
    if (ending == StopRequested)
        return;
    // True means that the page was opened and the window told to go, so the button is no longer
    // touched.
    if (found && OnCommData())
        return;
    m_start->setText("开始");
}

bool CZubStockYjbg::OnCommData()
{
    // Needs the written file, an opener that has been set and its agreement; if one fails, the
    // window stays open for another try.
    if (FileExists(m_pagePath) && Opener() && Opener()(m_pagePath)) {
        DestroyWindow();
        return true;
    }
    m_start->setText("开始");
    SetStatus("获取..");
    return false;
}

// Returns the newest window, which stands first, or null when that one has closed or the list is
// empty. With create false it makes no window.
CZubStockYjbg* OpenResearchWindow(QWidget* parent, bool create)
{
    std::vector<QPointer<CZubStockYjbg>>& windows = Windows();
    // The list keeps the searches that have closed too; once it holds more than nine, the closed ones leave it and
    // those still open are closed, a running one once its answer is in.
    if (windows.size() > kMaxWindows) {
        std::erase_if(windows, [](const QPointer<CZubStockYjbg>& window) { return window.isNull(); });
        for (const QPointer<CZubStockYjbg>& window : windows)
            QMetaObject::invokeMethod(window, [window] { window->close(); }, Qt::QueuedConnection);
    }
    if (create) {
        auto* window = new CZubStockYjbg(parent);
        windows.insert(windows.begin(), window);
    }
    return windows.empty() ? nullptr : windows.front().data();
}

// Fills just what is still unset, so values already in the account record win over the profile; a
// limit of 0 counts as unset.
void LoadResearchServerSettings()
{
    InfoUserState& account = GetInfoUserState();
    if (account.researchBase.isEmpty()) {
        QString base = GetProfileString(kSection, "ServerAddress").trimmed();
        // The default paths begin with a slash, so those at the end of the address are cut to
        // avoid a double one.
        while (base.endsWith('/'))
            base.chop(1);
        account.researchBase = base;
    }
    if (account.researchStockLimit == 0)
        account.researchStockLimit = std::max(0, GetProfileInt(kSection, "MaxStocks"));
    if (account.researchReportLimit == 0)
        account.researchReportLimit = std::max(0, GetProfileInt(kSection, "TopCount"));
}

} // namespace kav
