/*
 * Shows the stored prompts of a folder and opens the one that is double-clicked. OnInitDialog
 * calls FillList, which makes a row of each record and keeps the raw bytes in it; OnItemDblClk
 * parses those bytes again to decide between opening and the upgrade offer. What these two do lies
 * in process-wide callbacks set through SetPromptListActions, and an unset one is skipped.
 */
#include "infoservice/service/prompt_list_dlg.h"

#include "drawbase/settings/public_data.h"
#include "foundation/info/info_rights_table.h"
#include "foundation/settings/data_paths.h"
#include "infoservice/news/info_prompt.h"
#include "platform/bytes.h"
#include "platform/gbk.h"
#include "platform/ini.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/lists/list_ctrl_base.h"

#include <QHeaderView>
#include <QIcon>
#include <QVBoxLayout>

namespace kav {
namespace {

// Byte offsets of two 32-bit numbers in the raw record; the time follows the four bytes of the
// date.
constexpr int kDateOffset = 87;
constexpr int kTimeOffset = 91;
constexpr char kSystemInfo[] = "_系统信息_";

PromptListActions& Actions()
{
    static PromptListActions actions;
    return actions;
}

} // namespace

QString PromptListText(QByteArrayView record)
{
    // Parsing comes first, so a record it rejects gives an empty text before the fixed offsets are
    // read.
    const std::optional<InfoPromptRecord> prompt = InfoPromptRecord::Parse(record);
    if (!prompt)
        return {};
    const ByteReader in(record);
    const quint32 date = in.At(kDateOffset).U32();
    const quint32 time = in.At(kTimeOffset).U32();
    // Both numbers hold decimal digits in pairs: 20071105 / 100 % 100 is month 11, and 93005
    // splits into 9, 30 and 5.
    return QString::asprintf("%4d年%02d月%02d日%02d:%02d:%02d  ", date / 10000, date / 100 % 100, date % 100,
                             time / 10000, time / 100 % 100, time % 100) +
           prompt->text;
}

void SetPromptListActions(PromptListActions actions)
{
    Actions() = std::move(actions);
}

// activePage is tested first, so without an active page even a folder that was passed in is
// ignored.
CZubPrompList::CZubPrompList(QWidget* parent, const QString& folder, bool activePage)
    : CWekBaseDialog(kDialogId, parent), m_folder(!activePage        ? QString()
                                                  : folder.isEmpty() ? PromptListFolder()
                                                                     : folder),
      m_list(new CWekListCtrlBase(this))
{
    setWindowTitle("信息列表");
    m_list->SetListStyle(ListKind::Shaded);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setRootIsDecorated(false);
    m_list->SetColumns({"标题列表"});
    m_list->header()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    resize(650, 320);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &CZubPrompList::OnItemDblClk);
}

CZubPrompList::~CZubPrompList()
{
    // The list is a child and is destroyed by the base class, after this class's part is gone; cut
    // off here, it can no longer call OnItemDblClk then.
    disconnect(m_list, nullptr, this, nullptr);
}

void CZubPrompList::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    setWindowTitle("信息列表");
    FillList();
}

void CZubPrompList::FillList()
{
    // The list's colours and font are the scheme's.
    QPalette colours = m_list->palette();
    colours.setColor(QPalette::Base, SchemeColor(ColorId::ListBackground).ToQColor());
    colours.setColor(QPalette::Text, SchemeColor(ColorId::ListText).ToQColor());
    m_list->setPalette(colours);
    m_list->setFont(SchemeFont(FontId::InfoText).ToQFont());
    m_list->clear();
    m_list->setIconSize(QSize(16, 16));
    const QIcon icon(":/kav/infoservice/prompt_item.svg");
    // The whole ring, newest first; a record cut short is left out.
    for (const QByteArray& record : ReadPromptList(m_folder)) {
        auto* item = new QTreeWidgetItem(m_list, {PromptListText(record)});
        item->setIcon(0, icon);
        item->setData(0, Qt::UserRole, record);
    }
    // Each text begins with its date and time, so the newest stands first.
    m_list->sortItems(0, Qt::DescendingOrder);
}

void CZubPrompList::OnItemDblClk(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const std::optional<InfoPromptRecord> record = InfoPromptRecord::Parse(item->data(0, Qt::UserRole).toByteArray());
    if (!record)
        return;
    // A column that the user's grade does not flag is not covered: the upgrade is offered instead.
    if (record->columnKey != 0 && WindowFlagMap::IsUnflagged(record->columnKey)) {
        if (AskYesNo(this, "您目前的级别已经不够看该条资讯，是否马上提升你的级别？", "提示") && Actions().upgrade)
            Actions().upgrade();
        // The dialog stays open whether or not the upgrade was chosen, and the last prompt number
        // is not changed.
        return;
    }
    const QString name = record->ItemName();
    if (!name.isEmpty()) {
        // Written before the open action runs, which is given just the name. A name N gets the
        // value "N\N;N\%s".
        IniFile(GetSettingFile("InfoTree.ini")).Set(kSystemInfo, name, name + "\\" + name + ";" + name + "\\%s");
        if (Actions().open)
            Actions().open(name);
    }
    CDlgAutoInfoPrompt::SetLastPromptNumber(record->number);
    OnOK();
}

} // namespace kav
