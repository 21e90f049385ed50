#pragma once

#include "uikit/export.h"

#include "platform/gui/color.h"

#include <QWidget>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// A bar that uncovers a red-to-blue gradient and shows the percentage.
class CGradientProgressCtrl : public QWidget {
    Q_OBJECT

public:
    explicit CGradientProgressCtrl(QWidget* parent = nullptr);

    /// From 0 to 1; repaints. Returns the previous whole position (0 until the fraction reaches 1).
    int SetPos(double fraction);
    double GetPos() const { return m_fraction; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_fraction = 0;
    int m_position = 0; ///< the fraction's whole part
    Color m_startColor = Rgb(255, 0, 0);
    Color m_endColor = Rgb(0, 0, 255);
    Color m_textColor = Rgb(255, 255, 255);
    bool m_showText = true;
};

/// A bar whose percentage, or a text in its place, changes colour at the edge of the filled part.
class CPercentProgressCtrl : public QWidget {
    Q_OBJECT

public:
    explicit CPercentProgressCtrl(QWidget* parent = nullptr);

    /// Takes effect at the next paint.
    void SetRange(int minimum, int maximum);
    /// Repaints at once when the filled part changes width; returns the previous position.
    int SetPos(int position);
    int GetPos() const { return m_position; }
    void SetShowText(bool show);
    /// Shown in place of the percentage; an empty text brings the percentage back.
    void SetText(const QString& text);
    /// The text set, empty while the percentage shows.
    QString GetText() const { return m_text; }
    /// What the bar writes across itself.
    QString GetShownText() const;
    void SetBkColor(Color color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    /// The filled part of the range, from 0 to 1 within it.
    double Fraction() const;

    int m_position = 0;
    int m_maximum = 100;
    int m_minimum = 0;
    QString m_text;
    bool m_showText = true;
    int m_barWidth = -1; ///< at the last SetPos; -1 after a resize
    Color m_barColor;
    Color m_backColor;
    Color m_textOverBack;
    Color m_textOverBar;
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
