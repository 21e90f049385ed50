#pragma once

#include "updater/export.h"

#include <QDialog>

KAV_UPDATER_BEGIN_EXPORTS
namespace kav {

/// Names the updater, its build and the installed version.
class CAboutDlg : public QDialog {
public:
    explicit CAboutDlg(QWidget* parent);

    /// What the box says.
    static QString Text();
};

} // namespace kav
KAV_UPDATER_END_EXPORTS
