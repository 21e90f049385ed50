/*
 * Picks the versions newer than the installed one out of the downloaded list, and lays out the
 * update notice for display. The functions share no state, and the list keeps its order.
 */
#include "updater/version_list.h"

#include "platform/ini_document.h"

#include <QRegularExpression>
#include <QVersionNumber>

namespace kav {

namespace {

constexpr int kLongestInstalledVersion = 12;

} // namespace

bool CompareVersions(const QString& server, const QString& installed)
{
    // Nine digits fit an int, so no part can overflow when it is parsed.
    static const QRegularExpression kForm(R"(\A\d{1,9}(\.\d{1,9})+\z)");
    const QVersionNumber offered = QVersionNumber::fromString(server);
    const QVersionNumber present = QVersionNumber::fromString(installed);
    // Normalizing drops trailing zeros: 1.2.0 is not newer than 1.2, while 1.10 is newer than 1.9.
    return kForm.match(server).hasMatch() && present.segmentCount() > 1 &&
           offered.segmentCount() >= present.segmentCount() && offered.normalized() > present.normalized();
}

QStringList BuildNewVersionList(const IniDocument& list, const QString& installed)
{
    const std::vector<IniDocument::Entry> lines = list.Entries("VersionList");
    QStringList versions;
    // Adding 1 to the index avoids size() - 1, which would wrap around for an empty list.
    for (std::size_t at = 0; at + 1 < lines.size() && installed.size() <= kLongestInstalledVersion; ++at) {
        if (CompareVersions(lines[at].value, installed))
            versions << lines[at].value;
    }
    return versions;
}

QString FormatNotice(const QString& notice)
{
    if (notice.isEmpty())
        return "欢迎使用Kavlo在线升级!";
    QStringList pieces = notice.split(';');
    // "a;b;" leaves an empty last piece, and "a;b" keeps "b" without a semicolon.
    const QString last = pieces.takeLast();
    pieces.removeAll(QString());
    QString text = "更新说明:\r\n";
    for (const QString& piece : pieces)
        text += piece + ";\r\n";
    return text + last;
}

} // namespace kav
