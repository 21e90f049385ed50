/*
 * Gives chart drawing objects their common behaviour: placing and showing them, hitting and
 * dragging their handles, listing a menu as tabs, and finding their stock in answers. The handle
 * positions, cursors and dragged edges here come from one table, so they agree with each other. A
 * drag ends in MoveRect, which stores the rectangle and invalidates the view. The stock searches
 * walk an answer item by item, with a skip function that knows the layout of the item. The menu
 * source and the data window are shared by all objects, with no lock around them.
 */
#include "chart/objects/qx_draw_obj.h"

#include "comm/answer.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "uikit/tabs/cool_tab.h"

#include <array>
#include <utility>

namespace kav {
namespace {

/// A handle is hit within this many pixels of its point.
constexpr int kHandleReach = 3;
constexpr int kHandleMarkSize = 5;

/// Which edges a handle holds: -1 the left or top one, 1 the right or bottom one, 0 neither.
struct HandleSides {
    int x;
    int y;
    Qt::CursorShape cursor;
};

// Indexed by the handle number minus one, so the rows must stay in the order of the Handle
// numbers. Handle::Left is the last number and so doubles as the size.
constexpr std::array<HandleSides, Handle::Left> kHandles{{
    {-1, -1, Qt::SizeFDiagCursor},
    {0, -1, Qt::SizeVerCursor},
    {1, -1, Qt::SizeBDiagCursor},
    {1, 0, Qt::SizeHorCursor},
    {1, 1, Qt::SizeFDiagCursor},
    {0, 1, Qt::SizeVerCursor},
    {-1, 1, Qt::SizeBDiagCursor},
    {-1, 0, Qt::SizeHorCursor},
}};

bool IsRectHandle(int handle)
{
    return handle >= Handle::TopLeft && handle <= Handle::Left;
}

// A number outside 1 to 8 falls back to the top left row, which keeps the index inside the table.
// A caller that must tell such numbers apart tests IsRectHandle first, as GetHandleCursor does.
const HandleSides& SidesOf(int handle)
{
    return kHandles[IsRectHandle(handle) ? handle - Handle::TopLeft : 0];
}

struct DataWindow {
    QPointer<QObject> window;
    std::function<void(CQXDrawObj*)> listener;
};

/// Reads what follows an item's code.
using SkipItemBody = void (*)(ByteReader&, const StockCode&);

/// Calls `found` with the index, offset and bytes of every item of the stock, at most as many as the answer counts.
template <typename Found>
void ForEachItemOf(const Answer& answer, const StockCode& stock, SkipItemBody skip, Found found)
{
    ByteReader in = answer.Body();
    const qint32 count = in.I32();
    for (qint32 index = 0; index < count && in.Ok(); ++index) {
        const qsizetype start = in.Position();
        const StockCode code = StockCode::Read(in);
        // The skip function has to leave the reader exactly at the next item's code, or every
        // later code is read from the wrong place. An item on which the reader fails is not
        // reported, even when its code matches.
        skip(in, code);
        if (in.Ok() && IsSameStockCode(code, stock) &&
            !found(index, int(start - RequestHead::kSize), answer.bytes.sliced(start, in.Position() - start)))
            return;
    }
}

int FindFirstOffset(const Answer& answer, const StockRecord* stock, SkipItemBody skip)
{
    int offset = -1;
    if (stock) {
        ForEachItemOf(answer, stock->stockCode, skip, [&](int, int at, QByteArrayView) {
            offset = at;
            return false;
        });
    }
    return offset;
}

DataWindow& GetDataWindow()
{
    static DataWindow dataWindow;
    return dataWindow;
}

} // namespace

CQXDrawObj::CQXDrawObj() = default;

CQXDrawObj::CQXDrawObj(const Rect& rect) : CQXBase(rect) {}

CQXDrawObj::~CQXDrawObj()
{
    DeletePopupList();
}

namespace {

CQXDrawObj::MenuSource& GetMenuSource()
{
    static CQXDrawObj::MenuSource source;
    return source;
}

/// A menu item keeps at most this much of its text.
constexpr int kMenuTextMax = 128;

} // namespace

CQXDrawObj::MenuSource CQXDrawObj::SetMenuSource(MenuSource source)
{
    return std::exchange(GetMenuSource(), std::move(source));
}

CWekCoolTab* CQXDrawObj::CreatePopupList(std::uint32_t listStyle)
{
    return new CWekCoolTab(nullptr, listStyle);
}

// The QPointer turns null when the list is destroyed, here or by its parent window. A second call
// therefore deletes nothing, and ShowMenuAsList sees that it has to build a new list.
void CQXDrawObj::DeletePopupList()
{
    delete m_popupList;
}

CWekCoolTab* CQXDrawObj::GetPopupList() const
{
    return m_popupList;
}

bool CQXDrawObj::ShowMenuAsList(CQXView* view, int menuId, int subMenu, std::uint32_t listStyle)
{
    if (!m_popupList)
        m_popupList = CreatePopupList(listStyle);
    // In a window already: it was built then.
    if (m_popupList->parentWidget())
        return true;
    QWidget* window = view ? view->GetWindow() : nullptr;
    if (!window)
        return false;
    // Qt hides a widget when its parent is set, so the show has to come after this.
    m_popupList->setParent(window);
    m_popupList->show();
    std::optional<MenuItems> menu = GetMenuSource() ? GetMenuSource()(menuId) : std::nullopt;
    if (!menu)
        return false;
    const MenuItems* items = &*menu;
    // A negative number lists the top level of the menu. With 3 entries, 0 to 2 pick a sub-menu,
    // and 3 is refused, as is an entry without children.
    if (subMenu >= 0) {
        if (subMenu >= static_cast<int>(menu->size()) || (*menu)[subMenu].children.empty())
            return false;
        items = &(*menu)[subMenu].children;
    }
    for (const MenuItem& item : *items) {
        const QString text = item.text.left(kMenuTextMax);
        if (!text.isEmpty())
            m_popupList->AddItem(text, static_cast<int>(item.command));
    }
    return true;
}

void CQXDrawObj::ClearData()
{
    m_stock.reset();
}

bool CQXDrawObj::MoveRect(const Rect& rect, CQXView* view)
{
    if (!view) {
        m_rect = rect;
        return true;
    }
    m_oldRect = m_rect;
    // This call runs while m_rect still holds the old place, and the one below after it holds the
    // new place, so both areas are covered. Storing the new rectangle before this line would leave
    // the old area unpainted.
    view->InvalidateObject(this);
    // A layout mostly puts an object where it was: its area is then out of date already.
    const bool moved = rect != m_rect;
    m_oldRect = m_rect = rect;
    if (moved)
        view->InvalidateObject(this);
    return true;
}

void CQXDrawObj::SetSize(QSize size, CQXView* view)
{
    MoveRect(Rect::At(m_rect.TopLeft(), size), view);
}

void CQXDrawObj::Show(bool show, CQXView* view)
{
    if (IsShown() == show)
        return;
    const std::vector<CQXBase*> children = GetChildren();
    // The qualified call bypasses the child's own override, which is why its children are left
    // alone. Children change from last to first, and the object itself follows them.
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        (*child)->CQXBase::Show(show, view);
    CQXBase::Show(show, view);
}

bool CQXDrawObj::OnLButtonUp(const MouseEvent&, CQXView*)
{
    return IsVisible();
}

void CQXDrawObj::ShowChildren(const CQXBase* only, bool hideAll)
{
    // With neither argument set nothing changes. With hideAll the comparison no longer counts, so
    // the object in `only` is hidden too.
    if (hideAll || only)
        m_subObjects.ForEach([&](CQXBase& object) { object.Show(!hideAll && &object == only); });
}

std::optional<QPoint> CQXDrawObj::GetHandlePoint(int handle) const
{
    const HandleSides& sides = SidesOf(handle);
    // Handle 4, Right, has the sides 1 and 0: x is the right edge and y the middle. Handle 1 has
    // -1 and -1, which gives the left and top edges.
    const auto pick = [](int side, int low, int middle, int high) { return side < 0 ? low : side > 0 ? high : middle; };
    return QPoint(pick(sides.x, m_rect.left, m_rect.Center().x(), m_rect.right),
                  pick(sides.y, m_rect.top, m_rect.Center().y(), m_rect.bottom));
}

Rect CQXDrawObj::GetHandleRect(int handle) const
{
    const std::optional<QPoint> point = GetHandlePoint(handle);
    return point ? Rect::Between(*point, *point).Inflated(kHandleReach, kHandleReach) : Rect{};
}

std::optional<QCursor> CQXDrawObj::GetHandleCursor(int handle) const
{
    if (!IsRectHandle(handle))
        return std::nullopt;
    return QCursor(SidesOf(handle).cursor);
}

void CQXDrawObj::DrawHandleMark(CQXDC& dc, QPoint center)
{
    // The odd size puts the point in the middle pixel: 5 / 2 is 2, so a mark at x = 50 starts at
    // 48 and covers 48 to 52.
    constexpr QPoint kHalf(kHandleMarkSize / 2, kHandleMarkSize / 2);
    dc.InvertRect(Rect::At(center - kHalf, {kHandleMarkSize, kHandleMarkSize}));
}

void CQXDrawObj::DrawHandles(CQXDC& dc, const Rect& clip)
{
    if (!TestStyle(ObjectStyle::ShowsHandles) || !IntersectsRect(clip))
        return;
    for (int handle = 1; handle <= GetHandleCount(); ++handle) {
        if (const std::optional<QPoint> point = GetHandlePoint(handle))
            DrawHandleMark(dc, *point);
    }
}

int CQXDrawObj::HitTestHandle(QPoint pos, CQXView*, HitMode)
{
    // Where squares overlap, as in a very small rectangle, the lowest number wins. The points come
    // from the virtual GetHandlePoint, so a derived class that overrides it moves its hit areas
    // along with its marks.
    for (int handle = 1; handle <= GetHandleCount(); ++handle) {
        if (GetHandleRect(handle).Contains(pos))
            return handle;
    }
    return Handle::None;
}

int CQXDrawObj::HitTestHandleInView(QPoint pos)
{
    return HitTestHandle(pos, GetOwner() ? GetOwner()->View() : View(), HitMode::Press);
}

// Changes just the edges that the handle holds: a corner moves two, Top only the top one. Dragging
// past the opposite edge is not stopped: with left at 10, pulling Right to x = 5 leaves right
// below left, which is why IntersectsRect normalizes.
void CQXDrawObj::MoveHandleTo(int handle, QPoint pos, CQXView* view)
{
    const HandleSides& sides = SidesOf(handle);
    Rect rect = m_rect;
    if (sides.x != 0)
        (sides.x < 0 ? rect.left : rect.right) = pos.x();
    if (sides.y != 0)
        (sides.y < 0 ? rect.top : rect.bottom) = pos.y();
    MoveRect(rect, view);
}

bool CQXDrawObj::IntersectsRect(const Rect& rect) const
{
    return !TestStyle(ObjectStyle::NotHittable) && IsVisible() && m_rect.Normalized().Intersects(rect.Normalized());
}

// Refreshes the record of the stock already shown. Another code, or an object without a stock, is
// refused and nothing changes; SetStockInfo is the way to switch stocks.
bool CQXDrawObj::ChangeStock(const StockRecord& stock)
{
    if (!m_stock || m_stock->stockCode != stock.stockCode)
        return false;
    m_stock = stock;
    return true;
}

bool CQXDrawObj::IsOwnAnswer(const Answer& answer) const
{
    return answer.head.type != RequestType::None && IsMyAnswer(answer, GetOwnerValue());
}

int CQXDrawObj::FindStockInAnswerA(const Answer& answer, const StockRecord* stock) const
{
    constexpr int kRecordSize = 24;
    // The count is widened before the multiplication, as 100,000,000 records of 24 bytes would
    // already overflow 32 bits. A count of 3 skips 72 bytes.
    return FindFirstOffset(answer, stock ? stock : GetStockInfo(),
                           [](ByteReader& in, const StockCode&) { in.Skip(qsizetype(in.I32()) * kRecordSize); });
}

int CQXDrawObj::FindStockInAnswerB(const Answer& answer, const StockRecord* stock) const
{
    constexpr int kBytesBeforeCount = 8;
    constexpr int kRecordSize = 8;
    return FindFirstOffset(answer, stock ? stock : GetStockInfo(), [](ByteReader& in, const StockCode&) {
        // The inner call passes the 8 bytes and reads the count before the outer one skips the
        // records. With a count of 5, 8 + 4 + 40 = 52 bytes follow the code.
        in.Skip(qsizetype(in.Skip(kBytesBeforeCount).I32()) * kRecordSize);
    });
}

int CQXDrawObj::FindStockInAnswerC(const Answer& answer, QByteArrayView* item, const StockRecord* stock,
                                   std::vector<QByteArrayView>* all) const
{
    // The code, the rest of a 32-byte head, and the real-time record of the stock's market.
    constexpr int kHeadAfterCode = 24;
    stock = stock ? stock : GetStockInfo();
    if (!item || !stock)
        return -1;
    // The index counts every item of the answer, those of other stocks included. With `all`,
    // `item` must still be given but is not written, and entries already in `all` count in the
    // result.
    int result = -1;
    const auto skip = [](ByteReader& in, const StockCode& code) {
        in.Skip(kHeadAfterCode + GetRealTimeRecordSize(code));
    };
    ForEachItemOf(answer, stock->stockCode, skip, [&](int index, int, QByteArrayView bytes) {
        if (!all) {
            *item = bytes;
            result = index;
            return false;
        }
        all->push_back(bytes);
        return true;
    });
    return all ? static_cast<int>(all->size()) : result;
}

bool CQXDrawObj::IsAnswerForStock(const Answer& answer, const StockRecord* stock) const
{
    stock = stock ? stock : GetStockInfo();
    if (!stock || answer.head.type == RequestType::None || answer.head.stock.marketType == 0)
        return false;
    return IsSameStockCode(GetStockRecordOrDefault(answer.head.stock)->stockCode, stock->stockCode);
}

bool CQXDrawObj::IsDomesticSubtype6(std::uint16_t marketType)
{
    constexpr MarketType kSubtype = 6;
    return IsDomesticSubtype(marketType, kSubtype);
}

void CQXDrawObj::SendToDataWindow(CQXDrawObj* panel)
{
    // The pointer turns null when the window is destroyed, so its listener is not called after
    // that.
    if (const DataWindow& target = GetDataWindow(); target.window)
        target.listener(panel);
}

QObject* CQXDrawObj::GetDataWindowObject()
{
    return GetDataWindow().window;
}

void CQXDrawObj::SetDataWindow(QObject* window, std::function<void(CQXDrawObj*)> listener)
{
    // Without a listener the window is stored as null, so SendToDataWindow cannot call an empty
    // function. The braces evaluate from left to right, so the listener is tested before it is
    // moved away.
    GetDataWindow() = {listener ? window : nullptr, std::move(listener)};
}

} // namespace kav
