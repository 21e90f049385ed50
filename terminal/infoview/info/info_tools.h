#pragma once

#include "infoview/export.h"

#include "platform/result.h"

#include <QString>

#include <functional>

KAV_INFOVIEW_BEGIN_EXPORTS
class QObject;

namespace kav {

/// Writes the data to a new file of the system's temporary folder ("attach", then the extension) and opens it with the
/// program that the desktop has for it; the path, or empty when it could not be written.
QString SaveTempFileAndOpen(QByteArrayView data, const QString& extension);
/// Lets tests see the files that would be opened; an empty function brings the desktop back.
void SetAttachmentOpener(std::function<void(const QString& path)> opener);

/// Fetches a text from the web without holding up the program: a leading "URL:" and the character after it are
/// dropped; with a target path, the content is also written there. The receiver gets the text, empty on failure.
void DownloadUrlText(const QString& address, const QString& targetPath, QObject* receiver,
                     std::function<void(const QString& text)> done);

} // namespace kav
KAV_INFOVIEW_END_EXPORTS
