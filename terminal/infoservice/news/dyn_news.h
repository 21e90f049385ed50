#pragma once

#include "infoservice/export.h"

#include "comm/answer.h"
#include "datastore/info/info_records.h"
#include "drawbase/channels/alarm_channel.h"
#include "drawbase/channels/block_channel.h"
#include "platform/owner_token.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

KAV_INFOSERVICE_BEGIN_EXPORTS
class QMenu;
class QPainter;
class QToolButton;

#include <functional>
#include <map>

// The scrolling ticker of the status bar: the news lines of "dynnews.ini", the quotes of the stocks of one block and
// the current real-time announcements, moving a pixel a tick; it stops while the pointer is on an item, and a click
// opens the item. It can float on top of the desktop as a window of its own, with one moving line or several lines.

namespace kav {

struct StockRecord;

/// The ticker's settings, kept as the binary profile value [WekDynNews] "WekDynNews" of 316 bytes. There is one
/// record for all tickers.
struct DynNewsSettings {
    static constexpr int kSize = 316;
    static constexpr int kColumnSlots = 27;

    enum Flag : quint16 {
        MultiLine = 0x0001,
        SingleLine = 0x0002,
        NewsItems = 0x0100,
        StockItems = 0x0200,
        Switch = 0x0400,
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
    qint32 clickMode = 1; ///< 1 opens on a click, 0 on every second click
    quint16 flags = 0x0902;
    qint32 direction = 2; ///< 2 forward, 3 backward
    QString blockName = "自选板块";
    QRect floating{};
    std::vector<int> columns{};

    bool IsMultiLine() const { return flags & MultiLine; }
    bool IsFloating() const { return flags & Floating; }

    static DynNewsSettings Read(QByteArrayView record);
    QByteArray Write() const;
    static DynNewsSettings Load();
    void Save() const;
};

/// The record that every ticker reads and changes.
DynNewsSettings& GetDynNewsSettings();
/// The item font made from the record's font; the settings page replaces it.
QFont MakeDynNewsFont(QByteArrayView logFont);
QByteArray MakeDynNewsLogFont(const QFont& font);
void SetDynNewsFont(const QFont& font);

class CWekDynNews;

struct DynNewsItem {
    static constexpr int kAnnouncementKind = 2048;

    QRect rect{};   ///< in the content picture
    int image = -1; ///< 2 news, 18 announcement, 0 stock
    QString text{};
    QString link{};
    bool announcement = false;
    int record = -1;                      ///< of an announcement: its place among the held records
    const StockRecord* stock = nullptr;   ///< of a quote line; the code table's
    std::map<int, QString> columnTexts{}; ///< of a quote line, by column id
    bool IsQuote() const { return stock != nullptr; }

    static constexpr int kMeasure = 4;
    /// With `kMeasure` sets the rectangle to what the item takes from its rectangle's top left; else draws the item
    /// into its rectangle.
    void Draw(QPainter* painter, int flags);
    /// The mark of its kind at the left edge, vertically centred.
    void DrawImage(QPainter& painter) const;
    /// Opens what the item shows, through the ticker that holds it.
    void Open(CWekDynNews& ticker) const;

private:
    QRect Measure(const QRect& bounds) const;
    void Paint(QPainter& painter) const;
};

/// One item per section of the news file with at least two values: "value1 value2", the third value its link.
std::vector<DynNewsItem> ReadNewsFile(const QString& path);

/// The text of a quote column of the ticker for one real-time record (head and body as they came, at most 144
/// bytes); empty for a field that the record does not carry.
QString FormatTickerColumn(int column, QByteArrayView record, const StockRecord& stock, int priceUnit, int decimals);

/// What the ticker asks of the program.
struct DynNewsHooks {
    /// An address of a news line or an announcement, in the information view.
    std::function<void(const QString& link)> openLink;
    std::function<void(const StockCode& stock)> openStock;
    /// The list of the current announcements in the information browser, at an item.
    std::function<void(std::vector<InfoIndexRecord> records, int current, const QString& title)> openAnnouncements;
    /// The main window: brought back, hidden, closed.
    std::function<void()> activateMain;
    std::function<void()> hideMain;
    std::function<void()> exitMain;
    /// Draws the band of market indices over a floating ticker of several lines.
    std::function<void(QPainter& painter, const QRect& band)> paintCaption;
};
void SetDynNewsHooks(DynNewsHooks hooks);
/// Opens an item's link in the information view.
void SetDynNewsOpener(std::function<void(const QString& link)> opener);

/// The one settings record, from the profile and back.
void LoadDynNewsSettings();
void SaveDynNewsSettings();

class CWekDynNews;
/// A ticker docked in the host's row, or floating when it floated last; the program keeps it until
/// `DestroyAllDynNews`.
CWekDynNews* CreateDynNews(QWidget* host);
/// Saves the settings, then deletes that ticker, or every ticker.
void DestroyAllDynNews(CWekDynNews* ticker = nullptr);

/// For every ticker: stops its timer and, with `start`, starts it again with the period of the settings.
void RestartDynNewsTimers(bool start);

class CWekDynNews : public QWidget, public AnswerReceiver, public WatchedStockSource, public BlockChoiceReceiver {
    Q_OBJECT
    friend struct DynNewsItem;

public:
    explicit CWekDynNews(QWidget* parent = nullptr);
    ~CWekDynNews() override;

