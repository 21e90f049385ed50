/*
 * Keeps the three groups of a tab strip and the selection among the main tabs, builds the fixed
 * tabs from a bit set, and writes and reads the tab texts of a page file. Changes to the number,
 * order or text of the main tabs go through FillList(), which mirrors them into the optional list
 * so that a row and a tab share one index, and then through Layout(). In list mode the list's
 * current row, not m_selected, tells the selection.
 */
#include "uikit/tabs/cool_tab.h"

#include "drawbase/settings/public_data.h"
#include "foundation/commands/command_id.h"
#include "platform/archive.h"

#include "uikit/tabs/list_box_index.h"

#include <QListWidget>

#include <algorithm>

namespace kav {
namespace {

struct StandardTab {
    int id;
    const char* text;
    int symbol = CoolTabItem::kNone; ///< the tabs with a symbol form the right group
};

// BuildMarketTabs walks this table from the top, so tabs added by one call stand in this order
// whatever their bits are.
constexpr StandardTab kStandardTabs[] = {
    {FixedTab::Domestic, "沪深"},  {FixedTab::HongKong, "港股"},     {FixedTab::Futures, "期货"},
    {FixedTab::Forex, "外汇"},     {FixedTab::SystemBlocks, "板块"}, {FixedTab::UserBlocks, "自定"},
    {FixedTab::Ranking, "排名"},   {FixedTab::PopUp, "^"},           {FixedTab::Operate, "操", 43},
    {FixedTab::Restore, "原", 45}, {FixedTab::Maximize, "大", 102},  {FixedTab::Close, "关", 49},
};

/// An empty text and the page byte.
constexpr qsizetype kSmallestStoredTab = 2;

// With several matches the lowest index wins.
template <typename Matches>
int IndexOf(const std::vector<CoolTabItem>& tabs, Matches matches)
{
    const auto found = std::ranges::find_if(tabs, matches);
    return found != tabs.end() ? static_cast<int>(found - tabs.begin()) : CWekCoolTab::kNoTab;
}

bool SameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

CWekCoolTab::CWekCoolTab(QWidget* parent, std::uint32_t style) : QWidget(parent), m_style(style)
{
    // Without tracking, moves would arrive only while a button is held, and hovering could not be
    // noticed.
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    // Qt no longer clears the background before a paint, so paintEvent has to cover the whole
    // strip.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Right clicks then reach mousePressEvent instead of turning into context menu events for the
    // strip or its parent.
    setContextMenuPolicy(Qt::PreventContextMenu);
    connect(GetPublicData(), &CPublicData::AppearanceChanged, this, &CWekCoolTab::UpdateFont);
    if (style & TabStyle::ListMode)
        SetListMode(true);
}

CWekCoolTab::~CWekCoolTab()
{
    // The companion is also a child widget; deleting it here takes it off the child list, so
    // QWidget's destructor does not meet it again. The QPointer is null if it has died already.
    delete m_companion;
}

CWekCoolTab* CreateCoolTab(QWidget* parent, std::uint32_t style)
{
    auto* strip = new CWekCoolTab(parent, style);
    strip->show();
    return strip;
}

void CWekCoolTab::SetTabStyle(std::uint32_t style)
{
    m_style = style;
    SetListMode(style & TabStyle::ListMode);
    Layout();
}

// Also runs when the appearance changes, so the list takes its new colours and font here. The
// scroll position starts over at the first tab, and EnsureVisible then brings the selected one
// into view.
void CWekCoolTab::UpdateFont()
{
    FillList();
    m_first = 0;
    Layout();
    EnsureVisible(m_selected);
    updateGeometry();
}

void CWekCoolTab::SetMargin(int margin)
{
    m_margin = margin;
    Layout();
}

void CWekCoolTab::SetExtraRight(int width)
{
    m_extraRight = width;
    Layout();
}

void CWekCoolTab::SetStock(const StockCode& stock)
{
    m_stock = stock;
    update();
}

void CWekCoolTab::ShowCompanion(bool show)
{
    if (!m_companion)
        return;
    m_companionShown = show;
    m_companion->setVisible(show);
    m_companion->setEnabled(show);
    Layout();
    emit LayoutNeeded();
}

void CWekCoolTab::SetCompanion(QWidget* companion)
{
    // Setting the same widget again must stop here, or the delete below would destroy the very
    // widget being set.
    if (m_companion == companion)
        return;
    delete m_companion;
    m_companion = companion;
    m_companionShown = false;
    if (!companion)
        return;
    companion->setParent(this);
    companion->hide();
    companion->setEnabled(false);
    const auto* strip = qobject_cast<const CWekCoolTab*>(companion);
    companion->resize(width(), strip ? strip->CalcSize().height() : companion->sizeHint().height());
}

int CWekCoolTab::InsertItem(std::uint32_t flags, int index, const QString& text, int id, const QVariant& data,
                            std::uint16_t value)
{
    CoolTabItem tab{.text = text, .id = id, .data = data, .value = value};
    if (flags & TabFlag::LeftGroup) {
        // A left tab is appended whatever index was asked for. A duplicate in either fixed group
        // adds nothing, and its result 0 looks the same as the index of a first tab.
        const auto same = [&](const CoolTabItem& other) { return other.id == id && SameText(other.text, text); };
        if (std::ranges::any_of(m_left, same) || std::ranges::any_of(m_right, same))
            return 0;
        index = static_cast<int>(m_left.size());
        m_left.push_back(std::move(tab));
    } else {
        if (!IsValid(index))
            index = GetItemCount();
        tab.flags = flags;
        m_tabs.insert(m_tabs.begin() + index, std::move(tab));
        // The selected tab has moved one to the right: with tab 2 selected, an insertion at 1
        // makes it 3. No selection is -1 and never reaches a valid index. This comes before
        // FillList, which sets the list's row from m_selected.
        if (m_selected >= index)
            ++m_selected;
        FillList();
    }
    Layout();
    return index;
}

int CWekCoolTab::AddItem(const QString& text, const QVariant& data)
{
    return InsertItem(0, GetItemCount(), text, CoolTabItem::kNone, data);
}

bool CWekCoolTab::DeleteItem(int index)
{
    if (!IsValid(index) || IsListMode())
        return false;
    m_tabs.erase(m_tabs.begin() + index);
    // The selection stays with its tab, and the strip does not scroll past its last tab.
    if (m_selected >= index)
        m_selected = m_selected == index ? kNoTab : m_selected - 1;
    // The indexes behind the deleted tab have shifted, so the hot one may now mean another tab.
    m_hot = kNoTab;
    // With five tabs and the last one first in view (4), a deletion pulls it back to 3. The inner
    // max keeps the upper bound at 0 for an empty strip, as clamp needs bounds in order.
    m_first = std::clamp(m_first, 0, std::max(GetItemCount() - 1, 0));
    FillList();
    Layout();
    return true;
}

void CWekCoolTab::DeleteAllItems()
{
    m_tabs.clear();
    m_selected = m_hot = kNoTab;
    // Without main tabs none can be hidden on either side. The fixed groups stay, and UpdateFont
    // resets the scroll position and empties the list.
    m_style &= ~(TabStyle::HiddenLeft | TabStyle::HiddenRight);
    UpdateFont();
}

const CoolTabItem* CWekCoolTab::GetItemRecord(int index) const
{
    return IsValid(index) && !IsListMode() ? &m_tabs[index] : nullptr;
}

bool CWekCoolTab::GetItem(int index, TabQuery& query) const
{
    if (!IsValid(index))
        return false;
    const CoolTabItem& tab = m_tabs[index];
    if (query.mask & TabQuery::Data)
        query.data = tab.data;
    // Still true when text or id was asked for; those fields keep what the caller put in them.
    if (IsListMode())
        return true;
    if (query.mask & TabQuery::Text)
        query.text = tab.text;
    if (query.mask & TabQuery::Id)
        query.id = tab.id;
    return true;
}

bool CWekCoolTab::SetItem(int index, const TabQuery& query)
{
    if (!IsValid(index) || IsListMode())
        return false;
    CoolTabItem& tab = m_tabs[index];
    if (query.mask & TabQuery::Data)
        tab.data = query.data;
    if (query.mask & TabQuery::Text) {
        tab.text = query.text.isEmpty() ? QString("未知") : query.text;
        FillList();
        Layout();
    }
    if (query.mask & TabQuery::Id)
        tab.id = query.id;
    return true;
}

QString CWekCoolTab::GetItemText(int index) const
{
    return IsValid(index) ? m_tabs[index].text : QString();
}

QVariant CWekCoolTab::GetItemData(int index) const
{
    return IsValid(index) ? m_tabs[index].data : QVariant();
}

// Unlike SetItem, this works in list mode too and keeps an empty text as it is.
bool CWekCoolTab::SetItemText(int index, const QString& text)
{
    if (!IsValid(index))
        return false;
    m_tabs[index].text = text;
    FillList();
    Layout();
    return true;
}

bool CWekCoolTab::SetItemData(int index, const QVariant& data)
{
    if (IsValid(index))
        m_tabs[index].data = data;
    return IsValid(index);
}

int CWekCoolTab::FindItemByData(const QVariant& data) const
{
    // An invalid variant equals another one, so it finds the first tab that was added without
    // data.
    return IndexOf(m_tabs, [&](const CoolTabItem& tab) { return tab.data == data; });
}

int CWekCoolTab::FindItemByText(const QString& text) const
{
    return IndexOf(m_tabs, [&](const CoolTabItem& tab) { return SameText(tab.text, text); });
}

int CWekCoolTab::GetCurSel() const
{
    // A list without a current row gives -1, the same as kNoTab.
    return IsListMode() ? m_list->currentRow() : m_selected;
}

// An index outside the tabs clears the selection, and the result is kNoTab then as well. The
// list's row is set even while the list is hidden, so both agree when the mode changes.
int CWekCoolTab::SetCurSel(int index, bool force)
{
    if (index == GetCurSel() && !force)
        return kNoTab;
    m_selected = IsValid(index) ? index : kNoTab;
    if (m_list)
        m_list->setCurrentRow(m_selected);
    EnsureVisible(m_selected);
    update();
    return m_selected;
}

void CWekCoolTab::BuildMarketTabs(std::uint32_t set, std::unique_ptr<QObject> owned)
{
    for (const StandardTab& standard : kStandardTabs) {
        if (!(set & static_cast<std::uint32_t>(standard.id)) || HasFixedItem(standard.id))
            continue;
        // The market-list bit is kept on the Domestic tab alone; the other tabs get no flags.
        const std::uint32_t flags = standard.id == FixedTab::Domestic ? set & TabFlag::SecondMarketList : 0;
        (standard.symbol == CoolTabItem::kNone ? m_left : m_right)
            .push_back({.flags = flags, .text = standard.text, .id = standard.id, .symbol = standard.symbol});
        const auto key = static_cast<std::uint16_t>(standard.id & 0xFFFF);
        // The move leaves `owned` null, so one object serves one button: when both are new,
        // Restore comes first in the table and takes it, and Maximize gets none.
        if (owned && (standard.id == FixedTab::Restore || standard.id == FixedTab::Maximize) &&
            !m_ownedObjects.contains(key))
            m_ownedObjects.emplace(key, std::move(owned));
    }
    Layout();
}

QObject* CWekCoolTab::GetOwnedObject(int id) const
{
    const auto found = m_ownedObjects.find(static_cast<std::uint16_t>(id & 0xFFFF));
    return found != m_ownedObjects.end() ? found->second.get() : nullptr;
}

void CWekCoolTab::OnTabCommand(int id)
{
    if (id == Command::EditTabSet)
        emit TabSettingsCommand();
}

void CWekCoolTab::DeleteLeftItems()
{
    m_left.clear();
    Layout();
}

bool CWekCoolTab::HasFixedItem(int id) const
{
    const auto hasId = [id](const CoolTabItem& tab) { return tab.id == id; };
    return std::ranges::any_of(m_left, hasId) || std::ranges::any_of(m_right, hasId);
}

// Goes by the id, not by a picture: the left group is searched first, and only the first match is
// renamed.
bool CWekCoolTab::SetItemTextByImage(int id, const QString& text)
{
    for (std::vector<CoolTabItem>* group : {&m_left, &m_right}) {
        if (const auto found = std::ranges::find(*group, id, &CoolTabItem::id); found != group->end()) {
            found->text = text;
            Layout();
            return true;
        }
    }
    return false;
}

bool CWekCoolTab::SetListMode(bool on)
{
    m_style = on ? m_style | TabStyle::ListMode : m_style & ~TabStyle::ListMode;
    // The list is made on first use and then only hidden. FillList keeps it current meanwhile, so
    // turning the mode on again needs no refill.
    if (on && !m_list) {
        m_list = new CQXListBoxIndex(this);
        m_list->setGeometry(rect());
        FillList();
    }
    if (m_list)
        m_list->setVisible(on);
    return m_list != nullptr || !on;
}

void CWekCoolTab::FillList()
{
    if (!m_list)
        return;
    QPalette colors = m_list->palette();
    colors.setColor(QPalette::Base, SchemeColor(ColorId::InfoBackground).ToQColor());
    colors.setColor(QPalette::Text, SchemeColor(ColorId::InfoText).ToQColor());
    colors.setColor(QPalette::Highlight, SchemeColor(ColorId::HighlightBackground).ToQColor());
    colors.setColor(QPalette::HighlightedText, Qt::white);
    m_list->setPalette(colors);
    m_list->setFont(SchemeFont(FontId::InfoText).ToQFont());
    m_list->ResetItems();
    // A tab handed in with its block shows that block; the strip's own tabs make one of their text.
    for (const CoolTabItem& tab : m_tabs) {
        // Only data that is exactly a byte array counts as a block; any other type, or an empty
        // array, falls back to the text.
        const QByteArray block = tab.data.typeId() == QMetaType::QByteArray ? tab.data.toByteArray() : QByteArray();
        m_list->AddItem(block.isEmpty() ? CQXListBoxIndex::MakeBlock(tab.text) : block);
    }
    m_list->setCurrentRow(m_selected);
}

// The record is a byte telling whether there are several tabs, then a count, then for each tab its
// text, a page byte and the page if there is one. A strip with one tab or none writes just the
// zero byte.
void CWekCoolTab::Serialize(ArchiveWriter& out, const std::function<PageWriter(const CoolTabItem&)>& pageOf) const
{
    const bool several = GetItemCount() > 1;
    out.U8(several);
    if (!several)
        return;
    // Has to agree with the skip in the loop: of four tabs with tab 1 selected, the count is 3 and
    // tabs 0, 2 and 3 follow. With none selected all four are written.
    out.I32(GetItemCount() - (IsValid(m_selected) ? 1 : 0));
    for (int i = 0; i < GetItemCount(); ++i) {
        if (i == m_selected)
            continue;
        const PageWriter writePage = pageOf ? pageOf(m_tabs[i]) : PageWriter();
        out.String(m_tabs[i].text).U8(writePage != nullptr);
        if (writePage)
            writePage(out);
    }
}

bool CWekCoolTab::Deserialize(ArchiveReader& in, const std::function<bool(const QString& text)>& readPage)
{
    const int count = in.U8() ? in.Bounded(in.I32(), kSmallestStoredTab) : 0;
    for (int i = 0; i < count && in.Ok(); ++i) {
        const QString text = in.String();
        // Serialize stores no length with a page, so a page that nobody can read cannot be
        // skipped, and reading ends here. A tab without a page is read past without calling
        // readPage.
        if (in.U8() && !(readPage && readPage(text)))
            return false;
    }
    return in.Ok();
}

} // namespace kav
