#pragma once

#include "platform/export.h"

#include <QByteArray>
#include <QStringList>

#include <optional>
#include <vector>

KAV_PLATFORM_BEGIN_EXPORTS
namespace kav {

/// The content of a GBK ini file. Names are compared without case, the first of two equal names counts, and every
/// line that is not changed is written back byte for byte.
///
/// A line is a comment only if it starts with ';'. A key ends at the first '='; the rest, trimmed, is its value.
class IniDocument {
public:
    struct Entry {
        QString key;
        QString value;
        bool operator==(const Entry&) const = default;
    };

    static IniDocument Parse(QByteArrayView bytes);
    QByteArray ToBytes() const;

    /// Nothing for a missing key; an empty value is a value.
    std::optional<QString> Value(const QString& section, const QString& key) const;
    /// The fallback stands in for a missing key only.
    QString String(const QString& section, const QString& key, const QString& fallback = {}) const;
    /// The fallback stands in for a missing or empty value. Reads decimal, or hexadecimal behind "0x"; a value above
    /// the signed range keeps its 32 bits.
    int Int(const QString& section, const QString& key, int fallback = 0) const;

    bool HasSection(const QString& section) const { return Find(section) != nullptr; }
    /// These list in file order.
    QStringList Sections() const;
    QStringList Keys(const QString& section) const;
    std::vector<Entry> Entries(const QString& section) const;
    /// Every line below the section's header as it stands, with or without '='.
    QStringList Lines(const QString& section) const;

    /// A new key goes behind the last one of its section. Refuses what would not read back the same: a line break
    /// anywhere, an empty name, a key with '=' or one that starts with ';' or '['.
    bool Set(const QString& section, const QString& key, const QString& value);
    bool SetInt(const QString& section, const QString& key, qint64 value);
    void RemoveKey(const QString& section, const QString& key);
    void RemoveSection(const QString& section);
    /// Removes the keys; the section keeps its place in the file.
    void ClearSection(const QString& section);

    /// Whether a line holds bytes that no settings text has: control characters, or bytes that form no character.
    bool HasDamagedLines() const;
    /// Removes such lines; a section whose header is such a line goes with all its keys.
    void DropDamagedLines();

private:
    struct Line {
        QByteArray raw; ///< with its line end
        Entry entry;    ///< no key for headers, comments and other text
    };
    struct Section {
        QString name;
        std::vector<Line> lines; ///< the header first
    };

    const Section* Find(const QString& section) const;
    Section* Find(const QString& section);

    QByteArray m_preamble;
    QByteArray m_lineEnd = "\r\n";
    std::vector<Section> m_sections;
};

} // namespace kav
KAV_PLATFORM_END_EXPORTS
