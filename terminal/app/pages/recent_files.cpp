#include "app/pages/recent_files.h"

#include "foundation/settings/app_profile.h"

#include <QDir>
#include <QFileInfo>

namespace kav {
namespace {

constexpr char kSection[] = "Recent File List";

QString Key(int index)
{
    return QString("File%1").arg(index + 1);
}

bool SameFile(const QString& first, const QString& second)
{
    return QFileInfo(first).absoluteFilePath() == QFileInfo(second).absoluteFilePath();
}

void Store(const QStringList& files)
{
    for (int i = 0; i < kRecentFileCount; ++i) {
        if (i < files.size())
            WriteProfileString(kSection, Key(i), files[i]);
        else
            DeleteProfileKey(kSection, Key(i));
    }
}

} // namespace

QStringList RecentPageFiles()
{
    QStringList files;
    for (int i = 0; i < kRecentFileCount; ++i) {
        if (const QString file = GetProfileString(kSection, Key(i)); !file.isEmpty())
            files += file;
    }
    return files;
}

void AddRecentPageFile(const QString& path)
{
    const QString file = QFileInfo(path).absoluteFilePath();
    QStringList files = RecentPageFiles();
    files.removeIf([&](const QString& listed) { return SameFile(listed, file); });
    files.prepend(file);
    Store(files.mid(0, kRecentFileCount));
}

void RemoveRecentPageFile(const QString& path)
{
    QStringList files = RecentPageFiles();
    files.removeIf([&](const QString& listed) { return SameFile(listed, path); });
    Store(files);
}

QString RecentFileMenuText(int index, const QString& path)
{
    constexpr int kLongest = 48;
    QString shown = QDir::toNativeSeparators(path);
    if (shown.size() > kLongest) {
        const QString name = QFileInfo(path).fileName();
        const qsizetype head = std::max<qsizetype>(3, kLongest - name.size() - 4);
        shown = shown.left(head) + "..." + QDir::separator() + name;
    }
    return QString("&%1 %2").arg(index + 1).arg(shown.replace('&', "&&"));
}

} // namespace kav
