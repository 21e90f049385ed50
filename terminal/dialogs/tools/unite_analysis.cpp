/*
 * Lists groups of A, B and H shares that belong together, one group a line, with columns that the
 * user can replace, add, delete and sort by. Groups come from an ini file and columns from a
 * binary file; both are loaded when the dialog starts, groups first because the rows are sized by
 * them. m_rows holds the cell texts in the order of m_groups and m_columns, and m_order maps a
 * line on screen to its group, so sorting moves neither. Double-clicking a line sends one share of
 * its group to the main window.
 */
#include "dialogs/tools/unite_analysis.h"

#include "comm/answer.h"
#include "comm/records/packet_body.h"
#include "comm/sender.h"
#include "datastore/store_helpers.h"
#include "drawbase/view/main_host.h"
#include "formula/records/channels.h"
#include "foundation/codes/code_table.h"
#include "foundation/finance/finance_data.h"
#include "foundation/settings/data_paths.h"
#include "grid/columns/column_registry.h"
#include "platform/archive.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/ini.h"
#include "uikit/dialogs/message_box.h"
#include "views/page/main_root_window.h"

#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtEndian>

#include <algorithm>
#include <numeric>

namespace kav {
namespace {

constexpr int kColumnWidth = 70;
// Handed to ReadFile as its size limit: 65536 bytes.
constexpr qint64 kLargestColumnFile = 1 << 16;
/// Column id and an empty title.
constexpr qsizetype kSmallestColumn = 2 + 1;

struct DefaultColumn {
    int id;
    const char* title;
};
// The columns shown until a column file has been read. FillColumn goes by the id alone; the title
// is just text for the header.
constexpr DefaultColumn kDefaultColumns[] = {
    {11224, "A股名称"}, {11225, "A股价"}, {11228, "A比例"}, {11238, "B股名称"}, {11239, "B股价"}, {11242, "B比例"},
    {11252, "H股名称"}, {11253, "H股价"}, {11256, "H比例"}, {11265, "A/B"},     {11266, "A/H"},   {11267, "总股本"},
};

// The values number the blocks of column ids in ShareOfColumn and index the submenus in
// ShowHeaderMenu, so both depend on this order.
enum Share { kA = 0, kB = 1, kH = 2 };
constexpr int kSharesOfAGroup = 3;
constexpr int kIdsOfAShare = 14;
constexpr int kFirstCompanyId = 11265;
constexpr int kTotalCapitalId = 11267;
// These four are field ids of the finance record, passed to GetFieldById; the two ids above are
// compared with column ids.
constexpr int kTotalCapitalField = 11151;
constexpr int kTradableAField = 11157;
constexpr int kBField = 11155;
constexpr int kHField = 11156;

/// The share whose fact the column shows, and the fact's place among the share's ids.
std::optional<std::pair<Share, int>> ShareOfColumn(int id)
{
    // Three blocks of 14 ids end just before 11265 when kFirstColumn is 11223. Id 11242 then has
    // the offset 19: 19 / 14 is 1, the B share, and 19 % 14 is 5, the share's part of the capital.
    // Ids from 11265 on belong to the company and give nothing here.
    if (id < CDlgUniteAnalysis::kFirstColumn || id >= kFirstCompanyId)
        return std::nullopt;
    const int offset = id - CDlgUniteAnalysis::kFirstColumn;
    return std::pair{Share(offset / kIdsOfAShare), offset % kIdsOfAShare};
}

const std::optional<StockRecord>& ShareOf(const CDlgUniteAnalysis::Group& group, Share share)
{
    return share == kA ? group.a : share == kB ? group.b : group.h;
}

/// A share is set when both of its values are there (`set`); a code that the code table does not know gives the
/// table's default record.
std::optional<StockRecord> ReadShare(const IniFile& file, const QString& section, const QString& prefix, bool& set)
{
    // For the prefix "A" the keys are "A-Type" and "A-Code". The type is read as a decimal number,
    // and text that is not one gives 0.
    const QString type = file.String(section, prefix + "-Type").trimmed();
    const QString code = file.String(section, prefix + "-Code").trimmed().left(StockCode::kCodeLength);
    if (type.isEmpty() || code.isEmpty())
        return std::nullopt;
    // Turned on but not off here, so one flag can be passed for all three shares of a group. It is
    // set before the lookup, so a share without a record still counts as present in the file.
    set = true;
    const StockRecord* record = GetStockRecord(StockCode(MarketType(type.toUInt()), code), Fallback::DefaultStock);
    return record ? std::optional(*record) : std::nullopt;
}

} // namespace

CDlgUniteAnalysis::CDlgUniteAnalysis(QWidget* parent)
    : CWekBaseDialog(kTemplateId, parent), m_list(new CSimpleListCtrl(this)),
      m_groupsPath(GetDataPath(DataPathKind::Setting) + "UniteAnalyseStock.ini"),
      m_columnsPath(GetDataPath(DataPathKind::Setting) + "UniteAnalyseColName.def")
{
    setWindowTitle("联动分析");
    m_list->setObjectName(QString::number(kListId));
    m_list->InstallHeaderHook(0);
    m_list->header()->setSectionsClickable(true);
    m_list->header()->setStretchLastSection(false);
    // Needed for customContextMenuRequested, which opens the column menu; under the default policy
    // the header does not emit it.
    m_list->header()->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    // Wide enough for the twelve default columns: 12 * 70 + 20 = 860.
    resize(12 * kColumnWidth + 20, 320);
    connect(m_list->header(), &QHeaderView::sectionClicked, this, &CDlgUniteAnalysis::SortByColumn);
    connect(m_list->header(), &QWidget::customContextMenuRequested, this, &CDlgUniteAnalysis::ShowHeaderMenu);
    // The line on screen is passed, not the group's index; OpenGroup translates it through
    // m_order.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { OpenGroup(m_list->indexOfTopLevelItem(item)); });
}

void CDlgUniteAnalysis::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    // Whole lines are chosen.
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setAllColumnsShowFocus(true);
    // The groups must be there first: LoadColumns makes one row for each group, and RequestQuotes
    // takes its codes from them.
    LoadGroups();
    LoadColumns();
    RequestQuotes();
}

