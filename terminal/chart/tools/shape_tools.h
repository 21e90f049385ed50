#pragma once

#include "chart/export.h"

#include "chart/tools/line_tool_base.h"

#include <QPointer>

KAV_CHART_BEGIN_EXPORTS
class QLineEdit;

namespace kav {

/// One segment between the anchors, which runs on past them by the section's open ends.
class CSegmentTool : public CLineToolBase {
public:
    using CLineToolBase::CLineToolBase;

    /// Only the two ends resize it; elsewhere on the line the whole moves.
    std::optional<QCursor> GetHandleCursor(int handle) const override;
};

/// A segment that runs on past both anchors to the plot's edges.
class CStraightLineTool : public CSegmentTool {
public:
    using CSegmentTool::CSegmentTool;
};

class CRectTool : public CLineToolBase {
public:
    using CLineToolBase::CLineToolBase;

    int GetHandleCount() const override { return Handle::Left; }
    std::optional<QPoint> GetHandlePoint(int handle) const override { return CQXDrawObj::GetHandlePoint(handle); }
    std::optional<QCursor> GetHandleCursor(int handle) const override;
    void MoveHandleTo(int handle, QPoint pos, CQXView* view) override;

protected:
    Segments GetSegments() const override;
};

/// Half an ellipse, from the first point through the second.
class CArcTool : public CLineToolBase {
public:
    using CLineToolBase::CLineToolBase;

    std::optional<QCursor> GetHandleCursor(int handle) const override;

protected:
    Segments GetSegments() const override;
    /// On the chord between the anchors, or near the whole ellipse by its equation.
    bool IsOnShape(QPoint pos) const override;
    /// The half on the side of `radii.y()`, as short lines.
    void AddHalfEllipse(Segments& segments, QPointF centre, QPointF radii) const;
    bool IsOnChord(QPoint pos) const;
};

/// The radii of the fan's semicircles for a chord of `length` pixels: the positive ratios among as many leading
/// entries as there are positive ones and four more, each share of the whole pixels of the chord in whole pixels.
std::vector<int> GetFanRadii(const LineToolRatios& ratios, double length);

/// A chord, and semicircles about its first point at shares of its length.
class CArcFanTool : public CArcTool {
public:
    explicit CArcFanTool(const LineToolSetup& setup);

    void Serialize(ArchiveWriter& out) const override;
    void Deserialize(ArchiveReader& in) override;
    /// The two ends of the chord, and one more for each semicircle, which cannot be grabbed.
    int GetHandleCount() const override;
    std::optional<QPoint> GetHandlePoint(int handle) const override;
    void MoveHandleTo(int handle, QPoint pos, CQXView* view) override;

protected:
    Segments GetSegments() const override;
    /// On the chord, or about as far from its first point as one of the first five semicircles.
    bool IsOnShape(QPoint pos) const override;

private:
    double ChordLength() const;

    Ratios m_ratios;
    /// The chord's length in pixels when a handle was last moved; stored with the drawing.
    double m_chordLength = 1.0;
};

/// Something of a fixed size that hangs on the first anchor, and can only be moved as a whole: every one of its eight
/// handles carries it.
class CMarkTool : public CLineToolBase {
public:
    using CLineToolBase::CLineToolBase;

    int GetHandleCount() const override { return Handle::Left; }
    std::optional<QPoint> GetHandlePoint(int handle) const override { return CQXDrawObj::GetHandlePoint(handle); }
    std::optional<QCursor> GetHandleCursor(int) const override { return CLineToolBase::GetHandleCursor(kWholeTool); }
    /// Inside its rectangle it is grabbed whole, before any handle.
    int HitTestHandle(QPoint pos, CQXView* view, HitMode mode) override;
    void MoveHandleTo(int, QPoint pos, CQXView* view) override { CLineToolBase::MoveHandleTo(kWholeTool, pos, view); }

protected:
    virtual QSize GetMarkSize() const = 0;
    Rect GetPixelRect() const override { return Rect::At(m_figure.IndexValueToPoint(m_anchor.first), GetMarkSize()); }
    bool IsOnShape(QPoint pos) const override { return m_rect.Contains(pos); }
};

class CArrowTool : public CMarkTool {
public:
    using CMarkTool::CMarkTool;

protected:
    QSize GetMarkSize() const override { return {12, 18}; }
    void DrawShape(CQXDC& dc) override;
};

/// A line of text. Typing, or a double click, opens an edit over it.
class CTextTool : public CMarkTool {
public:
    explicit CTextTool(const LineToolSetup& setup);
    ~CTextTool() override;

    /// An empty text changes nothing.
    void SetText(const QString& text);
    const QString& GetText() const { return m_szText; }
    void Serialize(ArchiveWriter& out) const override;
    void Deserialize(ArchiveReader& in) override;
    /// The arrows move the text; every other key opens the edit, and is used either way.
    bool OnKeyboard(const KeyEvent& event, CQXView* view) override;
    /// A press outside the text ends an edit that is open, keeping what was typed.
    int HitTestHandle(QPoint pos, CQXView* view, HitMode mode) override;
    /// The property sheet shows the text too.
    LineToolProperties GetProperties() const override;
    void SetProperties(const LineToolProperties& properties) override;
    /// Opens the edit over the text; not for Tab, Esc, the function keys or the keys of moving about (Page Up to
    /// Help). The key itself is not typed into it.
    bool BeginEdit(VirtualKey key, CQXView* view);
    /// The four sides of its rectangle.
    void DrawFrame(CQXDC& dc);

protected:
    QSize GetMarkSize() const override;
    /// Sides 1, 3, 5 and 7 of the rectangle: top, right, bottom, left.
    Segments GetSegments() const override;
    void DrawShape(CQXDC& dc) override;

private:
    QString m_szText;
    QPointer<QLineEdit> m_pEdit;
};

} // namespace kav
KAV_CHART_END_EXPORTS
