#pragma once

#include "app/export.h"

#include <QStringList>

KAV_APP_BEGIN_EXPORTS
namespace kav {

/// What the program was started with.
struct CommandLine {
    /// Server-manager mode: the main window stays hidden.
    bool managerMode = false;
    /// Opened in place of the start page.
    QString pageFile = {};

    /// Takes the arguments after the program's name. Switches begin with '-' or '/'; an absolute path is told from a
    /// switch by its further '/' or its extension.
    static CommandLine Parse(const QStringList& arguments);
};

} // namespace kav
KAV_APP_END_EXPORTS
