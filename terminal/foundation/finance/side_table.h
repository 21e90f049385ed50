#pragma once

#include "foundation/export.h"

#include "foundation/system/run_log.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <map>
#include <mutex>
#include <optional>

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

/// Values by code text that live in one file of the settings folder: what finance and ex-rights data share.
template <typename Value>
class SideTable {
public:
    using Map = std::map<QString, Value>;

    SideTable(QString (*path)(), Map (*parse)(QByteArrayView), QByteArray (*encode)(const Map&))
        : m_path(path), m_parse(parse), m_encode(encode)
    {}

    int Load(const QString& path)
    {
        if (!path.isEmpty() && ResolvePath(path).compare(m_path(), Qt::CaseInsensitive) == 0) {
            Save();
            return 0;
        }
        const QByteArray content = ReadFile(path.isEmpty() ? m_path() : path).ValueOr({});
        Map parsed = m_parse(content);
        if (parsed.empty() || (!path.isEmpty() && !Write(content)))
            return 0;
        const std::lock_guard lock(m_mutex);
        m_map = std::move(parsed);
        return static_cast<int>(m_map.size());
    }

    bool Save() const
    {
        const std::lock_guard lock(m_mutex);
        return !m_map.empty() && Write(m_encode(m_map));
    }

    void Clear()
    {
        const std::lock_guard lock(m_mutex);
        m_map.clear();
    }

    std::optional<Value> Get(const QString& code) const
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_map.find(code);
        return found == m_map.end() ? std::nullopt : std::optional(found->second);
    }

    void Set(const QString& code, Value value)
    {
        const std::lock_guard lock(m_mutex);
        m_map[code] = std::move(value);
    }

private:
    bool Write(QByteArrayView content) const
    {
        // The same table saved again, as at each start, leaves the file and its time alone.
        const Status saved = SaveFile(m_path(), content, {.onlyIfChanged = true});
        if (!saved)
            LogError(log_module::kFoundation, "StockManager", saved.Reason());
        return saved.Ok();
    }

    QString (*m_path)();
    Map (*m_parse)(QByteArrayView);
    QByteArray (*m_encode)(const Map&);
    mutable std::mutex m_mutex;
    Map m_map;
};

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
