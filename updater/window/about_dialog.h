#pragma once

#include "updater/export.h"

#include <QDialog>

KAV_UPDATER_BEGIN_EXPORTS
namespace kav {

/// The About box: one empty, read-only text box and nothing else.
class CAboutDlg : public QDialog {
public:
    explicit CAboutDlg(QWidget* parent);
};

} // namespace kav
KAV_UPDATER_END_EXPORTS
