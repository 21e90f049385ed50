#pragma once

#include "chart/export.h"

#include "chart/objects/zoom_command.h"
#include "drawbase/objects/mouse_tracker.h"

KAV_CHART_BEGIN_EXPORTS
namespace kav {

class CQXMinuteFigure;
class CQXView;

/// The drags of a figure. With the right button it marks an area; pressing the left button as well
/// switches pan mode on, or off. In pan mode and on the time axis the left button scrolls and the
/// right button stretches.
class FigureDrag : public MouseTracker {
public:
    FigureDrag(CQXMinuteFigure& figure, CQXView& view, Qt::MouseButton button, QPoint start, ZoomKind mode,
               const Rect& limit);

    std::optional<Rect> Limit() const override { return m_limit; }
    void Move(const MouseEvent& event) override;
    bool Press(const MouseEvent& event) override;
    bool Key(const KeyEvent& event) override;
    bool Finish(const MouseEvent& event, End end) override;
    void DrawFeedback(CQXDC& dc) const override;

private:
    bool IsPanning() const;
    bool TogglePan();
    void Pan();
    void ScrollStep(ZoomKind kind);
    bool SelectRange();

    CQXMinuteFigure& m_figure;
    CQXView& m_view;
    Qt::MouseButton m_button;
    ZoomKind m_mode;
    Rect m_limit;
    QPoint m_start;
    QPoint m_current;
    bool m_marksArea;
    bool m_scrolled = false;
};

} // namespace kav
KAV_CHART_END_EXPORTS
