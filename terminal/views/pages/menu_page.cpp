/*
 * Shows a fixed tree of menu entries one level at a time and runs the entry that is chosen. The
 * position in the tree is kept as a path of indexes; each change of level throws the list away and
 * builds a new one from that level's header. A chosen entry either goes one level down or is run
 * by its id or by the command text behind its "?". Command texts are parsed by the free
 * RunMenuPageCommand, which fills a PageParam, asks the installed picker where a choice is needed,
 * and opens the target page through the active child frame.
 */
#include "views/pages/menu_page.h"

#include "chart/objects/draw_list.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "foundation/codes/code_table.h"
#include "foundation/commands/command_id.h"
#include "views/config/page_config.h"
#include "views/page_frame.h"
#include "views/view_id.h"

#include <QMouseEvent>

namespace kav {

namespace {

MenuPagePicker& Picker()
{
    // Made at the first call, so a picker can be set whatever the order in which static objects
    // start. It is empty until SetMenuPagePicker is called.
    static MenuPagePicker picker;
    return picker;
}

constexpr int kTitleTop = 10;

// An entry that carries a "?" command keeps the default id; RunSelectedEntry then goes by the
// text.
MenuPageEntry Item(const QString& text, CommandId id = Command::MenuCommand)
{
    return {.text = text, .id = id};
}

// The header takes index 0, so the real entries of a level start at 1. The code that turns list
// rows into entries adds 1 for this reason.
MenuPageEntry Popup(const QString& text, const QString& header, std::vector<MenuPageEntry> entries)
{
    entries.insert(entries.begin(), MenuPageEntry{.text = header});
    return {.text = text, .entries = std::move(entries)};
}

MenuPageEntry BuildMainMenu()
{
    MenuPageEntry root =
        Popup({}, "2;0;CUR INV CEN RHF;主菜单",
              {Popup("1.大盘分析", "1;0;CUR CEN RHF;大盘分析",
                     {Item("1.上证综指?18"), Item("2.上证A股?19"), Item("3.上证B股?20"), Item("4.深证综指?25"),
                      Item("5.深证成指?27"), Item("6.深证A股?28"), Item("7.深证B股?29")}),
               Popup("2.报价分析", "1;0;CUR CEN RHF;报价分析",
                     {Item("1.沪深A股?132;321"), Item("2.选择市场报价?130"), Item("3.选择市场多股?256"),
                      Item("4.多股同列?272")}),
               Item("3.技术分析?105"), Item("4.个股资料?80;1"), Item("5.选择股票?36"),
               Item("6.退出系统", Command::CloseMainWindow)});
    return root;
}

// Without a semicolon the whole text is the head: "105" gives kind 105 and an empty rest, "80;1"
// gives 80 and "1". False when the head is not a number.
bool SplitHead(const QString& text, int* kind, QString* rest)
{
    const int semicolon = text.indexOf(';');
    bool ok = false;
    *kind = text.left(semicolon).trimmed().toInt(&ok);
    *rest = semicolon < 0 ? QString() : text.mid(semicolon + 1);
    return ok;
}

/// The child frame in front, whichever page asks; null while none is active.
PageFrame* ActiveChildFrame()
{
    auto* frame = dynamic_cast<PageFrame*>(GetMainHost(nullptr));
    return frame && frame->IsActiveFrame() ? frame : nullptr;
}

// Fills the page before its frame comes to the front. False without a target or when the target
// has no page; the result of OpenStock itself is not looked at.
bool OpenInFrame(PageFrame* target, const PageParam& page, bool request)
{
    CViewCutPage* view = target ? target->GetCurrentCutPage() : nullptr;
    if (!view)
        return false;
    view->OpenStock(page);
    view->RelayoutAll();
    if (request)
        view->RequestData();
    target->ActivateFrame();
    return true;
}

// No active child frame means no target, and OpenInFrame then answers false.
bool OpenInPage(int viewId, const PageParam& page, bool request)
{
    PageFrame* frame = ActiveChildFrame();
    return OpenInFrame(frame ? frame->GetViewById(viewId, true) : nullptr, page, request);
}

/// Whether the name is that of a user page of the configuration that opens with the view id.
bool IsUserPageOfView(const QString& name, int viewId)
{
    CPageEntry entry;
    return !name.isEmpty() && GetPageConfig().ReadPageEntry(name, entry) == PageSource::User && entry.viewId == viewId;
}

} // namespace

const MenuPageEntry& GetMainMenuResource()
{
    // Built once and kept until the program ends, so references into the tree, such as those from
    // CurrentMenu, stay valid while the path changes.
    static const MenuPageEntry menu = BuildMainMenu();
    return menu;
}

// For "2;0;CUR INV CEN RHF;主菜单" this gives 2 columns, 0 rows, four style bits and the title 主菜单.
// Missing parts read as empty, so an empty header gives zeros and the default title.
MenuLevelHeader ParseMenuHeader(const QString& header)
{
    const QStringList parts = header.split(';');
    MenuLevelHeader level;
    level.columns = parts.value(0).toInt();
    level.rows = parts.value(1).toInt();
    const QString flags = parts.value(2).toUpper();
    static constexpr std::pair<const char*, std::uint32_t> kFlags[] = {
        {"CUR", ListStyle::CurrentIcon}, {"INV", ListStyle::Checkered},   {"CDF", ListStyle::FitWidth},
        {"MUL", ListStyle::MultiSelect}, {"COL", ListStyle::ColumnMajor}, {"CEN", ListStyle::Centered},
        {"VCE", ListStyle::VCentered},   {"RHF", ListStyle::CompactRows}};
    // Words are searched anywhere in the upper-cased part, so their order and separators do not
    // matter. A new word must not occur inside another one or inside two joined ones.
    for (const auto& [word, bit] : kFlags) {
        if (flags.contains(QLatin1String(word)))
            level.style |= bit;
    }
    // The rest is joined again, so a title may itself hold semicolons. An empty title leaves the
    // blank default in place.
    if (parts.size() > 3 && !parts.mid(3).join(';').isEmpty())
        level.title = parts.mid(3).join(';');
    return level;
}

// "1.沪深A股?132;321" shows as "1.沪深A股" with the command "132;321". Without a "?" the text is
// returned whole and `command` is emptied.
QString SplitMenuText(const QString& text, QString* command)
{
    const int mark = text.lastIndexOf('?');
    if (command)
        *command = mark < 0 ? QString() : text.mid(mark + 1);
    return mark < 0 ? text : text.left(mark);
}

// While no picker is set, the commands that need a choice (36, 96, 105, 130, 256 and 272) return
// false and open nothing.
void SetMenuPagePicker(MenuPagePicker picker)
{
    Picker() = std::move(picker);
}

CViewMenuPage::CViewMenuPage(QWidget* parent) : CViewCutPage(parent) {}

CViewMenuPage::~CViewMenuPage()
{
    // The page draws the list through a reference taken by AddDrawObject, so the list has to be
    // taken out before its owner m_list destroys it.
    if (m_list)
        RemoveDrawObject(m_list.get());
}

void CViewMenuPage::OnInitialUpdate(PageFrame& frame)
{
    CViewCutPage::OnInitialUpdate(frame);
    // A page that is set up again starts at the top of the menu, whatever level it was on.
    m_path.clear();
    frame.SetPageTitle("主菜单");
    ShowMenuLevel(0);
}

// Follows the path from the root and stops at the last position that still leads to a sub-menu.
// The path {1} gives 大盘分析, because index 0 of the root is its header.
const MenuPageEntry& CViewMenuPage::CurrentMenu() const
{
    const MenuPageEntry* menu = &GetMainMenuResource();
    for (const unsigned position : m_path) {
        if (position >= menu->entries.size() || menu->entries[position].entries.empty())
            break;
        menu = &menu->entries[position];
    }
    return *menu;
}

// DrawBackground puts the title in this same strip, so the offset and the font must stay equal in
// both.
int CViewMenuPage::TitleHeight() const
{
    const Font& font = SchemeFont(FontId::MenuPageTitle);
    return font.LineSpacing() + kTitleTop;
}

// `selected` is a row of the list, counted from 0 without the header. The list is made anew
// because its columns, rows and style are given to its constructor.
void CViewMenuPage::ShowMenuLevel(int selected)
{
    const MenuPageEntry& menu = CurrentMenu();
    const MenuLevelHeader header = ParseMenuHeader(menu.entries.empty() ? QString() : menu.entries.front().text);
    m_title = header.title;
    // Must come before the assignment to m_list below, which destroys the old list.
    if (m_list)
        RemoveDrawObject(m_list.get());
    Rect area = Rect::From(rect());
    area.top += TitleHeight();
    m_list = std::make_unique<CDrawList>(area, header.columns, header.rows, FontId::MenuPageText, ColorId::MenuPageText,
                                         header.style);
    QStringList texts;
    // Starts at 1 to leave out the header entry.
    for (std::size_t index = 1; index < menu.entries.size(); ++index)
        texts << SplitMenuText(menu.entries[index].text);
    AddDrawObject(*m_list);
    m_list->SetItems(texts, this);
    m_list->SelectItem(selected, this);
    InvalidateArea();
    update();
}

void CViewMenuPage::RelayoutAll()
{
    CViewCutPage::RelayoutAll();
    // The page can be laid out before OnInitialUpdate has made the first list.
    if (m_list) {
        Rect area = Rect::From(rect());
        area.top += TitleHeight();
        m_list->SetRect(area);
        m_list->SetSize(area.ToQRect().size(), this);
    }
}

// Tries in turn a sub-menu, an id in the frame command range, the command text, closing the
// program, and last the chart page. The order matters: the command text is read only when the id
// is outside that range.
bool CViewMenuPage::RunSelectedEntry()
{
    const int selected = m_list ? m_list->GetCurrentIndex() : -1;
    const MenuPageEntry& menu = CurrentMenu();
    if (selected < 0 || selected + 1 >= static_cast<int>(menu.entries.size()))
        return false;
    // Row 0 is entry 1. On the first level that is 大盘分析, so the path becomes {1}; row 0 of the
    // next level then runs "18".
    const MenuPageEntry& entry = menu.entries[selected + 1];
    if (!entry.entries.empty()) {
        m_path.push_back(static_cast<unsigned>(selected + 1));
        ShowMenuLevel(0);
        return true;
    }
    QString command;
    SplitMenuText(entry.text, &command);
    if (entry.id >= Command::FirstFrameCommand && entry.id <= Command::LastUserLink)
        return RunCommand(entry.id);
    if (!command.isEmpty())
        return RunMenuPageCommand(command);
    if (entry.id == Command::CloseMainWindow)
        return RunCommand(entry.id);
    return SendToTechPage(entry.id);
}

bool CViewMenuPage::GoBack()
{
    if (m_path.empty())
        return false;
    // The position left behind becomes the selected row again: coming back from entry 2 selects
    // row 1. At the top level nothing changes and the answer is false.
    const unsigned position = m_path.back();
    m_path.pop_back();
    ShowMenuLevel(static_cast<int>(position) - 1);
    return true;
}

bool CViewMenuPage::SendToTechPage(CommandId id)
{
    PageFrame* frame = GetChildFrame();
    PageFrame* tech = frame ? frame->GetViewById(ViewId::TechAnalysis, true) : nullptr;
    if (!tech || !tech->GetCurrentCutPage())
        return false;
    // The page is asked first, and a command that it does not take or has disabled is dropped. Its
    // frame still comes to the front and the answer is true.
    CommandState state{.id = id};
    if (tech->GetCurrentCutPage()->UpdateCommand(state) && state.enabled)
        SendCommand(tech->GetCurrentCutPage(), id);
    tech->ActivateFrame();
    return true;
}

bool CViewMenuPage::RunMenuPageCommand(const QString& text)
{
    // The qualifier is needed: inside the class the plain name finds this member, which takes no
    // page argument.
    return kav::RunMenuPageCommand(*this, text);
}

bool RunMenuPageCommand(CViewCutPage& over, const QString& text)
{
    int kind = 0;
    QString rest;
    PageFrame* active = ActiveChildFrame();
    if (text.isEmpty() || !active || !SplitHead(text, &kind, &rest))
        return false;
    // The picker belongs to the page in front.
    CViewCutPage& owner = active->GetCurrentCutPage() ? *active->GetCurrentCutPage() : over;
    PageParam page;
    page.kind = PageKind(kind);
    bool hasSecond = false;
    // Stays 0 when the parameter is missing or no number; hasSecond tells that apart from a real
    // 0.
    const quint32 second = rest.section(';', 0, 0).toUInt(&hasSecond);
    // Passes `page` by reference, so what the picker writes is what opens. Flags and market set
    // before the call are its starting values, and anything tested after it sees the user's
    // choice.
    const auto pick = [&](int mode) { return Picker() && Picker()(owner, mode, page); };
    constexpr MarketType kBothMarkets = MarketType(kMarketShanghai | 1);
    // These kinds stand for an index and need no choice: "18" opens the chart page with the record
    // that GetIndexStockRecord(18) returns, or nothing when there is none.
    if (kind >= 16 && kind <= 34) {
        const StockRecord* index = GetIndexStockRecord(kind);
        if (!index)
            return false;
        page.stock = StockCode::FromRecord(index);
        return OpenInPage(ViewId::TechAnalysis, page, true);
    }
    switch (kind) {
    case 36:
    // A cancelled choice ends the && here, so no page is opened.
    case 96: page.flags = hasSecond ? second : 48; return pick(2048) && OpenInPage(ViewId::TechAnalysis, page, true);
    case 80: page.flags = second; return OpenInPage(ViewId::Information, page, false);
    case 105: return pick(2048) && OpenInPage(ViewId::TechAnalysis, page, true);
    case 130:
        page.flags = hasSecond ? (second | 0x8000) : 0x8100;
        page.stock.marketType = kBothMarkets;
        if (!pick(4096))
            return false;
        // A market or block that the user keeps as a report page of its own opens in that page.
        if (IsUserPageOfView(page.GetKeyText(), ViewId::Report))
            return OpenInFrame(active->OpenUserPage(page.GetKeyText()), page, true);
        return OpenInPage(ViewId::Report, page, true);
    case 132:
        page.flags = hasSecond ? (second | 256) : 132;
        page.stock.marketType = kBothMarkets;
        return OpenInPage(ViewId::MultiChart, page, true);
    case 256:
        page.flags = hasSecond ? (second | 0x8000) : 0x8100;
        page.stock.marketType = kBothMarkets;
        if (!pick(4096))
            return false;
        // The starting flags and market served the picker alone; they are cleared so that the grid
        // opens with only the rest of `page`.
        page.flags = 0;
        page.stock.marketType = MarketType(0);
        return OpenInPage(ViewId::MultiChart, page, true);
    case 272:
        page.flags = hasSecond ? (second | 256) : 320;
        page.stock.marketType = kBothMarkets;
        if (!pick(4096))
            return false;
        // Tested after the picker, which may have changed the flags. The default 320 is 0x140 with
        // the low byte 0x40, not 'J', so an unchanged page opens as a report.
        return OpenInPage((page.flags & 0xFF) == 'J' ? int(ViewId::MultiChart) : int(ViewId::Report), page, true);
    default: return false;
    }
}

// Enter, Esc and the movement keys count as taken even when they do nothing, so the base class
// does not see them. Other keys go to HandleChar first.
bool CViewMenuPage::RouteKeyToFocusPage(const KeyEvent& key)
{
    switch (key.key) {
    case VirtualKey::Enter: {
        PageFrame* frame = GetChildFrame();
        if (frame && frame->IsActiveFrame())
            RunSelectedEntry();
        return true;
    }
    case VirtualKey::Escape: GoBack(); return true;
    case VirtualKey::Left:
    case VirtualKey::Right:
    case VirtualKey::Up:
    case VirtualKey::Down:
    case VirtualKey::Home:
    case VirtualKey::End:
    case VirtualKey::PageUp:
    case VirtualKey::PageDown:
        if (m_list && m_list->OnKeyboard(key, this)) {
            update();
            return true;
        }
        return true;
    default: break;
    }
    return HandleChar(key) || CViewCutPage::RouteKeyToFocusPage(key);
}

bool CViewMenuPage::HandleChar(const KeyEvent& key)
{
    if (key.text == "{")
        return RunCommand(Command::LastExternProgram);
    // The match is exact, so capital letters go on to the base class.
    if (key.text != "r" && key.text != "s" && key.text != "u")
        return false;
    // The letters go on to the chart page, whose table takes them.
    PageFrame* frame = GetChildFrame();
    PageFrame* tech = frame ? frame->GetViewById(ViewId::TechAnalysis, true) : nullptr;
    CViewCutPage* page = tech ? tech->GetCurrentCutPage() : nullptr;
    return page && page->RouteKeyToFocusPage(key);
}

bool CViewMenuPage::ExecuteCommand(CommandId id)
{
    // Reported as done, which keeps the base class from printing.
    if (id >= Command::PrintSetup && id <= Command::PrintPreview)
        return true;
    if (id >= Command::FirstTechCommand && id <= Command::LastTechCommand)
        return SendToTechPage(id);
    return CViewCutPage::ExecuteCommand(id);
}

bool CViewMenuPage::UpdateCommand(CommandState& state)
{
    if (state.id < Command::PrintSetup || state.id > Command::PrintPreview)
        return CViewCutPage::UpdateCommand(state);
    state.enabled = false;
    return true;
}

void CViewMenuPage::OnContextMenu(QPoint pos)
{
    TrackPopupMenu({{"返回\tEsc", Command::Back},
                    {"连接到行情...", Command::Connect},
                    {"断开连接", Command::Disconnect},
                    {"连接到资讯...", Command::ConnectInfoService},
                    {"断开资讯连接", Command::DisconnectInformation},
                    {"公式管理\tCtrl+F", Command::FormulaManager},
                    {"退出", Command::CloseMainWindow}},
                   pos);
}

// A left press goes to the list and ends here; other buttons keep the base class's handling.
void CViewMenuPage::mousePressEvent(QMouseEvent* event)
{
    if (m_list && event->button() == Qt::LeftButton) {
        m_list->HitTestHandle(event->position().toPoint(), this, HitMode::Press);
        update();
        event->accept();
        return;
    }
    CViewCutPage::mousePressEvent(event);
}

// Fills the whole page first and then centres the level's title in the strip above the list.
void CViewMenuPage::DrawBackground(CQXDC& dc)
{
    dc.FillSolidRect(Rect::From(rect()), SchemeColor(ColorId::Background));
    const Font& font = SchemeFont(FontId::MenuPageTitle);
    dc.SelectFont(font);
    dc.SetBkMode(BackgroundMode::Transparent);
    dc.SetTextColor(SchemeColor(ColorId::MenuPageTitle));
    Rect line = Rect::From(rect());
    line.top += kTitleTop;
    line.bottom = line.top + font.LineSpacing();
    dc.DrawText(m_title, line, kTextCenter);
}

} // namespace kav
