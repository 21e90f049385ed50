/*
 * Reads and changes ini files through one cache of parsed documents that the whole process shares.
 * An IniFile holds just a path and its save options; its reads take a snapshot from the cache,
 * which compares the file's stamp on disk with the stored one and parses again if they differ.
 * Changes go through one path that copies the document, applies the change, saves the file and
 * drops the cached entry. Two replaceable callbacks deal with files that have damaged lines.
 */
#include "platform/ini.h"

#include "platform/paths.h"

#include <QFile>
#include <QHash>

#include <atomic>
#include <mutex>
#include <sys/stat.h>
#include <utility>

namespace kav {
namespace {

/// Differs after any write to the file, and after its replacement.
struct FileStamp {
    ino_t inode = 0;
    off_t size = 0;
    // These hold the time of the last status change, not of the last modification, so a write is
    // noticed even if a tool sets the modification time back.
    time_t seconds = 0;
    long nanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> StampOf(const QString& path)
{
    struct stat info{};
    if (stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileStamp{info.st_ino, info.st_size, info.st_ctim.tv_sec, info.st_ctim.tv_nsec};
}

using SharedDocument = std::shared_ptr<const IniDocument>;

std::mutex& HandlerMutex()
{
    static std::mutex mutex;
    return mutex;
}

DamagedIniHandler& HandlerSlot()
{
    static DamagedIniHandler handler;
    return handler;
}

DamagedIniHandler Handler()
{
    // The copy lets the caller run the handler without this lock, so a handler may itself call
    // SetDamagedIniHandler.
    const std::scoped_lock lock(HandlerMutex());
    return HandlerSlot();
}

DamagedIniListener& ListenerSlot()
{
    static DamagedIniListener listener;
    return listener;
}

DamagedIniListener Listener()
{
    const std::scoped_lock lock(HandlerMutex());
    return ListenerSlot();
}

class IniCache {
public:
    static IniCache& Instance()
    {
        // Never destroyed: other static objects save their settings while the process exits.
        static auto* cache = new IniCache;
        return *cache;
    }

    Result<SharedDocument> Load(const QString& path)
    {
        // The stamp is taken before the content. If the file changes in between, new content is
        // kept under an old stamp and merely read once more; the other order could hide the
        // change.
        const std::optional<FileStamp> stamp = StampOf(path);
        if (!stamp)
            return std::make_shared<const IniDocument>();
        {
            const std::scoped_lock lock(m_mutex);
            if (const auto cached = m_files.constFind(path); cached != m_files.cend() && cached->stamp == *stamp)
                return cached->document;
        }
        // No lock is held while reading, so a slow file does not hold up others. Two threads may
        // parse the same file, and the later insert stays.
        const Result<QByteArray> bytes = ReadFile(path);
        if (!bytes)
            return Failure{bytes.Reason()};
        const auto document = std::make_shared<const IniDocument>(IniDocument::Parse(*bytes));
        {
            const std::scoped_lock lock(m_mutex);
            m_files.insert(path, {*stamp, document});
            m_changes.fetch_add(1, std::memory_order_release);
        }
        // The listener runs after the insert and outside m_mutex, so it may read this file itself
        // and finds it cached.
        if (document->HasDamagedLines()) {
            if (const DamagedIniListener listener = Listener())
                listener(path);
        }
        return document;
    }

    Status Edit(const QString& path, const std::function<void(IniDocument&)>& change, SaveOptions options)
    {
        // Held from load to save, so that of two threads changing one file neither loses the
        // other's change. A nested edit of the same file would be lost when the outer one saves
        // its earlier copy.
        const std::scoped_lock editing(m_editMutex);
        const Result<SharedDocument> current = Load(path);
        if (!current)
            return Failure{current.Reason()};
        // Snapshots given out share the cached document, so the change is made on a copy.
        IniDocument document = **current;
        change(document);
        const QByteArray bytes = document.ToBytes();
        // Checked before the damage, so that an edit without effect never has a file moved aside.
        if (bytes == (*current)->ToBytes())
            return {};
        if ((*current)->HasDamagedLines()) {
            // The damaged bytes are kept beside the file, not written over, and the change goes in without them.
            const DamagedIniHandler handler = Handler();
            if (!handler || !handler(path))
                return Failure{"设置文件已损坏，没有写入：" + path};
            document.DropDamagedLines();
            // The text is made again, as `bytes` still holds the damaged lines.
            const Status saved = SaveFile(path, document.ToBytes(), options);
            const std::scoped_lock lock(m_mutex);
            m_files.remove(path);
            return saved;
        }
        const Status saved = SaveFile(path, bytes, options);
        const std::scoped_lock lock(m_mutex);
        // Dropped even if the save failed, so that the next Load reads what is really on disk.
        m_files.remove(path);
        m_changes.fetch_add(1, std::memory_order_release);
        return saved;
    }

    // To be compared for a difference only: a save moves it from 5 to 6, and the next read of that
    // file to 7.
    quint64 Changes() const { return m_changes.load(std::memory_order_acquire); }

private:
    struct CachedFile {
        FileStamp stamp;
        SharedDocument document;
    };

    // Recursive, so that a change or a handler may edit another ini file on the same thread. It is
    // taken before m_mutex, which is never held during file access or a callback.
    std::recursive_mutex m_editMutex;
    std::mutex m_mutex;
    QHash<QString, CachedFile> m_files;
    std::atomic<quint64> m_changes{0};
};

} // namespace

DamagedIniHandler SetDamagedIniHandler(DamagedIniHandler handler)
{
    // An empty function removes the handler, after which Edit refuses to write damaged files.
    const std::scoped_lock lock(HandlerMutex());
    return std::exchange(HandlerSlot(), std::move(handler));
}

DamagedIniListener SetDamagedIniListener(DamagedIniListener listener)
{
    const std::scoped_lock lock(HandlerMutex());
    return std::exchange(ListenerSlot(), std::move(listener));
}

IniFile::IniFile(const QString& path, SaveOptions options) : m_path(ResolvePath(path)), m_options(options) {}

IniFile IniFile::OfResolvedPath(const QString& path, SaveOptions options)
{
    // The path is the cache key, so one that ResolvePath would spell differently gets a second
    // entry for the same file.
    return IniFile(Resolved{}, path, options);
}

std::shared_ptr<const IniDocument> IniFile::Snapshot() const
{
    const Result<SharedDocument> document = IniCache::Instance().Load(m_path);
    // An unreadable file looks empty here, whereas Edit returns the failure and so does not write
    // over it.
    return document ? *document : std::make_shared<const IniDocument>();
}

std::optional<QString> IniFile::Value(const QString& section, const QString& key) const
{
    // Each such call looks at the file again, so two in a row may see different contents; one
    // Snapshot does not change.
    return Snapshot()->Value(section, key);
}

QString IniFile::String(const QString& section, const QString& key, const QString& fallback) const
{
    return Snapshot()->String(section, key, fallback);
}

int IniFile::Int(const QString& section, const QString& key, int fallback) const
{
    return Snapshot()->Int(section, key, fallback);
}

QStringList IniFile::Sections() const
{
    return Snapshot()->Sections();
}

QStringList IniFile::Keys(const QString& section) const
{
    return Snapshot()->Keys(section);
}

std::vector<IniDocument::Entry> IniFile::Entries(const QString& section) const
{
    return Snapshot()->Entries(section);
}

quint64 IniFile::ChangeCount()
{
    return IniCache::Instance().Changes();
}

Status IniFile::Edit(const std::function<void(IniDocument&)>& change) const
{
    return IniCache::Instance().Edit(m_path, change, m_options);
}

bool IniFile::Set(const QString& section, const QString& key, const QString& value) const
{
    bool accepted = false;
    // Edit must stand on the left, as it sets `accepted`. A refused value leaves the text as it
    // was, which Edit reports as success, so its status alone is not enough.
    return Edit([&](IniDocument& document) { accepted = document.Set(section, key, value); }) && accepted;
}

bool IniFile::SetInt(const QString& section, const QString& key, qint64 value) const
{
    return Set(section, key, QString::number(value));
}

bool IniFile::RemoveKey(const QString& section, const QString& key) const
{
    // True also when nothing had to be removed, since an unchanged text counts as success.
    return Edit([&](IniDocument& document) { document.RemoveKey(section, key); }).Ok();
}

bool IniFile::RemoveSection(const QString& section) const
{
    return Edit([&](IniDocument& document) { document.RemoveSection(section); }).Ok();
}

IniFile Registry()
{
    return IniFile(ProgramFolder() + "Registry.ini");
}

} // namespace kav
