#pragma once

#include "uikit/export.h"

#include "platform/gui/color.h"
#include "platform/gui/rect.h"
#include "uikit/buttons/glyph_strip.h"

#include <QAbstractButton>
#include <QIcon>

#include <optional>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// Pictures of the kit for CWekButton::SetBitmaps.
namespace ButtonPicture {
inline constexpr char Pinned[] = ":/kav/uikit/pinned.svg";
inline constexpr char Unpinned[] = ":/kav/uikit/unpinned.svg";
inline constexpr char Close[] = ":/kav/uikit/close.svg";
} // namespace ButtonPicture

/// A push button with a picture, a caption or both, and a choice of borders.
class CWekButton : public QAbstractButton {
    Q_OBJECT

public:
    enum class Border {
        Raised = 0,
        Flat = 1,   ///< no border until the mouse is over it
        Single = 2, ///< doubled while the mouse is over it
        None = 3,
    };

    explicit CWekButton(QWidget* parent = nullptr, const QString& text = {});

    void SetBorderStyle(Border border);
    /// Takes image files or resources; the button hides when the normal one cannot be loaded.
    void SetBitmaps(const QString& normalPath, const QString& hoverPath = {});
    /// Pictures already loaded; nothing without a normal one. The size is the normal one's. Pictures are values
    /// here, so the button always owns its copies.
    void SetBitmapHandles(const QPixmap& normal, bool owned = true, const QPixmap& hover = {});
    void SetIcons(const QIcon& normal, QSize size, const QIcon& hover = {});
    virtual void FreeImages();

    /// An empty text switches the tooltip off.
    void SetTooltipText(const QString& text) { setToolTip(text); }
    void SetButtonCursor(const QCursor& cursor) { setCursor(cursor); }
    /// The colours are read at every paint, so they must outlive the button.
    void SetBkColorRef(const Color* color);
    void SetTextColorRef(const Color* color);

    QSize sizeHint() const override;
    /// The size that picture and caption need; unless `noResize`, the button takes it where it stands.
    virtual QSize SizeToContent(bool noResize = false);

protected:
    void paintEvent(QPaintEvent* event) override;
    virtual void DrawFocus(Canvas& dc, const Rect& area);
    virtual void DrawContent(Canvas& dc, const Rect& area);

private:
    /// Hovered for the looks: a raised button only while the left button is held on it.
    bool IsHovered() const;
    /// Returns what is left for the content.
    Rect DrawBorder(Canvas& dc, Rect area) const;

    Border m_border = Border::Raised;
    bool m_imageAtRight = false;
    QIcon m_normal;
    QIcon m_hover;
    std::optional<Glyph> m_glyph;
    QSize m_imageSize{0, 0};
    const Color* m_backColor;
    const Color* m_textColor;
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
