#pragma once

#include "uikit/dialogs/base_dialog.h"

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
