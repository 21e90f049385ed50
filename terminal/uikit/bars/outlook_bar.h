#pragma once

#include "uikit/export.h"

#include "platform/gui/color.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <vector>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// A stack of folder headers; the space under the selected one shows that folder's window. A box on each
/// header, or the context menu, switches to showing the selected header alone (maximised).
class COrvinCoolOutBarCtrl : public QWidget {
    Q_OBJECT

public:
    /// The codes of `Notify`.
    enum NotifyCode { ItemClicked = 1, FolderSelected = 5 };
    static constexpr int kHeaderHeight = 22;

    explicit COrvinCoolOutBarCtrl(QWidget* parent = nullptr);

    /// The window is taken into the bar. Returns the folder's index.
    int AddFolderBar(const QString& name, QWidget* child, qint64 data = 0);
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
    void SetAnimated(bool animated) { m_animated = animated; }
    bool IsSliding() const { return m_slideFrom >= 0; }

    /// Where a folder's header lies; empty outside the folders.
    QRect GetFolderRect(int index) const;
    QRect GetInsideRect() const;
    QRect MaximizeBox(int index) const;
    /// The folder whose header, or header box, is at the point; -1 for none.
    int HitFolder(QPoint point, bool* onBox = nullptr) const;

    QSize sizeHint() const override { return {160, 240}; }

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

private:
    struct Folder {
        QString name;
        qint64 data = 0;
        QPointer<QWidget> child;
    };

    QRect FolderRectFor(int index, int selected) const;
    void PlaceChild();
    void DrawFolder(QPainter& painter, int index, QRect box, bool pressed) const;

    std::vector<Folder> m_folders;
    int m_selected = 0;
    bool m_allShown = true;
    int m_highlighted = -1;
    int m_pressed = -1;
    bool m_pressedInside = false;
    Color m_background = kBlack;
    Color m_headerLine = kBlack;
    bool m_animated = true;
    int m_slideFrom = -1;
    double m_slide = 1.0;
    QVariantAnimation m_slider;
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
