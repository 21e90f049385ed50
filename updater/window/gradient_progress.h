#pragma once

#include "updater/export.h"

#include <QWidget>

KAV_UPDATER_BEGIN_EXPORTS
namespace kav {

/// A progress bar drawn in bands that deepen from grey to blue, with its percentage in the middle.
class CGradientProgress : public QWidget {
public:
    explicit CGradientProgress(QWidget* parent = nullptr);

    /// Nothing when the bounds are equal; otherwise the position goes to the lower bound.
    void SetRange(int lower, int upper);
    void SetPos(int position);
    int Upper() const { return m_upper; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_lower = 0;
    int m_upper = 100;
    int m_position = 0;
    QColor m_startColor{239, 239, 239};
    QColor m_endColor{13, 154, 243};
    QColor m_textColor = Qt::white;
    bool m_showPercent = true;
};

} // namespace kav
KAV_UPDATER_END_EXPORTS
