/*
 * Takes the commentary that the server pushes, drops what the user has switched off and lists the
 * rest in one floating window that is made on demand. ReceivePush hands the bytes to
 * AddRealtimeInfo, which checks and parses them and gives each item to AddEntry; this adds it to
 * the list widget and to m_entries together, so a list row is also an index into m_entries. Clicks
 * lead out through three callbacks, which stay empty until the program sets them. The switched-off
 * categories are read from the profile at each check and are not kept here.
 */
#include "infoservice/news/commentary_wnd.h"

#include "comm/request_type.h"
#include "datastore/info/commentary.h"
#include "datastore/info/info_index.h"
#include "drawbase/settings/public_data.h"
#include "formula/records/text_helpers.h"
#include "foundation/settings/app_profile.h"
#include "foundation/time/dates.h"
#include "platform/bytes.h"
#include "platform/gbk.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace kav {
namespace {

constexpr QColor kCommentaryBackground(40, 70, 150);

constexpr char kSection[] = "UserData";
constexpr QSize kSize{200, 220};
// The left margin of 6 is wider than the sizing band of 4, so a press on that band reaches the
// window and not the list.
constexpr QMargins kListMargins{6, CQXFloatWnd::kCaptionHeight, 0, 0};

std::function<void(CommentaryOpening)> g_opener;
std::function<void()> g_settings;
std::function<void()> g_command;
// Closing the window deletes it, and the guarded pointer then turns null by itself, so the next
// push makes a new window.
QPointer<CQXFloatWnd> g_window;

// The profile lists the categories that are off, so one that it has never heard of counts as on.
// Pieces that are not numbers are dropped: "12;x;15" gives 12 and 15.
QList<int> SwitchedOffCategories()
{
    QList<int> ids;
    for (const QString& id : SplitText(GetProfileString(kSection, "实时解盘"), ";")) {
        bool number = false;
        const int value = id.trimmed().toInt(&number);
        if (number)
            ids << value;
    }
    return ids;
}

QFont ItemFont()
{
    // The settings' default font, 12 pixels high and of normal weight.
    StoredFont font = CPublicData::CreateFont({}, 12).Stored();
    font.height = -12;
    font.weight = StoredFont::kNormal;
    return Font(font).ToQFont();
}

} // namespace

bool IsRealtimeCategoryOn(int categoryId, bool ignoreSwitch)
{
    // Without an entry in the profile the commentary is on. The settings page passes
    // `ignoreSwitch` to show each category's own tick even while everything is off.
    if (!ignoreSwitch && GetProfileInt(kSection, "RealtimeInfoOpen", 1) == 0)
        return false;
    return !SwitchedOffCategories().contains(categoryId);
}

void SetCommentaryOpener(std::function<void(CommentaryOpening)> opener)
{
    g_opener = std::move(opener);
}

void SetCommentarySettings(std::function<void()> settings)
{
    g_settings = std::move(settings);
}

void SetCommentaryCommand(std::function<void()> command)
{
    g_command = std::move(command);
}

CQXFloatWnd::CQXFloatWnd(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_list(new QListWidget(this))
{
    setWindowTitle("实时解盘");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setWordWrap(true);
    m_list->setFont(ItemFont());
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setStyleSheet("QListWidget { background: rgb(92,138,229); color: white; border: none; }"
                          "QListWidget::item { border-bottom: 1px solid rgb(70,110,200); padding: 2px; }");
    m_list->viewport()->installEventFilter(this);
    m_list->viewport()->setMouseTracking(true);
    const QRect desktop = screen()->availableGeometry();
    // QRect::right() and bottom() name the last pixel inside, hence the + 1. On a desktop of 1920
    // x 1040 the window starts at 1720, 790 and ends at 1010, 30 pixels above the lower edge.
    setGeometry(desktop.right() + 1 - 200, desktop.bottom() + 1 - 250, kSize.width(), kSize.height());
    m_list->setGeometry(rect().marginsRemoved(kListMargins));
}

CQXFloatWnd::~CQXFloatWnd()
{
    // The list outlives this part of the window; it must not hand its events here any more.
    m_list->viewport()->removeEventFilter(this);
}

void CQXFloatWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_list->setGeometry(rect().marginsRemoved(kListMargins));
    m_list->show();
}

