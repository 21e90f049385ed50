#pragma once

#include "datastore/info/info_records.h"

#include <QPixmap>
#include <QTimer>
#include <QWidget>

class QMenu;

#include <functional>

// The scrolling ticker of the status bar: the news lines of "dynnews.ini" and the current real-time announcements,
// moving one pixel a tick from right to left; it stops while the pointer is on an item, and a click opens the item.

namespace kav {

/// The ticker's settings, kept as the binary profile value [WekDynNews] "WekDynNews" of 316 bytes.
struct DynNewsSettings {
    static constexpr int kSize = 316;
    static constexpr int kColumnSlots = 27;

    enum Flag : quint16 {
        MultiLine = 0x0001,
        SingleLine = 0x0002,
        NewsItems = 0x0100,
        StockItems = 0x0200,
        Announcements = 0x0800,
        Floating = 0x4000,
    };

    quint32 colour = 0x00FF00;
    quint32 windowBackground = 0xDDDDDD;
    quint32 scrollBackground = 0x000000;
    quint32 textColour = 0xFFFFFF;
    qint32 dragScroll = 1;
    qint32 step = 3;
    qint32 period = 80; ///< ms; 0 stands still
    qint32 gap = 5;
    qint32 secondStep = 10;
    QByteArray logFont{};
    qint32 clickMode = 1;
    quint16 flags = 0x0902;
    qint32 direction = 2; ///< 2 forward, 3 backward
    QString blockName = "自选板块";
    QRect floating{};
    std::vector<int> columns{};

    static DynNewsSettings Read(QByteArrayView record);
    QByteArray Write() const;
    static DynNewsSettings Load();
    void Save() const;
};

struct DynNewsItem {
    QRect rect{};
    int image = -1; ///< 2 news, 18 announcement
    QString text{};
    QString link{};
    bool announcement = false;
};

/// One item per section of the news file with at least two values: "value1 value2", the third value its link.
std::vector<DynNewsItem> ReadNewsFile(const QString& path);

/// Opens an item's link in the information view.
void SetDynNewsOpener(std::function<void(const QString& link)> opener);

class CWekDynNews : public QWidget {
    Q_OBJECT

public:
    explicit CWekDynNews(QWidget* parent = nullptr);
    ~CWekDynNews() override;

    void LoadItems();
    void Layout();
    /// One tick of the timer.
    void Scroll();
    /// A file answer (0x0505) for the news file brings its lines anew.
    void OnFileAnswer(QByteArrayView answer);
    const std::vector<DynNewsItem>& Items() const { return m_items; }
    int Offset() const { return m_offset; }
    int Length() const { return m_length; }
    bool IsPaused() const { return m_paused; }
    const DynNewsSettings& Settings() const { return m_settings; }
    /// Opens the item under the point of the widget.
    void OpenAt(QPoint point);

    /// The commands of the popup menu that this ticker has.
    enum MenuCommand { ToggleNews = 1, ToggleAnnouncements = 30, FirstAnnouncement = 1080 };
    void RunMenuCommand(int command);
    /// The popup menu: the sources, and the current announcements while there are some.
    QMenu* BuildMenu(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int ItemAt(QPoint point) const;
    void LoadAnnouncements();
    void SaveAnnouncements();

    DynNewsSettings m_settings;
    std::vector<DynNewsItem> m_items;
    std::vector<InfoIndexRecord> m_announcements;
    bool m_announcementsLoaded = false;
    QPixmap m_content;
    QTimer m_timer;
    int m_offset = 0;
    int m_length = 1;
    int m_verticalOffset = 0;
    bool m_paused = false;
    QFont m_font;
};

} // namespace kav