// Without the file the list of groups stays empty after the message; the caller goes on and the
// columns are still loaded.
bool CDlgUniteAnalysis::LoadGroups()
{
    m_groups.clear();
    if (!FileExists(m_groupsPath)) {
        ShowMessageBox(this, "文件" + m_groupsPath + "不存在!");
        return false;
    }
    const IniFile file(m_groupsPath);
    // Sections are named "0", "1", "2" and so on without a gap: if "2" holds no share, "3" is not
    // read even when it exists.
    for (int number = 0;; ++number) {
        const QString section = QString::number(number);
        bool set = false;
        Group group{ReadShare(file, section, "A", set), ReadShare(file, section, "B", set),
                    ReadShare(file, section, "H", set)};
        // The groups end at the first section without a share, known or not.
        if (!set)
            break;
        m_groups.push_back(std::move(group));
    }
    return true;
}

// The defaults are put in first and replaced only by a file that was read to its end. The result
// is false only for a file with content that could not be read as columns.
bool CDlgUniteAnalysis::LoadColumns()
{
    m_columns.clear();
    for (const DefaultColumn& column : kDefaultColumns)
        m_columns.push_back({column.id, column.title});
    const Result<QByteArray> stored = ReadFile(m_columnsPath, kLargestColumnFile);
    bool read = true;
    // A column file that is missing, unreadable or empty is written with the defaults.
    if (!stored || stored->isEmpty())
        SaveColumns();
    else {
        ArchiveReader in(*stored);
        // A count beyond what the file holds is refused with the file.
        const int count = in.Bounded(in.I32(), kSmallestColumn);
        // Read into a separate list, so a file that breaks off halfway leaves the defaults whole.
        std::vector<Column> columns;
        for (int i = 0; i < count && in.Ok(); ++i) {
            Column column{in.U16()};
            column.title = in.String();
            columns.push_back(std::move(column));
        }
        read = in.Ok();
        if (read)
            m_columns = std::move(columns);
    }
    // The rows follow the columns in memory, also when the file could not be read.
    m_rows.assign(m_groups.size(), QStringList());
    // Each row gets one empty cell for each column, because FillColumn writes to cells by index
    // and does not add them. Code that changes m_columns must change the rows to match.
    for (QStringList& row : m_rows) {
        for (size_t i = 0; i < m_columns.size(); ++i)
            row << QString();
    }
    for (size_t i = 0; i < m_columns.size(); ++i)
        FillColumn(int(i));
    RebuildList();
    return read;
}

