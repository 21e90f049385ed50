#pragma once

#include <QDialog>

namespace kav {

/// Names the updater, its build and the installed version.
class CAboutDlg : public QDialog {
public:
    explicit CAboutDlg(QWidget* parent);

    /// What the box says.
    static QString Text();
};

} // namespace kav
