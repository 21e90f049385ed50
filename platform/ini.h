#pragma once

#include "platform/export.h"

#include "platform/files.h"
#include "platform/ini_document.h"

#include <functional>
#include <memory>

KAV_PLATFORM_BEGIN_EXPORTS
namespace kav {

/// Called before a change is written over a settings file with lines that no settings text has (`HasDamagedLines`):
/// true when the file has been moved aside, so that the change may be written with its sound lines only. Without a
/// handler, or when it gives false, such a file is not written. Gives the previous handler.
using DamagedIniHandler = std::function<bool(const QString& path)>;
DamagedIniHandler SetDamagedIniHandler(DamagedIniHandler handler);

/// Called when a settings file with such lines has been read, each time its content is read anew, so that the file
/// can be named although nothing may ever be written over it. Gives the previous listener.
using DamagedIniListener = std::function<void(const QString& path)>;
DamagedIniListener SetDamagedIniListener(DamagedIniListener listener);

/// An ini file on disk. Cheap to make and safe on any thread: all objects share one parsed copy of each file, which
/// is read again when another process has changed it.
class IniFile {
public:
    explicit IniFile(const QString& path, SaveOptions options = {});
    /// Of a path that `ResolvePath` has given, which is not looked up again.
    static IniFile OfResolvedPath(const QString& path, SaveOptions options = {});

    const QString& Path() const { return m_path; }
    bool Exists() const { return FileExists(m_path); }

    /// The present content; empty for a missing file. Take this to read many keys.
    std::shared_ptr<const IniDocument> Snapshot() const;

    std::optional<QString> Value(const QString& section, const QString& key) const;
    QString String(const QString& section, const QString& key, const QString& fallback = {}) const;
    int Int(const QString& section, const QString& key, int fallback = 0) const;
    QStringList Sections() const;
    QStringList Keys(const QString& section) const;
    std::vector<IniDocument::Entry> Entries(const QString& section) const;

    /// Any number of changes as one atomic replacement; nothing is written if nothing changed. The file and its folder
    /// are made when missing. A file that exists but cannot be read is left alone.
    Status Edit(const std::function<void(IniDocument&)>& change) const;

    /// One change each; false if it was refused or could not be saved.
    bool Set(const QString& section, const QString& key, const QString& value) const;
    bool SetInt(const QString& section, const QString& key, qint64 value) const;
    bool RemoveKey(const QString& section, const QString& key) const;
    bool RemoveSection(const QString& section) const;

    /// Moves on whenever this process saves an ini file, or reads one that it had not read as it is now, so that what
    /// is worked out from settings can be kept until then.
    static quint64 ChangeCount();

private:
    struct Resolved {};
    IniFile(Resolved, const QString& path, SaveOptions options) : m_path(path), m_options(options) {}

    QString m_path;
    SaveOptions m_options;
};

/// What other systems keep in a registry: "Registry.ini" in the program folder, with key paths such as
/// "Software\Vantrel" as its sections.
IniFile Registry();

} // namespace kav
KAV_PLATFORM_END_EXPORTS
