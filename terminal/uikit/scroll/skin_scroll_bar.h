#pragma once

#include "uikit/export.h"

#include "uikit/scroll/notify_scroll_bar.h"

KAV_UIKIT_BEGIN_EXPORTS
class QAbstractScrollArea;

namespace kav {

/// The terminal's dark grey scroll bar.
class CSkinScrollBar : public CNotifyScrollBar {
    Q_OBJECT

public:
    static constexpr int kThickness = 16;

    explicit CSkinScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    /// Empty on a bar too short to show a thumb.
    QRect GetThumbRect() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    /// Ends the repeat of a held arrow at its end of the range, and of a page area once the thumb has
    /// come under the cursor.
    void StopRepeatAtEnd(int action);

    QPoint m_cursor;
};

/// Gives the own scroll bars of a list or text view the look of CSkinScrollBar.
class CSkinScrollCover {
public:
    /// False without a target. The bar keeps its own input, so clicks scroll it as ever.
    static bool Attach(QAbstractScrollArea* target, Qt::Orientation bar);
    /// Paints the picture again from the bar's geometry; the bar also does so itself whenever it
    /// scrolls or changes size. False without a target.
    static bool Follow(QAbstractScrollArea* target, Qt::Orientation bar);
    static void AttachBoth(QAbstractScrollArea* target);
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