// The layout is a 32-bit count, then a 16-bit id and a title for each column. LoadColumns reads
// the same order, so the two must change together.
bool CDlgUniteAnalysis::SaveColumns() const
{
    ArchiveWriter out;
    out.I32(qint32(m_columns.size()));
    for (const Column& column : m_columns) {
        out.U16(quint16(column.id));
        out.String(column.title);
    }
    return SaveFile(m_columnsPath, out.Take()).Ok();
}

// Writes code, name, capital part and total capital. For other columns the cell's text is left
// alone: empty after LoadColumns, "0" in a column that OnColumnCommand has just appended.
void CDlgUniteAnalysis::FillColumn(int index)
{
    const int id = m_columns[size_t(index)].id;
    for (size_t line = 0; line < m_groups.size(); ++line) {
        const Group& group = m_groups[line];
        QString& cell = m_rows[line][index];
        if (const auto share = ShareOfColumn(id)) {
            const std::optional<StockRecord>& stock = ShareOf(group, share->first);
            if (share->second == 0)
                cell = stock ? stock->GetCode().trimmed() : QString();
            else if (share->second == 1)
                cell = stock ? stock->GetName() : QString();
            else if (share->second == 5 && group.a) {
                // The share of the company's capital that the column's share stands for.
                if (const std::optional<FinanceRecord> finance = FindStockByCodeText2(group.a->stockCode, -1)) {
                    // The figures come from the A share's finance record for the B and H columns
                    // too, so a group without an A share gets no percentage. A total of 20000 and
                    // an H part of 5000 give "25.00%".
                    const double total = finance->GetFieldById(kTotalCapitalField);
                    const int field = share->first == kA ? kTradableAField : share->first == kB ? kBField : kHField;
                    const double part = finance->GetFieldById(field);
                    // A total that is not known gives 0; a capital of 0, or a part not known, leaves the cell empty
                    // rather than dividing by it.
                    if (IsNoData(total))
                        cell = QString::asprintf("%2.2f%%", 0.0);
                    else if (total != 0 && !IsNoData(part))
                        cell = QString::asprintf("%2.2f%%", part / total * 100);
                }
            }
        } else if (id == kTotalCapitalId && group.a) {
            if (const std::optional<FinanceRecord> finance = FindStockByCodeText2(group.a->stockCode, -1)) {
                const double total = finance->GetFieldById(kTotalCapitalField);
                // "%f" prints six decimals: 1234.5 becomes "1234.500000", and an unknown total
                // becomes "0.000000".
                cell = QString::asprintf("%f", IsNoData(total) ? 0.0 : total);
            }
        }
    }
}

// `line` is the position on screen, so the text follows the current sorting. A position outside
// the list gives an empty text.
QString CDlgUniteAnalysis::CellText(int line, int column) const
{
    if (line < 0 || line >= int(m_order.size()) || column < 0 || column >= int(m_columns.size()))
        return {};
    return m_rows[size_t(m_order[size_t(line)])].value(column);
}

