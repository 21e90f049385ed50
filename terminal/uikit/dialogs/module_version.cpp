#include "uikit/dialogs/module_version.h"

#include "platform/gbk.h"
#include "platform/module_version_block.h"

#include <QDir>
#include <QFileInfo>

namespace kav {
namespace {

/// The largest program file that is searched.
constexpr qint64 kMaxModuleBytes = 512 * 1024 * 1024;
/// A texts is cut to this many bytes, as the list of versions takes it.
constexpr qsizetype kMaxTextBytes = 259;

/// The text up to the next NUL, within the data and at most `limit` bytes.
QByteArrayView NulText(QByteArrayView data, qsizetype& position, qsizetype limit)
{
    const qsizetype start = position;
    while (position < data.size() && data[position] != '\0')
        ++position;
    const QByteArrayView text = data.sliced(start, position - start);
    if (position < data.size())
        ++position;
    return text.first(std::min(text.size(), limit));
}

QFileInfoList MatchingFiles(const QString& wildcardPath)
{
    const QFileInfo pattern(QDir::fromNativeSeparators(wildcardPath));
    return QDir(pattern.path()).entryInfoList({pattern.fileName()}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

} // namespace

QByteArray ModuleVersionMarker()
{
    // Built here from its halves, so that this library's own copy of the marker is never found first.
    QByteArray marker(KAV_MODULE_VERSION_MARKER_HEAD);
    marker += KAV_MODULE_VERSION_MARKER_TAIL;
    return marker;
}

qsizetype FindBytes(QByteArrayView data, QByteArrayView pattern)
{
    return pattern.isEmpty() ? -1 : data.indexOf(pattern);
}

std::optional<ModuleVersionBlock> ParseModuleVersionBlock(QByteArrayView contents)
{
    const QByteArray marker = ModuleVersionMarker();
    const qsizetype found = FindBytes(contents, marker);
    if (found < 0)
        return std::nullopt;
    qsizetype position = found + marker.size() + 1;
    if (position > contents.size())
        return ModuleVersionBlock{};
    ModuleVersionBlock block;
    block.name = FromGbk(NulText(contents, position, ModuleVersionBlock::kNameBytes));
    if (!block.name.isEmpty())
        block.version = FromGbk(NulText(contents, position, ModuleVersionBlock::kVersionBytes));
    return block;
}

std::optional<ModuleVersionBlock> ReadModuleVersionBlock(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0 || file.size() > kMaxModuleBytes)
        return std::nullopt;
    const QByteArray contents = file.readAll();
    return ParseModuleVersionBlock(contents);
}

bool CollectModuleVersionTexts(const QString& wildcardPath, QStringList& texts, bool withName)
{
    const QFileInfoList files = MatchingFiles(wildcardPath);
    if (files.isEmpty())
        return false;
    for (const QFileInfo& file : files) {
        const auto block = ReadModuleVersionBlock(file.filePath());
        if (!block)
            continue;
        const QString text =
            withName ? QString("%1(%2)\t%3").arg(block->name, file.fileName(), block->version) : block->version;
        texts << FromGbk(ToGbk(text, kMaxTextBytes));
    }
    return true;
}

bool CollectModuleVersions(const QString& wildcardPath, std::vector<ModuleVersionEntry>& entries)
{
    const QFileInfoList files = MatchingFiles(wildcardPath);
    if (files.isEmpty())
        return false;
    for (const QFileInfo& file : files)
        if (const auto block = ReadModuleVersionBlock(file.filePath()))
            entries.push_back({file.fileName(), block->version});
    return true;
}

} // namespace kav