bool CQXFloatWnd::AddRealtimeInfo(QByteArrayView answer)
{
    // The type word alone takes two bytes. An answer of another type counts as accepted but adds
    // no entry.
    if (answer.size() < 2)
        return false;
    if (ByteReader(answer).U16() != quint16(RequestType::Commentary))
        return true;
    // The 16-bit item count stands at offset 18, so 20 bytes must be there before it can be read.
    if (answer.size() < 20 || ByteReader(answer).At(18).I16() <= 0)
        return false;
    const CommentaryAnswer commentary = ParseCommentaryAnswer(answer);
    if (commentary.items.empty() || !IsRealtimeCategoryOn(commentary.sourceCode))
        return false;
    const QString name = GetRealtimeCategoryName(commentary.sourceCode);
    // The caption falls back to the general title, while the entry keeps the empty name; OpenEntry
    // and OpenSource both turn that case into the index called "none".
    m_source = name.isEmpty() ? "实时解盘" : name;
    for (const CommentaryItem& item : commentary.items) {
        // A cut item shows only its title and the hint to click. Its whole text is not kept here;
        // OpenEntry finds the item again in the stored index by date and time.
        const bool more = item.kind == 1;
        const QString text = FromGbkField(item.content);
        AddEntry({.date = item.date,
                  .time = item.time,
                  .heading = FormatDateTimeText(item.date, item.time),
                  .more = more,
                  .body = more ? QString("%1...\r\n(点击查看更多)\r\n").arg(item.title) : text + "\r\n",
                  .source = name});
    }
    update();
    return true;
}

CQXFloatWnd* CQXFloatWnd::ReceivePush(QWidget* parent, QByteArrayView answer)
{
    const bool created = !g_window;
    if (created)
        g_window = new CQXFloatWnd(parent);
    if (!g_window->AddRealtimeInfo(answer)) {
        // A window that was made just for this answer goes again, and the caller gets null. One
        // that was there before stays as it is and is not brought to the front.
        if (created)
            g_window->deleteLater();
        return created ? nullptr : g_window.data();
    }
    return Open(parent);
}

CQXFloatWnd* CQXFloatWnd::Open(QWidget* parent)
{
    if (!g_window)
        g_window = new CQXFloatWnd(parent);
    // Shown without taking the focus from the window that has it.
    if (g_window->isMinimized())
        g_window->showNormal();
    else
        g_window->show();
    g_window->raise();
    return g_window;
}

void CQXFloatWnd::AddEntry(Entry entry)
{
    QString text = entry.heading + "\r\n" + entry.body;
    // Giving the list as parent appends the item to it. Only the copy in `text` gets plain line
    // ends; the stored entry keeps its "\r\n".
    auto* item = new QListWidgetItem(text.replace("\r\n", "\n").trimmed(), m_list);
    item->setForeground(Qt::white);
    m_entries.push_back(std::move(entry));
    m_list->scrollToBottom();
}

int CQXFloatWnd::EntryCount() const
{
    return int(m_entries.size());
}

const CQXFloatWnd::Entry& CQXFloatWnd::EntryAt(int row) const
{
    // at() throws for a row outside the list, a negative one included, so callers check against
    // EntryCount() first.
    return m_entries.at(std::size_t(row));
}

