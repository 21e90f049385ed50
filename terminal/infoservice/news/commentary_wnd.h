#pragma once

#include "infoservice/export.h"

#include "datastore/info/info_records.h"

#include <QPointer>
#include <QWidget>

#include <functional>

KAV_INFOSERVICE_BEGIN_EXPORTS
class QListWidget;
class QListWidgetItem;

namespace kav {

/// Whether the category's pushes are shown: not when the user has switched it off ("UserData" / "实时解盘"), nor,
/// unless `ignoreSwitch`, while the commentary is off altogether ("RealtimeInfoOpen").
bool IsRealtimeCategoryOn(int categoryId, bool ignoreSwitch = false);
/// The page of the system settings with the commentary's categories.
inline constexpr int kCommentarySettingsPage = 10161;

/// What a click on a cut item opens: the information page with the day's items of the source, at the item's.
struct CommentaryOpening {
    QString title{};
    std::vector<InfoIndexRecord> records{};
    int current = -1;
};
void SetCommentaryOpener(std::function<void(CommentaryOpening)> opener);
/// What the caption's settings button opens: the settings page of the commentary.
void SetCommentarySettings(std::function<void()> settings);
/// What the caption's page button sends: the frame's command of the real-time commentary ("实时解盘(&R)").
void SetCommentaryCommand(std::function<void()> command);

/// The floating window of the real-time commentary ("实时解盘") that the server pushes (0x0A08): the items as blue
/// blocks, newest last; an item whose text was cut opens the whole text in the information page.
class CQXFloatWnd : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCaptionHeight = 20;
    static constexpr int kButtonWidth = 26;
    /// The band along the left and the top edge by which the window is sized.
    static constexpr int kSizingBorder = 4;

    /// One of the list; each keeps the source that it came from.
    struct Entry {
        qint32 date = 0;
        qint32 time = 0;
        QString heading{};
        bool more = false;
        QString body{};
        QString source{};
    };

    explicit CQXFloatWnd(QWidget* parent = nullptr);
    ~CQXFloatWnd() override;

    /// False when the answer is refused: no items, the commentary off or the category switched off.
    bool AddRealtimeInfo(QByteArrayView answer);
    /// The window of the pushes; one that refuses its first answer goes at once.
    static CQXFloatWnd* ReceivePush(QWidget* parent, QByteArrayView answer);
    /// The window of the pushes, made when there is none, in front without the focus.
    static CQXFloatWnd* Open(QWidget* parent);

    int EntryCount() const;
    const Entry& EntryAt(int row) const;
    QListWidget* List() const { return m_list; }
    /// What a click on the entry does.
    void OpenEntry(int row);
    /// The day's items of the last source in the information page.
    void OpenSource();
    QRect CloseButton() const { return {width() - kButtonWidth, 0, kButtonWidth, kCaptionHeight}; }
    QRect SettingsButton() const { return {width() - 58, 0, kButtonWidth, kCaptionHeight}; }
    QRect PageButton() const { return {width() - 90, 0, kButtonWidth, kCaptionHeight}; }
    /// The edges that a press at the point sizes; none elsewhere.
    Qt::Edges SizingEdgesAt(QPoint point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddEntry(Entry entry);

    QListWidget* m_list;
    std::vector<Entry> m_entries;
    QString m_source = "实时解盘";
};

} // namespace kav
KAV_INFOSERVICE_END_EXPORTS
