#pragma once

#include "foundation/export.h"

#include "foundation/markets/stock_code.h"
#include "foundation/system/run_log.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <array>
#include <compare>
#include <map>
#include <mutex>
#include <optional>

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

/// A stock's code text as the side tables keep it: its characters, at most a code's six, padded with zeros. It
/// orders as the text does, and a stored code of single-byte characters, as nearly all are, gives its key without
/// making the text (the tables hold every stock of the markets, and are asked for every row of a report).
class CodeKey {
public:
    static constexpr int kMaxLength = StockCode::kCodeLength;

    CodeKey() = default;
    /// Nothing for a text longer than a code.
    static std::optional<CodeKey> FromText(QStringView text);
    /// The key of a GBK field's trimmed text, up to its first zero byte; nothing when that is longer than a code.
    static std::optional<CodeKey> FromField(QByteArrayView field);
    /// The key of the code's trimmed text (`GetTrimmedCode`).
    static CodeKey FromCode(const StockCode& code);

    QStringView Text() const;
    /// Writes the text as a zero-filled GBK field that it may fill to the last byte (`ByteWriter::FullText`).
    void WriteField(ByteWriter& out, qsizetype fieldSize) const;
    bool IsEmpty() const { return m_units[0] == 0; }

    friend bool operator==(const CodeKey&, const CodeKey&) = default;
    friend auto operator<=>(const CodeKey&, const CodeKey&) = default;

private:
    std::array<char16_t, kMaxLength> m_units{};
};

/// Values by code text that live in one file of the settings folder: what finance and ex-rights data share.
template <typename Value>
class SideTable {
public:
    using Map = std::map<CodeKey, Value>;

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

    std::optional<Value> Get(const CodeKey& code) const
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_map.find(code);
        return found == m_map.end() ? std::nullopt : std::optional(found->second);
    }

    void Set(const CodeKey& code, Value value)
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
