#pragma once

#include "uikit/export.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// The name and version that a program file declares in its version block.
struct ModuleVersionBlock {
    static constexpr qsizetype kNameBytes = 63;
    static constexpr qsizetype kVersionBytes = 15;

    QString name;
    QString version;
};

/// One file found by `CollectModuleVersions`.
struct ModuleVersionEntry {
    QString fileName;
    QString version;
};

/// The marker that opens a version block.
QByteArray ModuleVersionMarker();

/// The position of the first `pattern` in `data`, or -1.
qsizetype FindBytes(QByteArrayView data, QByteArrayView pattern);
/// The block of the file contents; none without the marker. A block with an empty name has no version either.
std::optional<ModuleVersionBlock> ParseModuleVersionBlock(QByteArrayView contents);
/// Reads the file; none when it cannot be read or has no block.
std::optional<ModuleVersionBlock> ReadModuleVersionBlock(const QString& path);

/// For each file matching the wildcard path ("folder/*.dll") that has a block: "name(file)\tversion" with
/// `withName`, else the version. False when no file matches.
bool CollectModuleVersionTexts(const QString& wildcardPath, QStringList& texts, bool withName);
bool CollectModuleVersions(const QString& wildcardPath, std::vector<ModuleVersionEntry>& entries);

} // namespace kav
KAV_UIKIT_END_EXPORTS