// Makes the whole widget anew from m_columns, m_rows and m_order; methods that change one of these
// call it afterwards.
void CDlgUniteAnalysis::RebuildList()
{
    m_list->clear();
    QStringList titles;
    for (const Column& column : m_columns)
        titles << column.title;
    m_list->SetColumns(titles);
    for (int i = 0; i < int(m_columns.size()); ++i) {
        m_list->setColumnWidth(i, kColumnWidth);
        m_list->headerItem()->setTextAlignment(i, Qt::AlignCenter);
    }
    // The order is reset to 0, 1, 2 only when the number of groups has changed, so a sorted list
    // stays sorted when a column is added or deleted.
    if (m_order.size() != m_groups.size()) {
        m_order.resize(m_groups.size());
        std::iota(m_order.begin(), m_order.end(), 0);
    }
    // With no columns left, no lines are made, though the groups and their order are kept.
    for (const int group : m_columns.empty() ? std::vector<int>() : m_order) {
        auto* item = new QTreeWidgetItem(m_rows[size_t(group)]);
        item->setData(0, Qt::UserRole, group);
        for (int i = 0; i < int(m_columns.size()); ++i)
            item->setTextAlignment(i, Qt::AlignCenter);
        m_list->addTopLevelItem(item);
    }
}

// Carries out a choice from the header menu on m_currentColumn: the delete command removes that
// column, and another id in the range replaces it. Without a current column the id is appended at
// the end, while deleting is refused.
bool CDlgUniteAnalysis::OnColumnCommand(int command)
{
    if (command < kFirstColumn || command > kLastColumn)
        return false;
    const bool inside = m_currentColumn >= 0 && m_currentColumn < int(m_columns.size());
    if (command == kDeleteColumn) {
        if (!inside)
            return false;
        // The column and its cell in each row go together; otherwise the later cells would stand
        // under the wrong titles.
        m_columns.erase(m_columns.begin() + m_currentColumn);
        for (QStringList& row : m_rows)
            row.removeAt(m_currentColumn);
        RebuildList();
        return true;
    }
    const GridColumnDef* def = GetColumnDef(command);
    const Column column{command, def ? def->title : QString::number(command)};
    int index = m_currentColumn;
    if (inside) {
        m_columns[size_t(index)] = column;
    } else {
        index = int(m_columns.size());
        m_columns.push_back(column);
        // Makes the cell that FillColumn needs for the new column.
        for (QStringList& row : m_rows)
            row << "0";
    }
    FillColumn(index);
    RebuildList();
    return true;
}

void CDlgUniteAnalysis::SortByColumn(int index)
{
    if (index < 0 || index >= int(m_columns.size()))
        return;
    // A column other than the last sorted one starts in descending order; another click on the
    // same column turns the order round.
    m_descending = index == m_sortColumn ? !m_descending : true;
    m_sortColumn = index;
    std::ranges::stable_sort(m_order, [&](int a, int b) {
        // By the bytes that the names have in the program's files, which puts Chinese names in their usual order.
        const QByteArray left = ToGbk(m_rows[size_t(a)].value(index));
        const QByteArray right = ToGbk(m_rows[size_t(b)].value(index));
        // Descending order swaps the two sides instead of negating the comparison. Equal cells
        // then compare as false both ways, as the sort requires, and keep their earlier order.
        return m_descending ? right < left : left < right;
    });
    RebuildList();
}

bool CDlgUniteAnalysis::OpenGroup(int line)
{
    if (line < 0 || line >= int(m_order.size()))
        return false;
    const Group& group = m_groups[size_t(m_order[size_t(line)])];
    // The A share goes first, then B, then H. A group whose shares all lack a record has nothing
    // to open and gives false.
    const std::optional<StockRecord>& first = group.a ? group.a : group.b ? group.b : group.h;
    // The main window opens it in the current page. The further shares of the group are not passed on: no frame
    // takes a second stock that way.
    QWidget* main = GetMainRootWindow();
    if (!first || !main)
        return false;
    SendDragData(main, DragKind::Stock, DragDataInfo::ForStock(first->stockCode));
    return true;
}

