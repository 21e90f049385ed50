/*
 * Maps the names waiting in SelfTemp to their places in the installation and replaces the targets
 * whose signature holds. Names that map to no path are skipped and stay in the folder; the others
 * are removed along with their signature, installed or not. InstallSelfTempFiles does not look for
 * a running program, so WaitForProcessEnd comes first.
 */
#include "installer/self_install.h"

#include "platform/files.h"
#include "platform/paths.h"
#include "updater/install/installation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <csignal>

namespace kav {
namespace {

QString ExtensionAfterFirstDot(const QString& name)
{
    // "Compile.dll.sig" gives "dll.sig", so signature files match neither kind and are passed
    // over.
    const qsizetype dot = name.indexOf('.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

} // namespace

QString InstalledProgramPath(const QString& programs, const QString& name)
{
    const QString extension = ExtensionAfterFirstDot(name);
    const QString base = name.section('.', 0, 0);
    if (!IsSafeName(name) || base.isEmpty())
        return {};
    if (extension.compare("exe", Qt::CaseInsensitive) == 0)
        return programs + base;
    if (extension.compare("dll", Qt::CaseInsensitive) != 0)
        return {};
    const QString module = "lib" + base + ".so";
    const QString beside = programs + module;
    const QString libraries = QDir::cleanPath(programs + "../lib") + '/' + module;
    // The path in ../lib is taken only when the module exists there and not beside the programs; a
    // new module goes beside them.
    return !FileExists(beside) && FileExists(libraries) ? libraries : beside;
}

SelfInstallReport InstallSelfTempFiles(const SelfInstallFolders& folders)
{
    SelfInstallReport report;
    for (const QString& name : ListFiles(folders.selfTemp)) {
        const QString target = InstalledProgramPath(folders.programs, name);
        if (target.isEmpty())
            continue;
        const QString source = folders.selfTemp + name;
        const QString signature = source + ".sig";
        const Result<QByteArray> content = ReadFile(source);
        const QFile::Permissions permissions =
            FileExists(target) ? QFile::permissions(target) : QFile::Permissions(0x7755);
        // The order matters: the target is written only after the content was read and the
        // signature verified.
        if (!content || !VerifySignature(source, signature, folders.publicKey) || !SaveFile(target, *content) ||
            !QFile::setPermissions(target, permissions)) {
            report.refused += name;
        } else {
            report.installed += name;
        }
        RemoveFile(source);
        RemoveFile(signature);
    }
    return report;
}

bool WaitForProcessEnd(qint64 pid, int seconds)
{
    for (int tenth = 0; tenth < seconds * 10; ++tenth) {
        // Signal 0 delivers nothing and only tests for the process; an error other than ESRCH,
        // such as EPERM, counts as still running.
        if (pid <= 0 || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH))
            return true;
        QThread::msleep(100);
    }
    return false;
}

} // namespace kav
