#include "infoservice/news/dyn_news.h"

#include "comm/request_type.h"
#include "datastore/info/info_config.h"
#include "datastore/info/info_index.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "foundation/settings/ini_helpers.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/http.h"
#include "platform/ini.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace kav {
namespace {

constexpr char kSection[] = "WekDynNews";
constexpr char kNewsFile[] = "dynnews.ini";
constexpr char kAnnouncements[] = "当前实时公告";
constexpr int kLogFontSize = 60;
constexpr int kColumnSlotSize = 6;
constexpr int kAnnouncementCount = 20;
constexpr int kFileNameOffset = 224;
constexpr int kDefaultColumns[] = {10047, 10049, 10050, 10057, 10052, 10051, 10048};

std::function<void(const QString&)> g_opener;

QByteArray DefaultLogFont()
{
    ByteWriter font;
    font.I32(-14).I32(0).I32(0).I32(0).I32(400).Zeros(3).U8(1).Zeros(4).Text(QString("宋体"), 32);
    return font.Take();
}

QColor Colour(quint32 stored)
{
    return QColor(int(stored & 0xFF), int(stored >> 8 & 0xFF), int(stored >> 16 & 0xFF));
}

QString AnnouncementFile()
{
    return GetFavoritesDir("实时解盘") + kAnnouncements + ".fav";
}

} // namespace

DynNewsSettings DynNewsSettings::Read(QByteArrayView record)
{
    DynNewsSettings settings;
    settings.logFont = DefaultLogFont();
    if (record.size() != kSize) {
        settings.columns.assign(std::begin(kDefaultColumns), std::end(kDefaultColumns));
        return settings;
    }
    ByteReader in(record);
    settings.colour = in.U32();
    settings.windowBackground = in.U32();
    settings.scrollBackground = in.U32();
    settings.textColour = in.U32();
    settings.dragScroll = in.I32();
    settings.step = in.I32();
    settings.period = in.I32();
    settings.gap = in.I32();
    settings.secondStep = in.I32();
    settings.logFont = in.Bytes(kLogFontSize).toByteArray();
    settings.clickMode = in.I32();
    settings.flags = in.U16();
    settings.direction = in.I32();
    settings.blockName = in.Text(32);
    const int left = in.I32(), top = in.I32(), right = in.I32(), bottom = in.I32();
    settings.floating = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    if (left == 0 && top == 0 && right == 0 && bottom == 0)
        settings.floating = {};
    // The slotBytes read as one text up to the first zero, which a full set of slotBytes does not have.
    const QByteArrayView slotBytes = in.Bytes(kColumnSlots * kColumnSlotSize);
    const qsizetype end = slotBytes.indexOf('\0');
    const QString text = QString::fromLatin1(slotBytes.first(end < 0 ? slotBytes.size() : end));
    for (const QString& id : text.split(';', Qt::SkipEmptyParts))
        if (int(settings.columns.size()) < kColumnSlots && id.toInt() != 0)
            settings.columns.push_back(id.toInt());
    if (settings.columns.empty())
        settings.columns.assign(std::begin(kDefaultColumns), std::end(kDefaultColumns));
    return settings;
}

QByteArray DynNewsSettings::Write() const
{
    ByteWriter out;
    out.U32(colour).U32(windowBackground).U32(scrollBackground).U32(textColour);
    out.I32(dragScroll).I32(step).I32(period).I32(gap).I32(secondStep);
    out.Bytes(logFont.leftJustified(kLogFontSize, '\0', true)).I32(clickMode).U16(flags).I32(direction);
    out.Text(blockName, 32);
    const QRect box = floating.isNull() ? QRect() : floating;
    out.I32(floating.isNull() ? 0 : box.left()).I32(floating.isNull() ? 0 : box.top());
    out.I32(floating.isNull() ? 0 : box.right() + 1).I32(floating.isNull() ? 0 : box.bottom() + 1);
    // Slot i holds the first six characters of "id;" of column i; at most 27 columns fit.
    for (int slot = 0; slot < kColumnSlots; ++slot) {
        const QByteArray id =
            slot < int(columns.size()) ? QByteArray::number(columns[std::size_t(slot)]) + ';' : QByteArray();
        out.Bytes(id.left(kColumnSlotSize).leftJustified(kColumnSlotSize, '\0'));
    }
    return out.Take();
}

