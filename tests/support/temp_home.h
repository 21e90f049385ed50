#pragma once

#include "tests/support/printers.h"

#include <QTemporaryDir>

namespace kav {

/// An empty program folder for the life of the object. Call `InstallDefaultFiles` for the shipped settings.
class TempHome {
public:
    TempHome();
    ~TempHome();
    Q_DISABLE_COPY_MOVE(TempHome)

    QString Path(const QString& relativePath = {}) const;

    /// Both make missing folders and give the full path. Text is written as GBK.
    QString Write(const QString& relativePath, QByteArrayView content) const;
    QString WriteText(const QString& relativePath, const QString& text) const;

    /// Empty for a missing file.
    QByteArray Read(const QString& relativePath) const;
    QString ReadText(const QString& relativePath) const;

private:
    QTemporaryDir m_folder;
    QString m_previous;
};

} // namespace kav