void CQXFloatWnd::OpenEntry(int row)
{
    if (row < 0 || row >= EntryCount() || !m_entries[std::size_t(row)].more)
        return;
    const Entry& entry = m_entries[std::size_t(row)];
    // Each entry is looked up among the items of its own source.
    CommentaryOpening opening{.title = entry.source.isEmpty() ? QString("实时解盘") : entry.source};
    const QString path = GetCommentaryIndexPath(entry.source.isEmpty() ? "none" : entry.source);
    if (!path.isEmpty())
        opening.records = LoadInfoIndexFile(path);
    // The loop runs to the end, so of several items with the same date and time the last is
    // chosen. With no match `current` stays -1 and the page gets the list without a chosen item.
    for (std::size_t at = 0; at < opening.records.size(); ++at) {
        const InfoTitleRecord& item = opening.records[at].item;
        if (item.date == entry.date && item.time == entry.time)
            opening.current = int(at);
    }
    if (g_opener)
        g_opener(std::move(opening));
}

void CQXFloatWnd::OpenSource()
{
    const QString name = m_source == "实时解盘" ? QString("none") : m_source;
    CommentaryOpening opening{.title = m_source};
    if (const QString path = GetCommentaryIndexPath(name); !path.isEmpty())
        opening.records = LoadInfoIndexFile(path);
    if (g_opener)
        g_opener(std::move(opening));
}

void CQXFloatWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kCommentaryBackground);
    painter.setPen(Qt::white);
    // The text starts at 6 and is width() - 96 wide, so it ends where the page button begins. In a
    // window 200 wide that is 110, with the buttons at 110, 142 and 174.
    painter.drawText(QRect(6, 0, width() - 96, kCaptionHeight), Qt::AlignVCenter | Qt::AlignLeft, m_source);
    const std::pair<QRect, const char*> buttons[] = {
        {PageButton(), "页"}, {SettingsButton(), "设"}, {CloseButton(), "×"}};
    for (const auto& [area, mark] : buttons)
        painter.drawText(area, Qt::AlignCenter, mark);
}

Qt::Edges CQXFloatWnd::SizingEdgesAt(QPoint point) const
{
    // The window stands at the screen's bottom right, so it grows by its left and top edges: the list's margin and the
    // top of the caption band.
    Qt::Edges edges;
    if (point.x() >= 0 && point.x() < kSizingBorder)
        edges |= Qt::LeftEdge;
    if (point.y() >= 0 && point.y() < kSizingBorder)
        edges |= Qt::TopEdge;
    return edges;
}

void CQXFloatWnd::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // The edges are tested before the buttons: the top four pixels of a button size the window and
    // do not press it.
    if (const Qt::Edges edges = SizingEdgesAt(at); event->button() == Qt::LeftButton && edges && windowHandle())
        return void(windowHandle()->startSystemResize(edges));
    if (event->button() != Qt::LeftButton || at.y() >= kCaptionHeight + 2)
        return QWidget::mousePressEvent(event);
    if (CloseButton().contains(at))
        return void(close());
    if (SettingsButton().contains(at))
        return g_settings ? g_settings() : void();
    // The frame's command comes first; without one the button opens the items of the last source
    // directly.
    if (PageButton().contains(at))
        return g_command ? g_command() : OpenSource();
    if (windowHandle())
        windowHandle()->startSystemMove();
}

void CQXFloatWnd::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const Qt::Edges edges = SizingEdgesAt(at);
    // The order is that of a press: an edge wins over a button, so the cursor shows what a press
    // would do.
    const bool onButton = CloseButton().contains(at) || SettingsButton().contains(at) || PageButton().contains(at);
    if (edges == (Qt::LeftEdge | Qt::TopEdge))
        setCursor(Qt::SizeFDiagCursor);
    else if (edges)
        setCursor(edges & Qt::LeftEdge ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    else
        setCursor(onButton ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool CQXFloatWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list->viewport() &&
        (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // On empty space itemAt() gives null and the row comes out as -1, which the range check
        // below turns into "nothing to open".
        const int row = m_list->row(m_list->itemAt(mouse->position().toPoint()));
        const bool more = row >= 0 && row < EntryCount() && m_entries[std::size_t(row)].more;
        m_list->viewport()->setCursor(more ? Qt::PointingHandCursor : Qt::ArrowCursor);
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && more) {
            OpenEntry(row);
            // A press that opened an entry ends here and does not reach the list. Moves and other
            // presses go on to it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kav