DynNewsSettings DynNewsSettings::Load()
{
    return Read(DecodeProfileString(GetProfileString(kSection, kSection)));
}

void DynNewsSettings::Save() const
{
    WriteProfileString(kSection, kSection, EncodeProfileBinary(Write()));
}

std::vector<DynNewsItem> ReadNewsFile(const QString& path)
{
    std::vector<DynNewsItem> items;
    for (const QString& section : ReadIniSectionNames(path)) {
        const QStringList values = ReadIniSectionValues(section, path);
        if (values.size() < 2)
            continue;
        items.push_back({.image = 2, .text = values[0] + ' ' + values[1], .link = values.value(2)});
    }
    return items;
}

void SetDynNewsOpener(std::function<void(const QString&)> opener)
{
    g_opener = std::move(opener);
}

CWekDynNews::CWekDynNews(QWidget* parent) : QWidget(parent), m_settings(DynNewsSettings::Load())
{
    setMouseTracking(true);
    setMinimumWidth(120);
    m_settings.step = 1;
    m_settings.gap = m_settings.flags & DynNewsSettings::SingleLine ? 120 : 5;
    m_font = QFont("宋体");
    m_font.setPixelSize(14);
    setFixedHeight(QFontMetrics(m_font).height() + 8);
    m_timer.callOnTimeout(this, &CWekDynNews::Scroll);
    if (m_settings.period > 0)
        m_timer.start(m_settings.period);
    LoadItems();
}

CWekDynNews::~CWekDynNews()
{
    m_settings.Save();
    SaveAnnouncements();
}

void CWekDynNews::LoadItems()
{
    m_items.clear();
    if (m_settings.flags & DynNewsSettings::NewsItems)
        m_items = ReadNewsFile(GetSettingFile(kNewsFile));
    if (m_settings.flags & DynNewsSettings::Announcements) {
        if (!m_announcementsLoaded)
            LoadAnnouncements();
        for (const InfoIndexRecord& record : m_announcements)
            m_items.push_back(
                {.image = 18, .text = record.item.title, .link = record.item.fileName, .announcement = true});
    }
    Layout();
}

void CWekDynNews::LoadAnnouncements()
{
    const std::vector<InfoIndexRecord> records = LoadInfoIndexFile(AnnouncementFile());
    m_announcements.clear();
    for (std::size_t at = records.size() > kAnnouncementCount ? records.size() - kAnnouncementCount : 0;
         at < records.size(); ++at) {
        if (!records[at].item.title.isEmpty())
            m_announcements.push_back(records[at]);
    }
    m_announcementsLoaded = true;
}

void CWekDynNews::SaveAnnouncements()
{
    // Only what was read can be written back: without the announcements on, the file stays as it is.
    if (!m_announcementsLoaded)
        return;
    ByteWriter out;
    for (const InfoIndexRecord& record : m_announcements)
        record.Write(out);
    if (!m_announcements.empty())
        SaveFile(AnnouncementFile(), out.Data());
}

