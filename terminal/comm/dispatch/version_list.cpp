/*
 * Builds the version list of the program's files and saves answers as files. The list comes from a
 * scan function that the program installs; each folder's findings are joined, sorted into programs
 * and libraries, and written as ini sections in GBK. Without a scan function the list holds only
 * its leading comments.
 */
#include "comm/dispatch/version_list.h"

#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/paths.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace kav {
namespace {

ProgramVersionScan& Scan()
{
    // Created at first use, so the function can be installed at any time, even during static
    // initialization.
    static ProgramVersionScan scan;
    return scan;
}

constexpr char kCommentBlock[] = ";说明\r\n"
                                 ";按Ctrl+Shift+Alt+F11快键产生此版本信息文件\r\n"
                                 ";如使用HTTP升级方式，那么请正确设置其URL路径\r\n"
                                 ";如果全用TCP方式下载，那么可直接将此文件内容使用到升级配置中\r\n";

bool IsLibrary(const QString& name)
{
    // The last test catches versioned names such as "libx.so.1".
    return name.endsWith(".dll", Qt::CaseInsensitive) || name.endsWith(".so", Qt::CaseInsensitive) ||
           name.contains(".so.", Qt::CaseInsensitive);
}

} // namespace

ProgramVersionScan SetProgramVersionScan(ProgramVersionScan scan)
{
    return std::exchange(Scan(), std::move(scan));
}

QStringList ProgramFileFolders()
{
    return {ExecutableFolder(), ExecutableFolder() + "../lib/"};
}

QString WriteProgramVersionList(const QStringList& programFolders)
{
    std::vector<ProgramFileVersion> files;
    for (const QString& folder : programFolders) {
        std::vector<ProgramFileVersion> found;
        if (Scan())
            Scan()(folder + "*", found);
        std::ranges::move(found, std::back_inserter(files));
    }
    // Programs first, then libraries, each group in the order of the folder.
    std::ranges::stable_partition(files, [](const ProgramFileVersion& file) { return !IsLibrary(file.fileName); });

    const QString url = GetProfileString(kUpdateSection, kVersionListUrlKey, kDefaultVersionListUrl);
    // A list address ending in "/exe/HqVersion.DAT" leaves everything through "/exe/". Without any
    // slash, `lastIndexOf` gives -1 and the base is empty.
    const QString httpBase = url.left(url.lastIndexOf('/') + 1);
    QString text = QString::fromUtf8(kCommentBlock);
    for (const ProgramFileVersion& file : files) {
        // One `arg` call with all the texts replaces in a single pass, so a "%2" inside a file
        // name is not expanded.
        text += QString("[%1]\r\nversion=%2\r\nHTTP=%3%1\r\nTCP=%1\r\n").arg(file.fileName, file.version, httpBase);
    }
    const QString path = GetDataPath(DataPathKind::Setting) + kVersionListFile;
    return SaveFile(path, ToGbk(text)).Ok() ? path : QString();
}

QString SaveAnswerToFile(QByteArrayView data, const QString& path)
{
    if (data.isEmpty())
        return {};
    const QString target = path.isEmpty() ? GetDataPath(DataPathKind::Setting) + "temp.txt" : path;
    return SaveFile(target, data).Ok() ? target : QString();
}

} // namespace kav
