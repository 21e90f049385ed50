// Where the tabs of a strip lie, and the order in which they are drawn.

#include "drawbase/drawing/window_utils.h"
#include "drawbase/settings/public_data.h"
#include "platform/gbk.h"
#include "platform/gui/canvas.h"
#include "uikit/tabs/cool_tab.h"
#include "uikit/tabs/list_box_index.h"
#include "uikit/tabs/tab_painter.h"

#include <QListWidget>

#include <algorithm>

namespace kav {
namespace {

// The room for a tab that shows a symbol; PlaceTab uses it in place of the caption's width.
constexpr int kSymbolWidth = 14;
constexpr int kLeftGroupIndent = 11;
constexpr int kMaxSlant = 6;
constexpr int kEmbeddedLeft = 400;
constexpr int kOneRowTabs = 12;
constexpr int kOneRowTabsOnSmallScreen = 9;
/// In two rows, captions of up to this many bytes (four Chinese characters) get some room around them.
constexpr int kShortCaption = 8;
constexpr int kShortCaptionPadding = 6;

constexpr Color kGridBottomLine = Rgb(192, 0, 0);
constexpr Color kDarkBackground = Rgb(31, 32, 34);

// The test for the first tab comes before the one for the last, so a lone tab counts as First.
TabPlace PlaceOf(int index, int first, int count)
{
    return index == first ? TabPlace::First : index == count - 1 ? TabPlace::Last : TabPlace::Middle;
}

} // namespace

const Font& CWekCoolTab::TabFont() const
{
    return SchemeFont(m_font);
}

// With the TwoRows style the second row opens only when the tabs outgrow one row: 12 tabs stay in
// one, 13 make two, and on a small screen 10 already do.
int CWekCoolTab::Rows() const
{
    if (m_style & TabStyle::TwoRows)
        return GetItemCount() > (IsSmallScreen() ? kOneRowTabsOnSmallScreen : kOneRowTabs) ? 2 : 1;
    return IsGrid() ? 2 : 1;
}

int CWekCoolTab::Gap() const
{
    // The division comes first and drops the remainder, so the result is odd: a height of 22 gives
    // 22 / 4 * 2 + 1 = 11, and Slant() makes 5 of it. At a height of 30 the gap is 15, and its
    // half, 7, is cut to the limit of 6.
    return height() / 4 * 2 + 1;
}

int CWekCoolTab::Slant() const
{
    return std::min(Gap() / 2, kMaxSlant);
}

// The strip without its companion and its frame. Grid and dark strips have no frame, so nothing is
// taken off for them; for the others the one pixel left out at each side is where paintEvent
// leaves the border colour showing.
Rect CWekCoolTab::InnerRect() const
{
    Rect client = Rect::From(rect());
    if (IsCompanionShown())
        client.bottom = std::max(client.top, client.bottom - m_companion->height());
    return IsGrid() || (m_style & TabStyle::Dark) ? client : client.Deflated(1, 1);
}

// With a font 16 high one line needs 20. A TwoRows strip asks for 20 + 5 = 25 while its tabs fit
// one row and for 40 + 10 = 50 when they take two. The width is only a token one, and list mode
// answers -1 for both.
QSize CWekCoolTab::CalcSize() const
{
    if (IsListMode())
        return {-1, -1};
    int needed = TabFont().Height() + 4;
    if (m_style & TabStyle::TwoRows)
        needed = Rows() == 2 ? 2 * needed + needed / 2 : needed + needed / 4;
    if (IsCompanionShown())
        needed += m_companion->height();
    return {TabFont().TextWidth("A") + 1, needed};
}

Rect CWekCoolTab::GetBarRect() const
{
    if (m_left.empty() && m_tabs.empty() && m_right.empty())
        return {};
    const QSize size = CalcSize();
    // A fifth is added to the height, so 25 becomes 30. The -1 of list mode stays as it is,
    // because -1 / 5 is 0.
    return {0, 0, size.width(), size.height() + size.height() / 5};
}

QSize CWekCoolTab::sizeHint() const
{
    return GetBarRect().Size();
}

// Layout() takes this width off the right end before it places anything, so it has to be known
// from the captions alone. No tab is counted narrower than a symbol tab with its slants, and an
// empty group still takes m_extraRight + 4.
int CWekCoolTab::GetRightGroupWidth() const
{
    int sum = m_extraRight + 4;
    for (const CoolTabItem& tab : m_right)
        sum += std::max(TabFont().TextWidth(tab.text) + Gap(), kSymbolWidth + 2 * Slant() + 2);
    return sum;
}

// Scrolls as little as needed: back to the tab if it lies before the first shown, otherwise
// forward one tab at a time, with a new layout each time, until its right edge fits. The loop also
// ends when the tab itself is the first shown, so one wider than the area begins at its left.
// Gives -1 for an index outside the tabs.
int CWekCoolTab::EnsureVisible(int index)
{
    if (!IsValid(index))
        return -1;
    m_first = std::min(m_first, index);
    Layout();
    // A tab counts as shown while it is painted whole: the painting is cut off a slant right of the main area.
    const int shownRight = m_mainRight + Slant();
    // Grid and equal-width strips must stay out of this loop: LayoutMainTabs puts m_first back to
    // 0 for them, so the loop would never get nearer to its end.
    while (m_first < index && m_tabs[index].rect.right > shownRight && !IsGrid() && !(m_style & TabStyle::EqualWidth)) {
        ++m_first;
        Layout();
    }
    return 1;
}

void CWekCoolTab::resizeEvent(QResizeEvent*)
{
    if (m_list)
        m_list->setGeometry(rect());
    // Scrolling starts afresh, so a strip that has grown shows the earlier tabs again. Layout() is
    // called here as well because EnsureVisible returns before its own call when no tab is
    // selected.
    m_first = 0;
    Layout();
    EnsureVisible(m_selected);
}

/// Puts the tab at the left of `run` and returns where the next one starts.
int CWekCoolTab::PlaceTab(CoolTabItem& tab, const Rect& run, int textWidth) const
{
    const int tabWidth = tab.symbol != CoolTabItem::kNone ? kSymbolWidth : textWidth;
    tab.rect = {run.left, run.top, run.left + tabWidth, run.bottom};
    // Room for the slants of both neighbours and a small space. With a slant of 5, a caption 30
    // wide placed at 10 ends at 40 and the next tab starts at 52, or at 51 in the TwoRows style.
    return tab.rect.right + 2 * Slant() + (m_style & TabStyle::TwoRows ? 1 : 2);
}

// Places everything on the strip and asks for a repaint. The right group's width is settled first,
// since it fixes m_mainRight, which LayoutMainTabs needs for its shares. Call it after any change
// to the tabs, the style or the size, as both drawing and hit tests rely on the rectangles stored
// here.
void CWekCoolTab::Layout()
{
    if (IsCompanionShown())
        m_companion->setGeometry(0, height() - m_companion->height(), width(), m_companion->height());
    const Rect inner = InnerRect();
    const int rightGroup = inner.right - GetRightGroupWidth();
    m_mainRight = rightGroup - (2 * m_margin + 2);

    Rect run{inner.left + (m_left.empty() ? 0 : kLeftGroupIndent), 0, inner.right, inner.bottom / Rows()};
    for (CoolTabItem& tab : m_left)
        run.left = PlaceTab(tab, run, TabFont().TextWidth(tab.text) + kFirstTabIndent);
    // After a left group the main tabs begin that far from the strip's inner left edge.
    LayoutMainTabs(m_left.empty() ? run.left : inner.left + run.left);

    // The same run now serves the right group; only its left edge has to be set anew.
    run.left = rightGroup + Slant();
    for (CoolTabItem& tab : m_right)
        run.left = PlaceTab(tab, run, TabFont().TextWidth(tab.text));

    if (m_embedded)
        m_embedded->setGeometry(Rect{kEmbeddedLeft, 3, rightGroup - 3, height() - 2}.ToQRect());
    update();
}

// Gives each main tab its rectangle, starting at `left`. Tabs before m_first get an empty one,
// which keeps them from being drawn or hit.
void CWekCoolTab::LayoutMainTabs(int left)
{
    const int count = GetItemCount();
    const bool equalWidth = (m_style & TabStyle::EqualWidth) && !IsGrid();
    if (equalWidth || IsGrid())
        m_first = 0;
    // With equal widths no tab is ever scrolled out at the left, so the mark for hidden ones goes.
    if (equalWidth)
        m_style &= ~TabStyle::HiddenLeft;
    else
        left += IsGrid() ? 2 : 2 * m_margin;

    // A grid row holds (count + 1) / rows tabs; a single row holds them all.
    const int perRow = std::max(IsGrid() ? (count + 1) / Rows() : count, 1);
    const int share = (m_mainRight - left) / perRow;
    Rect run{left, 0, m_mainRight, InnerRect().bottom / Rows()};
    for (int i = 0; i < count; ++i) {
        CoolTabItem& tab = m_tabs[i];
        if (i == perRow)
            run = {left, run.bottom, run.right, 2 * run.bottom};
        const int textWidth = TabFont().TextWidth(tab.text);
        if (i < m_first || (!IsGrid() && share <= 0)) {
            tab.rect = {}; // scrolled out, or no room at all: not drawn
        } else if (equalWidth) {
            PlaceTab(tab, run, share);
            // The step is the same for every tab, so the value PlaceTab returns is not used; a
            // symbol tab is narrower but does not pull the next one closer.
            run.left += share + Slant();
        } else if (m_style & TabStyle::TwoRows) {
            const int padding = GbkLength(tab.text) <= kShortCaption ? kShortCaptionPadding : 0;
            // The share is the upper limit: a short caption 40 wide gets 46 when the share is 50,
            // but only 42 when the share is 42.
            run.left = PlaceTab(tab, run, std::min(textWidth + padding, share));
        } else {
            run.left = PlaceTab(tab, run, textWidth + (i == m_first && !IsGrid() ? kFirstTabIndent : 0));
        }
    }
}

void CWekCoolTab::paintEvent(QPaintEvent*)
{
    if (IsListMode())
        return;
    Canvas dc(this);
    const Rect client = Rect::From(rect());
    if (IsGrid()) {
        dc.FillSolidRect(client, SchemeColor(ColorId::TabBackground));
        dc.FillSolidRect({client.left, client.bottom - 1, client.right, client.bottom}, kGridBottomLine);
    } else if (m_style & TabStyle::Dark) {
        dc.FillSolidRect(client, kDarkBackground);
    } else {
        // The whole strip is filled with the border colour and the inner part painted over it,
        // which leaves the frame.
        dc.FillSolidRect(client, SchemeColor(ColorId::TabBorder));
        dc.FillSolidRect(InnerRect(), SchemeColor(ColorId::TabBackground));
    }
    dc.SelectFont(TabFont());
    DrawTabs(dc);
}

void CWekCoolTab::DrawTabs(Canvas& dc) const
{
    // The side groups take only the gradient and dark bits of the style; the main tabs get all of
    // it.
    const TabPainter fixed(dc, m_style & (TabStyle::Gradient | TabStyle::Dark), Slant());
    const int leftCount = static_cast<int>(m_left.size());
    for (int i = 0; i < leftCount; ++i)
        fixed.Draw(m_left[i], TabRole::LeftGroup, PlaceOf(i, 0, leftCount));
    if (leftCount > 0 && m_stock.marketType != 0) {
        // The stock's code stands one tab height below the first left tab: with a tab 20 high,
        // from 23 to 43.
        const Rect& first = m_left.front().rect;
        dc.SetTextColor(SchemeColor(ColorId::CodeText));
        dc.DrawText(m_stock.GetTrimmedCode(), {first.left, first.Height() + 3, first.right, 2 * first.Height() + 3},
                    kTextCenter | TextFlag::NoClip);
    }

    // Main tabs that run past the main area are drawn anyway; the right group comes last, over them.
    const TabPainter main(dc, m_style, Slant());
    // Skips tabs that are scrolled out and indexes that name no tab, so the selected and hot
    // indexes can be passed in unchecked.
    const auto draw = [&](int index, TabRole role) {
        if (index >= m_first && IsValid(index))
            main.Draw(m_tabs[index], role, IsGrid() ? TabPlace::Middle : PlaceOf(index, m_first, GetItemCount()));
    };
    for (int i = m_first; i < GetItemCount(); ++i)
        draw(i, TabRole::Plain);
    // Drawn a second time, after all plain tabs, so that its slanted edges lie over its
    // neighbours. The hot tab follows, unless it is the selected one, which would lose its
    // selected look.
    draw(m_selected, TabRole::Selected);
    if (m_hot != m_selected)
        draw(m_hot, TabRole::Hot);
    for (const CoolTabItem& tab : m_right)
        fixed.Draw(tab, TabRole::Plain, TabPlace::Middle);
}

} // namespace kav
