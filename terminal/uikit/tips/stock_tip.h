#pragma once

#include "uikit/export.h"

#include <QPainterPath>
#include <QPoint>
#include <QTimer>
#include <QWidget>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// The dark balloon of the pages: a bold title, an engraved line and a wrapped text in a rounded frame
/// with a small pointer at its left. It appears 300 ms after a request while the cursor rests where it
/// was, and goes once the cursor has moved, or at a key or a click on it.
class StockToolTip : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDelayMs = 300;
    /// Requests closer together than this, to any tip of the program, only move the tip; the pending show keeps its
    /// time.
    static constexpr int kRequestGapMs = 100;
    static constexpr int kMaxLineWidth = 200;

    explicit StockToolTip(QWidget* owner = nullptr);

    /// The anchor is a screen point, normally the cursor.
    void ShowTip(QPoint anchor, const QString& title, const QString& text);
    void Hide();
    bool HasPointer() const { return m_pointer; }
    QPoint Anchor() const { return m_anchor; }
    /// Where the cursor is; replaceable for tests.
    void SetCursorSource(std::function<QPoint()> source) { m_cursor = std::move(source); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnTimer();
    /// The rounded frame with the pointer, if it has one.
    QPainterPath Shape() const;
    QFont TitleFont() const;
    QFont TextFont() const;

    QString m_title;
    QString m_text;
    QPoint m_anchor;
    bool m_pointer = true;
    QTimer m_timer;
    std::function<QPoint()> m_cursor;
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
