#pragma once

#include "uikit/export.h"

#include "platform/gui/color.h"

#include <QFrame>
#include <QPointer>
#include <QVariantAnimation>

#include <cstdint>
#include <vector>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// A stack of folder headers; the space under the selected one shows that folder's window. A box on each
/// header, or the context menu, switches to showing the selected header alone (maximised).
class COrvinCoolOutBarCtrl : public QFrame {
    Q_OBJECT

public:
    /// The codes of `Notify`.
    enum NotifyCode { ItemClicked = 1, FolderSelected = 5 };
    /// What `HitTest` finds.
    enum HitCode { HitNothing = -1, HitHeader = 0, HitBox = 4 };
    /// Bits of the flags given to `Create`: 0x80 slides from folder to folder; the others are kept unused.
    static constexpr std::uint32_t kDefaultFlags = 0x1FC;
    static constexpr std::uint32_t kAnimatedFlag = 0x80;
    static constexpr int kHeaderHeight = 22;
    /// The colour that the header glyphs leave transparent.
    static constexpr Color kGlyphKey = Rgb(214, 211, 206);

    explicit COrvinCoolOutBarCtrl(QWidget* parent = nullptr);

    /// Takes the flags and the parent, and gives the bar its thin sunken edge.
    bool Create(QWidget* parent, int controlId, std::uint32_t flags = kDefaultFlags);

    /// Appends a folder that shows the window; with a new parent the window moves into it first. The window is
    /// neither placed nor shown here: selecting the folder does that. Returns the folder's index.
    int AddFolderBar(const QString& name, QWidget* child, qint64 data = 0, QWidget* newParent = nullptr);
    int AddFolder(const QString& name, qint64 data = 0) { return AddFolderBar(name, nullptr, data); }
    int GetFolderCount() const { return static_cast<int>(m_folders.size()); }
    /// -1 stands for the selected folder; null for an index outside the folders.
    QWidget* GetFolderChild(int index = -1) const;
    qint64 GetFolderData(int index = -1) const;
    int GetSelFolder() const { return m_selected; }
    bool IsMaximized() const { return !m_allShown; }

    void SetSelFolder(int index);
    void ToggleMaximize(int index);
    void SetBackground(Color background)
    {
        m_background = background;
        update();
    }
    /// Whether switching folders slides (it does by default).
    void SetAnimated(bool animated);
    bool IsSliding() const { return m_slideFrom >= 0; }

    /// Where a folder's header lies; empty outside the folders. Maximised, every folder has the one header slot.
    QRect GetFolderRect(int index) const;
    QRect GetInsideRect() const;
    QRect MaximizeBox(int index) const;
    /// HitBox or HitHeader with the folder's index, else HitNothing. Maximised, the one header is the selected
    /// folder's.
    int HitTest(QPoint point, int* index = nullptr) const;
    /// The folder whose header, or header box, is at the point; -1 for none.
    int HitFolder(QPoint point, bool* onBox = nullptr) const;
    int GetContextIndex() const { return m_contextIndex; }

    /// Draws the picture at (x, y), leaving every pixel of the key colour transparent.
    static void DrawTransparentBitmap(QPainter& painter, const QPixmap& picture, int x, int y, Color key);

    /// Room for every header and for the selected folder's window as it would be, and at least 160 x 240.
    QSize sizeHint() const override;

signals:
    void Notify(int code, int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    /// Paints one header, raised or pressed, with its caption and its box glyph.
    virtual void DrawFolder(QPainter& painter, int index, QRect box, bool pressed) const;

private:
    struct Folder {
        QString name;
        qint64 data = 0;
        QPointer<QWidget> child;
    };

    QRect FolderRectFor(int index, int selected) const;
    void PlaceChild();
    /// Moves the hover highlight; not while the keyboard is in a folder's window.
    void HighlightFolder(int index);
    void AnimateFolderScroll(int from, int to);

    std::vector<Folder> m_folders;
    int m_selected = 0;
    bool m_allShown = true;
    int m_highlighted = -1;
    int m_pressed = -1;
    bool m_pressedInside = false;
    int m_contextIndex = -1; ///< the folder of the last right click that hit one
    Color m_background = kBlack;
    Color m_headerLine = kBlack;
    std::uint32_t m_flags = kDefaultFlags;
    int m_slideFrom = -1;
    double m_slide = 1.0;
    QVariantAnimation m_slider;
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