void CWekDynNews::Layout()
{
    const QFontMetrics metrics(m_font);
    int x = 0;
    for (DynNewsItem& item : m_items) {
        const int width = metrics.horizontalAdvance(item.text) + 1 + 16;
        item.rect = QRect(x, 0, width, height());
        x += width + m_settings.gap;
    }
    m_length = std::max(1, x + 20);
    m_offset = std::min(m_offset, m_length);
    m_content = QPixmap(m_length, std::max(1, height()));
    m_content.fill(Colour(m_settings.scrollBackground));
    QPainter painter(&m_content);
    painter.setFont(m_font);
    for (const DynNewsItem& item : m_items) {
        // A small mark before the text: a square for news, a diamond for announcements.
        const QRect mark(item.rect.left() + 4, item.rect.center().y() - 4, 8, 8);
        painter.setPen(Qt::NoPen);
        painter.setBrush(item.announcement ? QColor(255, 160, 0) : QColor(80, 160, 255));
        if (item.announcement)
            painter.drawPolygon(
                QPolygon({QPoint(mark.center().x(), mark.top()), QPoint(mark.right(), mark.center().y()),
                          QPoint(mark.center().x(), mark.bottom()), QPoint(mark.left(), mark.center().y())}));
        else
            painter.drawRect(mark);
        painter.setPen(Colour(m_settings.textColour));
        painter.drawText(item.rect.adjusted(17, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                         item.text);
    }
    update();
}

void CWekDynNews::Scroll()
{
    if (!isVisible())
        return;
    const QPoint pointer = mapFromGlobal(QCursor::pos());
    m_paused = rect().contains(pointer) && ItemAt(pointer) >= 0;
    setCursor(m_paused ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (m_paused)
        return;
    if (m_settings.direction == 3) {
        m_offset -= m_settings.step;
        if (m_offset < 1)
            m_offset = m_length;
    } else {
        m_offset += m_settings.step;
        if (m_offset > m_length)
            m_offset = 1;
    }
    update();
}

int CWekDynNews::ItemAt(QPoint point) const
{
    if (m_items.empty())
        return -1;
    // The content runs round: what leaves on the left comes again on the right.
    const int x = ((point.x() + m_offset) % m_length + m_length) % m_length;
    for (std::size_t at = 0; at < m_items.size(); ++at)
        if (m_items[at].rect.left() <= x && x <= m_items[at].rect.right())
            return int(at);
    return -1;
}

void CWekDynNews::OpenAt(QPoint point)
{
    const int at = ItemAt(point);
    if (at < 0)
        return;
    const QString link = m_items[std::size_t(at)].link.trimmed();
    // A link of the server opens as a web page only; anything else could reach into this machine.
    if (link.isEmpty() || link.startsWith('#') || !IsWebUrl(QUrl(link)))
        return;
    if (g_opener)
        g_opener(link.left(255));
}

void CWekDynNews::OnFileAnswer(QByteArrayView answer)
{
    if (!(m_settings.flags & DynNewsSettings::NewsItems) || answer.size() < kFileNameOffset + 1)
        return;
    const QString name =
        ByteReader(answer).At(kFileNameOffset).Text(std::min<qsizetype>(answer.size() - kFileNameOffset, 256));
    if (name.compare(kNewsFile, Qt::CaseInsensitive) == 0)
        LoadItems();
}

void CWekDynNews::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Colour(m_settings.scrollBackground));
    if (m_content.isNull())
        return;
    for (int x = -m_offset; x < width(); x += m_length)
        painter.drawPixmap(x, m_verticalOffset, m_content);
}

void CWekDynNews::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout();
}

void CWekDynNews::mouseMoveEvent(QMouseEvent* event)
{
    setCursor(ItemAt(event->position().toPoint()) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CWekDynNews::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OpenAt(event->position().toPoint());
}

QMenu* CWekDynNews::BuildMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    QMenu* sources = menu->addMenu("数据追踪");
    const std::pair<const char*, std::pair<int, quint16>> kinds[] = {
        {"滚动新闻", {ToggleNews, DynNewsSettings::NewsItems}},
        {"当前实时公告", {ToggleAnnouncements, DynNewsSettings::Announcements}}};
    for (const auto& [text, command] : kinds) {
        QAction* action = sources->addAction(text);
        action->setCheckable(true);
        action->setChecked(m_settings.flags & command.second);
        connect(action, &QAction::triggered, this, [this, id = command.first] { RunMenuCommand(id); });
    }
    if (!m_announcements.empty()) {
        QMenu* current = menu->addMenu("查看当前实时公告");
        for (std::size_t at = 0; at < m_announcements.size(); ++at)
            connect(current->addAction(m_announcements[at].item.title), &QAction::triggered, this,
                    [this, id = FirstAnnouncement + int(at)] { RunMenuCommand(id); });
    }
    return menu;
}

void CWekDynNews::RunMenuCommand(int command)
{
    if (command >= FirstAnnouncement && command < FirstAnnouncement + int(m_announcements.size())) {
        const QString link = m_announcements[std::size_t(command - FirstAnnouncement)].item.fileName.trimmed();
        if (g_opener && IsWebUrl(QUrl(link)))
            g_opener(link.left(255));
        return;
    }
    if (command == ToggleNews)
        m_settings.flags ^= DynNewsSettings::NewsItems;
    else if (command == ToggleAnnouncements)
        m_settings.flags ^= DynNewsSettings::Announcements;
    else
        return;
    LoadItems();
    m_settings.Save();
}

void CWekDynNews::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = BuildMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void CWekDynNews::leaveEvent(QEvent* event)
{
    m_paused = false;
    QWidget::leaveEvent(event);
}

} // namespace kav
