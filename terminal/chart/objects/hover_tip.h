#pragma once

#include "chart/export.h"

#include "chart/objects/qx_draw_obj.h"

#include <QFont>
#include <QImage>
#include <QTimer>

#include <chrono>
#include <optional>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

namespace TipStyle {
enum : std::uint32_t {
    AlignRight = 0x2,       ///< with Horizontal: the box ends at the right edge of the tip's rectangle
    Delayed = 0x1000,       ///< appears beside the point once the mouse has rested, and goes by itself
    Horizontal = 0x2000,    ///< one line; flips to the left where it would pass the rectangle's right edge
    Vertical = 0x4000,      ///< one line; flips upwards where it would pass the rectangle's bottom
    VerticalRight = 0x8000, ///< as Vertical, for the second scale
};
} // namespace TipStyle

/// A short text in a rounded orange box, such as the date and value labels of the crosshair.
/// It lives on the overlay. The box starts at the top left of the tip's rectangle.
class CHoverTip : public CQXDrawObj {
public:
    static constexpr std::chrono::milliseconds kShowDelay{400};
    static constexpr std::chrono::milliseconds kHideDelay{3000};

    explicit CHoverTip(const Rect& rect = {});

    const QString& GetText() const { return m_strText; }
    void SetText(const QString& text);
    /// Where the text is shown.
    Rect GetBox() const;

    /// Places the tip. Without a view it is only taken off the screen.
    bool MoveRect(const Rect& rect, CQXView* view) override;
    Rect GetOldRect() const override { return GetBox(); }
    bool IsOverlayOnly() const override { return true; }
    bool IntersectsRect(const Rect&) const override { return false; }
    void DrawOverlay(CQXDC& dc, CQXView* view) override;

private:
    void OnShowTimer();
    void OnHideTimer();

    /// The rows of the box in their colours, cut to its rounded shape, for a box of that size; clear outside.
    const QImage& GetFace(QSize size) const;
    /// Fills the box row by row under a clip of its rounded shape.
    static void FillFace(QPainter& painter, const Rect& box);

    QString m_strText;
    /// The box of the text, as it was measured last; a moving tip asks for it several times with each move.
    struct MeasuredBox {
        QString text;
        Rect rect;
        std::uint32_t style = 0;
        QFont font;
        Rect box;
    };
    mutable std::optional<MeasuredBox> m_measured;
    mutable QImage m_face;
    QPoint m_ptCursor;
    QTimer m_showTimer;
    QTimer m_hideTimer;
};

} // namespace kav
KAV_CHART_END_EXPORTS
