/*
 * Walks the disk folders in name order and lets each serial found replace the one before.
 */
#include "platform/machine.h"

#include <QDir>

namespace kav {

QString GetDiskSerialNumber(const QString& blockFolder)
{
    constexpr int kLongestSerial = 20;
    QString serial;
    for (const QFileInfo& disk : QDir(blockFolder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        for (const char* name : {"/serial", "/device/serial"}) {
            QFile file(disk.filePath() + name);
            const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readLine().trimmed() : QByteArray();
            // A file that is missing, unreadable or blank leaves the earlier serial standing;
            // within one disk, "/device/serial" wins over "/serial".
            if (!text.isEmpty())
                serial = QString::fromLatin1(text.left(kLongestSerial));
        }
    }
    return serial;
}

} // namespace kav
