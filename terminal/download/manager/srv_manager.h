#pragma once

#include "download/export.h"

#include "uikit/dialogs/base_dialog.h"

KAV_DOWNLOAD_BEGIN_EXPORTS
namespace kav {

/// "后台系统管理/操作": the panel of the server-manager mode. Its back-office operations belong to the servers'
/// own tools, so their buttons are there but do nothing.
class CSrvManager : public CWekBaseDialog {
    Q_OBJECT

public:
    explicit CSrvManager(QWidget* parent = nullptr);

    /// The single panel of the program, made and shown on first use.
    static CSrvManager* Show(QWidget* parent = nullptr);
    static CSrvManager* Current();
};

} // namespace kav
KAV_DOWNLOAD_END_EXPORTS
