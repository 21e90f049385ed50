/*
 * Saves attachment data to a temporary file and opens it, and fetches texts from the web. Both
 * functions report failure as an empty string. SaveTempFileAndOpen() returns its result;
 * DownloadUrlText() gives it to `done`, within the call itself for an address that it turns down,
 * otherwise from the callback of HttpGet().
 */
#include "infoview/info/info_tools.h"

#include "foundation/system/damaged_files.h"
#include "infoview/html/page_command.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/http.h"

#include <QDesktopServices>
#include <QDir>
#include <QTemporaryFile>
#include <QUrl>

namespace kav {
namespace {

std::function<void(const QString&)>& AttachmentOpener()
{
    static std::function<void(const QString&)> opener;
    return opener;
}

} // namespace

void SetAttachmentOpener(std::function<void(const QString& path)> opener)
{
    AttachmentOpener() = std::move(opener);
}

QString SaveTempFileAndOpen(QByteArrayView data, const QString& extension)
{
    QString suffix = extension;
    // Without separators the extension stays part of the file name: "pdf" and ".pdf" both give
    // ".pdf", and "a/b" gives ".ab".
    suffix.remove('/').remove('\\');
    if (!suffix.isEmpty() && !suffix.startsWith('.'))
        suffix.prepend('.');
    QTemporaryFile file(QDir::tempPath() + "/attachXXXXXX" + suffix);
    // The file has to outlast this object, as another program reads it later; the failure path
    // therefore removes it explicitly.
    file.setAutoRemove(false);
    if (!file.open() || file.write(data.data(), data.size()) != data.size()) {
        file.remove();
        return {};
    }
    // Closed first, so that all the data is written out before the other program reads it.
    file.close();
    // Opening the file is the point: it is the user's attachment, with the desktop's program for its kind.
    if (AttachmentOpener())
        AttachmentOpener()(file.fileName());
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(file.fileName()));
    return file.fileName();
}

void DownloadUrlText(const QString& address, const QString& targetPath, QObject* receiver,
                     std::function<void(const QString& text)> done)
{
    QString text = address.trimmed();
    if (text.startsWith("URL:", Qt::CaseInsensitive))
        text = text.mid(5);
    const QUrl url(text);
    if (!IsWebAddress(url)) {
        done({});
        return;
    }
    HttpGet(url, receiver, [targetPath, done = std::move(done)](Result<QByteArray> content) {
        if (!content) {
            done({});
            return;
        }
        // The text that came is shown all the same; only its copy is missing.
        if (const Status saved = targetPath.isEmpty() ? Status() : SaveFile(targetPath, *content); !saved)
            ReportUnsavedFile(targetPath, saved.Reason());
        done(content->startsWith("\xEF\xBB\xBF") ? QString::fromUtf8(content->mid(3)) : FromGbk(*content));
    });
}

} // namespace kav