    /// The items of the sources switched on: news lines, the block's stocks, the current announcements.
    void LoadItems();
    void ClearItems();
    /// Lays the items out again; `anchored` keeps the item at the centre where it was.
    void Layout(bool anchored = false);
    /// A ticker that floated when the program ended floats again once it has its place in the status bar.
    void ApplyFloatingSetting();
    bool Floats() const;
    /// One tick of the timer.
    void Scroll();
    /// The answers of the server: quotes of the ticker's stocks, the current announcements and the news file.
    void OnCommData(QByteArrayView answer);
    void OnAnswer(const Answer& answer) override { OnCommData(answer.bytes); }
    /// A file answer (0x0505) for the news file brings its lines anew.
    void OnFileAnswer(QByteArrayView answer) { OnCommData(answer); }
    const std::vector<DynNewsItem>& Items() const { return m_items; }
    const std::vector<InfoIndexRecord>& Announcements() const { return m_announcements; }
    int Offset() const { return m_offset; }
    int Length() const { return m_length; }
    /// Of a single line: where the items stand below the content's top.
    int VerticalOffset() const { return m_verticalOffset; }
    const DynNewsSettings& Settings() const { return GetDynNewsSettings(); }
    QRect ContentRect() const { return m_contentRect; }
    int GetLineHeight() const;
    QSize sizeHint() const override;
    const QPixmap& Content() const { return m_content; }
    /// Opens the item under the point of the widget.
    void OpenAt(QPoint point);
    /// The item under a point of the widget, or -1.
    int HitTestItem(QPoint point) const;
    /// The edges of a floating ticker that a press at the point sizes, none for a docked one; a single line sizes only
    /// its width.
    Qt::Edges ResizeEdgesAt(QPoint point) const;

    /// The quotes of the block's stocks, and whether the ticker shows any.
    std::vector<StockCode> WatchedStocks() const override;
    /// A real-time request for the ticker's stocks; empty without stocks.
    QByteArray BuildRealTimeRequest(quint8 requestId) const;
    /// The block chooser gives the block whose stocks to show.
    bool OnBlockChosen(const QString& block) override;

    /// The commands of the popup menu. Column ids from 10000 to 10100 add or remove that quote column.
    enum MenuCommand {
        ToggleNews = 1,
        ToggleStocks = 2,
        ToggleSwitch = 3,
        ToggleMultiLine = 4,
        ToggleFloating = 5,
        ActivateMain = 6,
        HideMain = 7,
        ExitMain = 8,
        AdvancedSettings = 20,
        ToggleAnnouncements = 30,
        FirstAnnouncement = 1080,
        FirstColumn = 10000,
        LastColumn = 10100,
    };
    void RunMenuCommand(int command);
    /// The popup menu: the sources, the main window's, the modes, the quote columns and the current announcements.
    QMenu* BuildMenu(QWidget* parent);
    void ShowMenu(QPoint globalPos);
    /// The window's cursors and, when the period is not 0, its scroll timer; again when it is made a window of its
    /// own.
    void Create();
    /// The hand shown over an item.
    static QCursor LoadHandCursor();
    void StartTimer();
    void StopTimer();
    bool IsTimerRunning() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    /// The titled records among the last `maximum` of the favourites file; gives their number.
    int LoadAnnouncements(int maximum);
    /// Writes the held records back when `write` is set, then lets them go.
    void SaveAnnouncements(bool write);
    void LoadIniItems();
    void LoadBlockStocks();
    void ActivateMainWindow();
    void TakeAnnouncementList(QByteArrayView answer);
    void UpdateQuoteItem(QByteArrayView record, int bodySize);
    void OpenItem(const DynNewsItem& item);
    void OpenAnnouncement(int index);
    void PlaceContent();
    void SetFloating(bool floating, bool resize = false);
    void ApplyFloatingLimits();
    bool HitTestDragHandle(QPoint point) const;
    void EndPress(QPoint at);
    void RequestPushRefresh();
    int ItemAtCentre() const;

    std::vector<DynNewsItem> m_items;
    std::vector<InfoIndexRecord> m_announcements;
    std::vector<const StockRecord*> m_stocks;
    bool m_announcementsLoaded = false;
    QPixmap m_content;
    QTimer m_timer;
    QToolButton* m_button = nullptr;
    QPointer<QWidget> m_host;
    QRect m_contentRect;
    QRect m_hover;
    int m_offset = 0;
    int m_length = 1;
    int m_verticalOffset = 0;
    // A press of the left button: where and when, whether it dragged the content, and the timer it stopped.
    bool m_pressed = false;
    bool m_dragged = false;
    bool m_timerWasRunning = false;
    QPoint m_pressPoint;
    QPoint m_lastPoint;
    int m_anchor = 0;
    int m_dragAxis = 0; ///< 0 none, 1 horizontal, 2 vertical
    QElapsedTimer m_pressTime;
    OwnerToken m_owner;
};

} // namespace kav
KAV_INFOSERVICE_END_EXPORTS
