#pragma once

#include "foundation/export.h"

#include "foundation/markets/stock_code.h"
#include "foundation/system/run_log.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <algorithm>
#include <array>
#include <compare>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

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

/// Values by code text that live in one file of the settings folder: what finance and ex-rights data share. They are
/// kept in one array in the order of their codes, a stock's value beside its key: a table of every stock of the
/// markets is read at each start, and a tree made a node for each of them.
template <typename Value>
class SideTable {
public:
    using Entry = std::pair<CodeKey, Value>;
    /// In the order of their codes, each code once.
    using Entries = std::vector<Entry>;

    SideTable(QString (*path)(), Entries (*parse)(QByteArrayView), QByteArray (*encode)(const Entries&))
        : m_path(path), m_parse(parse), m_encode(encode)
    {}

    /// Puts entries listed in any order into the order of their codes; of a code listed more than once, the first
    /// entry stays. A file written by the table is in order already, and is taken as it is.
    static Entries Ordered(Entries entries)
    {
        if (!std::ranges::is_sorted(entries, std::less{}, &Entry::first))
            std::ranges::stable_sort(entries, std::less{}, &Entry::first);
        const auto repeated = std::ranges::unique(entries, std::equal_to{}, &Entry::first);
        entries.erase(repeated.begin(), repeated.end());
        return entries;
    }

    int Load(const QString& path)
    {
        if (!path.isEmpty() && ResolvePath(path).compare(m_path(), Qt::CaseInsensitive) == 0) {
            Save();
            return 0;
        }
        // The table's own file, which its saves replace whole, is read where it lies in its mapping; another one is
        // read into memory, since its owner may write it while it is read.
        const QByteArray other = path.isEmpty() ? QByteArray() : ReadFile(path).ValueOr({});
        const std::optional<MappedFile> own =
            path.isEmpty() ? std::optional<MappedFile>(std::in_place, m_path()) : std::nullopt;
        const QByteArrayView content = own ? own->Bytes() : QByteArrayView(other);
        Entries parsed = m_parse(content);
        if (parsed.empty() || (!path.isEmpty() && !Write(content)))
            return 0;
        const std::lock_guard lock(m_mutex);
        m_entries = std::move(parsed);
        return static_cast<int>(m_entries.size());
    }

    bool Save() const
    {
        const std::lock_guard lock(m_mutex);
        return !m_entries.empty() && Write(m_encode(m_entries));
    }

    void Clear()
    {
        const std::lock_guard lock(m_mutex);
        m_entries.clear();
    }

    std::optional<Value> Get(const CodeKey& code) const
    {
        const std::lock_guard lock(m_mutex);
        const auto found = std::ranges::lower_bound(m_entries, code, std::less{}, &Entry::first);
        return found == m_entries.end() || found->first != code ? std::nullopt : std::optional(found->second);
    }

    void Set(const CodeKey& code, Value value)
    {
        const std::lock_guard lock(m_mutex);
        const auto at = std::ranges::lower_bound(m_entries, code, std::less{}, &Entry::first);
        if (at != m_entries.end() && at->first == code)
            at->second = std::move(value);
        else
            m_entries.emplace(at, code, std::move(value));
    }

    /// As `Set` for each entry in turn, so that of a code listed more than once the last entry stays; the codes
    /// that are new to the table are put in their places together, not each by moving those after it.
    void SetAll(Entries entries)
    {
        std::ranges::stable_sort(entries, std::less{}, &Entry::first);
        const std::lock_guard lock(m_mutex);
        Entries added;
        for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
            if (entry + 1 != entries.end() && entry[1].first == entry->first)
                continue;
            const auto at = std::ranges::lower_bound(m_entries, entry->first, std::less{}, &Entry::first);
            if (at != m_entries.end() && at->first == entry->first)
                at->second = std::move(entry->second);
            else
                added.push_back(std::move(*entry));
        }
        if (added.empty())
            return;
        const auto listed = std::ssize(m_entries);
        std::ranges::move(added, std::back_inserter(m_entries));
        std::ranges::inplace_merge(m_entries, m_entries.begin() + listed, std::less{}, &Entry::first);
    }

    /// Makes the entries, listed in any order, the table; of a code listed more than once, the first stays.
    void Replace(Entries entries)
    {
        Entries ordered = Ordered(std::move(entries));
        const std::lock_guard lock(m_mutex);
        m_entries = std::move(ordered);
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
    Entries (*m_parse)(QByteArrayView);
    QByteArray (*m_encode)(const Entries&);
    mutable std::mutex m_mutex;
    Entries m_entries;
};

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
