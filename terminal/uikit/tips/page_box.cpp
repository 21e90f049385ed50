/*
 * Keeps, sizes, paints and moves the box. SetData hands kind and host to SetKind, stores the texts
 * and asks for a paint, which runs from paintEvent through DrawBox to DrawData and DrawTime. The
 * texts carry no names: they are matched by index with the labels that RowsOf lists for the kind.
 * One flag word holds the kind in its low byte and the fixed-display and collapsed bits above it.
 * Create has to come before SetData, because it measures the row height that SetKind multiplies
 * into the box's height.
 */
#include "uikit/tips/page_box.h"

#include "drawbase/drawing/figure_text.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"
#include "platform/gui/image_strip.h"
#include "uikit/buttons/bitmap_button.h"
#include "uikit/support/window_helpers.h"

#include <QMouseEvent>

#include <cstdlib>

namespace kav {
namespace {

using Kind = CCutPageBox::Kind;

constexpr int kTopOffset = 30; ///< below the top of the host's rectangle
constexpr int kCreateWidth = 71;
constexpr QSize kCollapsedSize{30, 20};
constexpr int kToggleSize = 16;
// The bits of all kinds but None put together; SetKind leaves the present kind alone when a value
// has none of them.
constexpr int kKindBits = 0x77;
/// Show requests as Show records them.
constexpr int kShowRequest = 5;
constexpr int kHideRequest = 0;
/// The largest number that reads as month, day, hour and minute.
constexpr long kLastMinuteStamp = 12319999;
constexpr Color kClockColor = Rgb(255, 255, 0);
const QString kWidestTime = QStringLiteral("19990909");

// A label and how the value beneath it is drawn.
struct Row {
    const char* label;
    ColorId color = ColorId::None; ///< None: by the value's sign
    bool arrow = false;
    bool whole = false; ///< the value has no sign character
};

constexpr Row kChange{.label = "涨跌", .arrow = true};
constexpr Row kLots{"手数", ColorId::CurrentVolume};

bool IsKLine(Kind kind)
{
    return kind == Kind::KLine || kind == Kind::KLineWithNetValue || kind == Kind::KLineWithInterest;
}

/// One entry per label and value row pair, as far as the kind draws them.
std::vector<Row> RowsOf(Kind kind)
{
    // The order is a contract with the callers of SetData: entry n labels text n. The time has to
    // stay first, because DrawData draws entry 0 in its own way.
    if (kind == Kind::Index)
        return {{"时间"}, {"指数"}, kChange, kLots};
    if (kind == Kind::Forex)
        return {{"时间"}, {"最新"}, kChange, {"跳动量"}};
    if (!IsKLine(kind))
        return {{"时间"}, {"最新"}, kChange, {"均价"}, kLots};
    std::vector<Row> rows{{"时间"},
                          {"开盘"},
                          {"最高"},
                          {"最低"},
                          {"收盘"},
                          {"总量", ColorId::CurrentVolume},
                          {"金额", ColorId::Amount},
                          {"涨跌"},
                          {.label = "换手", .color = ColorId::FixedText, .whole = true}};
    if (kind != Kind::KLine)
        rows.push_back(
            {.label = kind == Kind::KLineWithNetValue ? "净值" : "利息", .color = ColorId::FixedText, .whole = true});
    return rows;
}

/// Rows of the height that SetKind gives the box.
int KindRows(int kind)
{
    // Two rows for each entry of RowsOf: 9 entries make 18 rows and 10 make 20. A new entry there
    // needs two more rows here, or DrawData stops before it. The default serves Stock and None.
    switch (kind) {
    case 0x04: return 18;
    case 0x10:
    case 0x20: return 20;
    case 0x01:
    case 0x40: return 8;
    default: return 10;
    }
}

/// Rows of the height that SizeToContent gives the box.
int ContentRows(Kind kind)
{
    // A box fresh from the constructor has kind None and so gets a single row in Create; SetKind
    // later brings the full height from KindRows.
    switch (kind) {
    case Kind::KLine: return 18;
    case Kind::Stock: return 10;
    case Kind::Index: return 8;
    default: return 1;
    }
}

// Measuring and painting both take the font from here, so the measured widths and row height fit
// what is drawn.
const Font& BoxFont()
{
    return SchemeFont(FontId::FloatingWindow);
}

/// The number at the start of a text, after blanks and a sign, as the C library reads it.
long LeadingNumber(const QString& text)
{
    // A text without a number gives 0, and one too large for long gives the largest long, which
    // DrawTime still takes for more than a minute stamp.
    return std::strtol(text.toLatin1().constData(), nullptr, 10);
}

// In child mode the result is in the host's own coordinates, otherwise in screen coordinates, to
// suit what setGeometry expects of a child or a window. No host gives a null rectangle.
QRect HostRect(const QWidget* host, bool childMode)
{
    if (!host)
        return {};
    if (childMode)
        return host->rect();
    return {host->mapToGlobal(QPoint(0, 0)), host->size()};
}

} // namespace

CCutPageBox::CCutPageBox(QWidget* host, bool childMode) : m_childMode(childMode)
{
    m_values = QStringList(9, QString());
    // A pop-up starts without a host; SetKind records one later in either mode.
    if (childMode)
        m_host = host;
    m_flags |= FixedDisplay;
    setObjectName("CCutPageBox");
    // Moves without a pressed button must arrive too, or the cursor could not change over the
    // toggle corner.
    setMouseTracking(true);
    // Keeps clicks and moves on the box from going on to the page beneath it.
    setAttribute(Qt::WA_NoMousePropagation);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

CCutPageBox::~CCutPageBox() = default;

bool CCutPageBox::Create(QWidget* host, QWidget* parent)
{
    if (!parent)
        parent = host;
    QRect place = HostRect(host, m_childMode);
    if (m_childMode && parent) {
        setParent(parent);
    } else {
        // These flags make the box a window of its own although it has a parent, and keep it from
        // taking the focus when clicked.
        setParent(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        setAttribute(Qt::WA_ShowWithoutActivating);
    }
    // Without a usable host rectangle the box lands at (0, 30) with height 0.
    if (place.isEmpty())
        place = QRect();
    setGeometry(place.left(), place.top() + kTopOffset, kCreateWidth, std::max(place.height() - kTopOffset, 0));
    setFont(BoxFont().ToQFont());

    m_fixedButton = new CWekButton(this);
    m_fixedButton->setCheckable(true);
    m_fixedButton->setGeometry(m_buttonRect);
    m_fixedButton->SetBitmaps((m_flags & FixedDisplay) ? ButtonPicture::Pinned : ButtonPicture::Unpinned);
    m_fixedButton->SetBorderStyle(CWekButton::Border::Flat);
    m_fixedButton->SetTooltipText("固定显示");
    m_fixedButton->SetBkColorRef(&GetPublicData()->ColorItem(ColorId::Background).color);
    connect(m_fixedButton, &QAbstractButton::clicked, this, &CCutPageBox::OnFixedDisplay);
    m_fixedButton->hide();

    // Replaces the provisional width and height set above, so only the position lasts. It also
    // shows the box if the size changes.
    SizeToContent(false);
    return true;
}

void CCutPageBox::SetData(const QStringList& values, Kind kind, QWidget* host)
{
    raise();
    if (values.isEmpty()) {
        if (isVisible())
            hide();
        return;
    }
    // A pop-up box is a window of its own; the main window is then its parent's.
    const QWidget* main = isWindow() ? (parentWidget() ? parentWidget()->window() : nullptr) : window();
    // Leaves before anything is stored: texts that arrive now are dropped, not kept for later.
    if (main && (!main->isVisible() || main->isMinimized()))
        return;
    SetKind(kind, host);
    if (isHidden())
        show();
    if (&values == &m_values)
        return;
    m_values = values;
    update();
}

void CCutPageBox::SetKind(Kind kind, QWidget* host)
{
    // The host is recorded even if the kind is then refused, and a null host clears the old one.
    m_host = host;
    const int bits = static_cast<int>(kind);
    if ((bits & kKindBits) == 0)
        return;
    m_flags = (m_flags & ~KindMask) | (bits & KindMask);
    // The collapsed tab keeps its size; it gets the kind's height when it is expanded again.
    if (!m_host || IsCollapsed())
        return;
    // With a row height of 12, KLine gives 12 * 18 + 2 = 218. The width is left as it is.
    const int height = m_rowHeight * KindRows(bits) + 2;
    if (this->height() == height)
        return;
    resize(width(), height);
    show();
}

void CCutPageBox::Show(bool visible)
{
    if (visible == isVisible())
        return;
    const int action = visible ? kShowRequest : kHideRequest;
    setVisible(visible);
    raise();
    // Only changes made through Show are recorded. After SetData has hidden the box, Show(true)
    // still finds the old show request and leaves the painting to Qt.
    if (action != m_lastShow) {
        m_lastShow = action;
        repaint();
    }
}

void CCutPageBox::SizeToContent(bool keepHidden)
{
    const Font& font = BoxFont();
    int widest = 0;
    // The fixed text must come last: text width and row height keep the values of the last round,
    // so they do not depend on empty or unusual values. Only the widest width is gathered over all
    // the texts.
    for (const QString& text : m_values + QStringList{kWidestTime}) {
        const QSize size = font.TextSize(text);
        m_textWidth = size.width();
        m_rowHeight = size.height();
        widest = std::max(widest, size.width());
    }
    const QSize wanted(widest + 2, m_rowHeight * ContentRows(GetKind()) + 2);
    // A box that already has the size is not shown either, whatever keepHidden says.
    if (size() == wanted)
        return;
    const bool stayHidden = keepHidden && isHidden();
    resize(wanted);
    if (!stayHidden)
        show();
}

void CCutPageBox::OnFixedDisplay()
{
    m_flags ^= FixedDisplay;
    if (m_fixedButton)
        m_fixedButton->SetBitmaps((m_flags & FixedDisplay) ? ButtonPicture::Pinned : ButtonPicture::Unpinned);
}

int CCutPageBox::PaintRows(Kind kind)
{
    return KindRows(static_cast<int>(kind));
}

QRect CCutPageBox::KeepInside(QRect rect, const QRect& area)
{
    if (rect.left() < area.left())
        rect.moveLeft(area.left());
    if (rect.top() < area.top())
        rect.moveTop(area.top());
    // An area from 0 with width 1000 and a rectangle 200 wide at 900: 1100 exceeds 1000, so the
    // left edge goes to 800. A rectangle 1200 wide ends at -200, with its right edge on the
    // area's.
    if (rect.left() + rect.width() > area.left() + area.width())
        rect.moveLeft(area.left() + area.width() - rect.width());
    if (rect.top() + rect.height() > area.top() + area.height())
        rect.moveTop(area.top() + area.height() - rect.height());
    return rect;
}

// On the collapsed tab, 30 wide, this covers x from 14 to 29 and leaves the 14 columns before it
// for dragging.
QRect CCutPageBox::ToggleRect() const
{
    return {width() - kToggleSize, 0, kToggleSize, kToggleSize};
}

void CCutPageBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Frame, icon and row positions all follow from the size, so the whole box has to be painted
    // again, not just the part laid bare.
    update();
}

void CCutPageBox::paintEvent(QPaintEvent*)
{
    CQXDC dc(this);
    DrawBox(dc);
}

void CCutPageBox::DrawBox(CQXDC& dc)
{
    const Rect client = Rect::From(rect());
    // A page behind the box lends it its own background.
    if (const auto* view = dynamic_cast<const CQXView*>(m_host.data()))
        view->EraseBackground(dc, client);
    else
        dc.FillSolidRect(client, GetChartBackgroundColor());
    dc.FrameRect(client, GetChartBackgroundColor().Reversed());
    QPoint icon;
    if (!IsCollapsed()) {
        const Rect area = client.Adjusted(3, 3, -3, -3).Translated(-1, 0);
        DrawData(dc, area.left, area.top, area.right - 1, area.bottom - 1, KindRows(static_cast<int>(GetKind())));
        icon = {area.right - kToggleSize, area.top};
    } else {
        icon = {client.right - kToggleSize, client.top};
    }
    const int image = IsCollapsed() ? SharedIcon::Expand : SharedIcon::Collapse;
    GetPublicData()->GetImageList().Draw(dc, image, icon);
}

void CCutPageBox::DrawData(Canvas& dc, int left, int top, int right, int bottom, int rows) const
{
    dc.SelectFont(BoxFont());
    const std::vector<Row> labels = RowsOf(GetKind());
    // Kept as a fraction so that rounding does not add up: 175 pixels for 10 rows give 17.5 each,
    // and row 3 starts at 2 + 52 below the top.
    const double rowHeight = static_cast<double>(bottom - top) / rows;
    const auto rowTop = [&](int row) { return top + 2 + static_cast<int>(rowHeight * row); };
    for (int pair = 0; pair < rows / 2 && pair < static_cast<int>(labels.size()); ++pair) {
        const Row& row = labels[pair];
        dc.SetTextColor(SchemeColor(ColorId::CodeText));
        dc.TextOut(left + 1 + (pair == 0 ? m_buttonRect.width() : 0), rowTop(2 * pair), row.label);
        const QPoint valueEnd(right + 2, rowTop(2 * pair + 1));
        if (pair == 0) {
            DrawTime(dc, valueEnd);
            continue;
        }
        // value() gives an empty text past the end, so a list shorter than the labels does no
        // harm.
        DrawSignedText(dc, m_values.value(pair), valueEnd,
                       {.color = row.color == ColorId::None ? std::nullopt : std::optional(SchemeColor(row.color)),
                        .glyph = row.arrow,
                        .keepSign = row.whole,
                        .alignRight = true});
    }
}

void CCutPageBox::DrawTime(Canvas& dc, QPoint topRight) const
{
    const QString entry = m_values.value(0);
    if (entry.isEmpty())
        return;
    const QString shown = entry.mid(1);
    const int width = BoxFont().TextWidth(shown);
    const int left = topRight.x() - width;
    dc.SetTextColor(SchemeColor(ColorId::DateTime));
    // For K-line kinds " 01050930" reads as 1050930, within the limit, and is drawn as "0105" and,
    // from the middle, "0930" in the clock colour. " 20240115" is above it and is drawn whole, as
    // a date. The zero padding restores what the number lost.
    const long stamp = LeadingNumber(entry);
    if (!IsKLine(GetKind()) || stamp > kLastMinuteStamp) {
        dc.TextOut(left, topRight.y(), shown);
        return;
    }
    dc.TextOut(left, topRight.y(), QString::asprintf("%04ld", stamp / 10000));
    dc.SetTextColor(kClockColor);
    dc.TextOut(left + width / 2, topRight.y(), QString::asprintf("%04ld", stamp % 10000));
}

void CCutPageBox::ToggleCollapse()
{
    if (!IsCollapsed()) {
        m_flags |= Collapsed;
        m_savedRect = geometry();
        setGeometry(QRect(m_savedRect.topLeft(), kCollapsedSize));
    } else {
        m_flags &= ~Collapsed;
        // Only the size comes back. The tab may have been dragged, and the box opens where the tab
        // is now.
        resize(m_savedRect.size());
    }
    update();
}

void CCutPageBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return;
    // Tested before the grip is set, so that a press on the toggle cannot start a drag.
    if (ToggleRect().contains(event->position().toPoint())) {
        ToggleCollapse();
        return;
    }
    m_grip = event->position().toPoint();
}

void CCutPageBox::mouseMoveEvent(QMouseEvent* event)
{
    if (m_grip) {
        DragTo(event->globalPosition().toPoint());
        return;
    }
    if (m_fixedButton)
        setCursor(ToggleRect().contains(event->position().toPoint()) ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

/// A child box follows the cursor, which stays within the parent, and is only painted again; a pop-up
/// stays within the work area of the main window.
void CCutPageBox::DragTo(QPoint globalCursor)
{
    QWidget* parent = parentWidget();
    if (IsChildMode() && parent && !isWindow()) {
        const QPoint cursor = parent->mapFromGlobal(globalCursor);
        // The cursor is clamped, not the box, which may hang over the edge: in a parent 800 wide a
        // cursor at 850 counts as 799. The inner max keeps the upper bound from falling below 0
        // for an empty parent, which std::clamp does not allow.
        const QPoint held(std::clamp(cursor.x(), 0, std::max(parent->width() - 1, 0)),
                          std::clamp(cursor.y(), 0, std::max(parent->height() - 1, 0)));
        move(held - *m_grip);
        update();
        return;
    }
    QRect area = GetMainWorkArea();
    if (area.isEmpty())
        area = GetWorkArea(globalCursor);
    move(KeepInside(QRect(globalCursor - *m_grip, size()), area).topLeft());
}

void CCutPageBox::mouseReleaseEvent(QMouseEvent* event)
{
    // Cleared before the signal, so its receivers find the drag finished. Any button ends the
    // drag.
    m_grip.reset();
    if (event->button() == Qt::LeftButton)
        emit Released();
}

} // namespace kav