void CDlgUniteAnalysis::RequestQuotes()
{
    // The quotes of every share of every group, and an empty entry at the end; the list shows no price, so the
    // answers are only recognised.
    std::vector<StockCode> codes;
    for (const Group& group : m_groups) {
        for (const Share share : {kA, kB, kH}) {
            const std::optional<StockRecord>& stock = ShareOf(group, share);
            // A missing share sends an empty code in its place, so each group takes exactly three
            // entries in the order A, B, H.
            codes.push_back(stock ? stock->stockCode : StockCode());
        }
    }
    codes.emplace_back();
    // A new number for each request, so an answer to an earlier one no longer matches in
    // IsAnswerToLastRequest.
    m_requestId = NextRequestId(1);
    // front() is valid even without groups, because the empty entry was added just before.
    const RequestHead head{.type = RequestType::RealTime, .requestId = m_requestId, .stock = codes.front()};
    QByteArray packet = BuildStockRequest(head, codes);
    // The count is of the shares, without the empty entry at the end.
    if (packet.size() > 17)
        qToLittleEndian<quint16>(quint16(kSharesOfAGroup * m_groups.size()), packet.data() + 16);
    SendPacket(packet, send_flag::kAlsoLocal);
}

bool CDlgUniteAnalysis::IsAnswerToLastRequest(const Answer& answer) const
{
    return answer.head.requestId == m_requestId;
}

void CDlgUniteAnalysis::OnAnswer(const Answer& answer)
{
    // Nothing in the list comes from the quotes: the answer is recognised and left.
    if (IsAnswerToLastRequest(answer))
        return;
}

// Qt also sends show events when a minimised window is restored; m_listening keeps the window from
// being registered twice.
void CDlgUniteAnalysis::showEvent(QShowEvent* event)
{
    if (!m_listening)
        RegisterAnswerWindow(this);
    m_listening = true;
    CWekBaseDialog::showEvent(event);
}

// Answers are received only while the dialog is shown; the next showEvent registers it again.
void CDlgUniteAnalysis::hideEvent(QHideEvent* event)
{
    if (m_listening)
        UnregisterAnswerWindow(this);
    m_listening = false;
    CWekBaseDialog::hideEvent(event);
}

void CDlgUniteAnalysis::ShowHeaderMenu(const QPoint& position)
{
    // Set before the menu runs, because OnColumnCommand acts on the current column. To the right
    // of the last column logicalIndexAt gives -1, so a choice made there appends a column.
    SetCurrentColumn(m_list->header()->logicalIndexAt(position));
    QMenu menu(this);
    QMenu* shares[] = {menu.addMenu("A股"), menu.addMenu("B股"), menu.addMenu("H股")};
    QMenu* company = menu.addMenu("公司");
    // Stops before the delete command, which gets its own entry below the separator. Each action
    // carries its column id as data, and that id is the command.
    for (int id = kFirstColumn; id < kDeleteColumn; ++id) {
        const GridColumnDef* def = GetColumnDef(id);
        const QString title = def ? def->title : QString::number(id);
        const auto share = ShareOfColumn(id);
        (share ? shares[share->first] : company)->addAction(title)->setData(id);
    }
    menu.addSeparator();
    menu.addAction("删除...")->setData(kDeleteColumn);
    // exec() gives null when the menu is closed without a choice, and nothing changes then.
    if (const QAction* chosen = menu.exec(m_list->header()->mapToGlobal(position)))
        OnColumnCommand(chosen->data().toInt());
}

void CDlgUniteAnalysis::OnCancel()
{
    // Closing only hides the list; the columns are kept for the next start.
    SaveColumns();
    // Hiding leads to hideEvent, which ends the listening for answers. The object stays, so
    // ShowUniteAnalysis can show the same one again.
    hide();
}

CDlgUniteAnalysis* ShowUniteAnalysis(QWidget* parent)
{
    // The QPointer becomes null when the dialog is deleted, for instance with its parent, and the
    // next call then makes a new one. While a dialog exists, the parent of a later call is not
    // used.
    static QPointer<CDlgUniteAnalysis> dialog;
    if (!dialog)
        dialog = new CDlgUniteAnalysis(parent);
    dialog->ShowWindow();
    dialog->raise();
    return dialog;
}

} // namespace kav
