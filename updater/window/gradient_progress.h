#pragma once

#include "updater/export.h"

#include <QWidget>

KAV_UPDATER_BEGIN_EXPORTS
namespace kav {

/// A progress bar that deepens from grey to blue, with its percentage in the middle.
class CGradientProgress : public QWidget {
public:
    explicit CGradientProgress(QWidget* parent = nullptr);

    /// From 0 to 1.
    void SetShare(double share);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_share = 0;
};

} // namespace kav
KAV_UPDATER_END_EXPORTS
