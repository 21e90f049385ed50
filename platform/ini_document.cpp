/*
 * Cuts GBK ini bytes into a preamble and sections of lines, each line holding its raw bytes next
 * to the key and value read from them. Look-ups use the parsed half and ToBytes joins the raw
 * half, so a change must update both, as Set does. A section's first line is its header, which has
 * an empty key; the key searches, Lines and the insertion in Set count on that. Find leads to the
 * first section of a name, so reads and changes of keys pass over later namesakes.
 */
#include "platform/ini_document.h"

#include "platform/gbk.h"
#include "platform/numbers.h"

#include <algorithm>

namespace kav {
namespace {

bool SameName(QStringView left, QStringView right)
{
    return left.size() == right.size() && left.compare(right, Qt::CaseInsensitive) == 0;
}

/// Not `trimmed`, which would also take the full-width blanks that pad Chinese titles.
QString Trim(QStringView text)
{
    // Everything up to U+0020 goes, control characters included, which also takes the line end off
    // a raw line.
    while (!text.isEmpty() && text.front() <= u' ')
        text = text.sliced(1);
    while (!text.isEmpty() && text.back() <= u' ')
        text.chop(1);
    return text.toString();
}

bool IsQuoted(const QString& text)
{
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    return text.size() >= 2 && text.startsWith('"') && text.endsWith('"');
}

IniDocument::Entry ParseEntry(const QString& line)
{
    const qsizetype equals = line.indexOf('=');
    if (equals < 0 || line.startsWith(';'))
        return {};
    const QString value = Trim(QStringView(line).sliced(equals + 1));
    // Only one pair of quotes comes off, after trimming: the blanks in `a = " x "` survive within
    // the value.
    return {Trim(QStringView(line).first(equals)), IsQuoted(value) ? value.sliced(1, value.size() - 2) : value};
}

/// Quotes protect what the reader would otherwise strip.
QString StoredValue(const QString& value)
{
    // A value that has quotes of its own gets a second pair, because ParseEntry takes one off
    // again.
    return IsQuoted(value) || Trim(value) != value ? '"' + value + '"' : value;
}

bool IsOneLine(const QString& text)
{
    return !text.contains('\n') && !text.contains('\r');
}

auto HasKey(const QString& key)
{
    // An empty name must match nothing: headers and comments have empty keys, and RemoveKey would
    // erase them.
    return [name = Trim(key)](const auto& line) { return !name.isEmpty() && SameName(line.entry.key, name); };
}

bool IsDamagedLine(QByteArrayView raw)
{
    constexpr uchar kDelete = 0x7F;
    const bool control = std::ranges::any_of(raw, [](char c) {
        const auto byte = uchar(c);
        return (byte < u' ' && byte != '\t' && byte != '\r' && byte != '\n') || byte == kDelete;
    });
    // Testing single bytes for control codes cannot hit half a character, as the second byte of a
    // GBK pair is at least 0x40 and not 0x7F.
    return control || FromGbk(raw).contains(QChar::ReplacementCharacter);
}

/// The lines of a text, each with its line end.
std::vector<QByteArrayView> SplitLines(QByteArrayView bytes)
{
    // The views point into `bytes`, which must outlive them unchanged. "a\nb" gives "a\n" and "b".
    std::vector<QByteArrayView> lines;
    while (!bytes.isEmpty()) {
        const qsizetype lineFeed = bytes.indexOf('\n');
        lines.push_back(bytes.first(lineFeed < 0 ? bytes.size() : lineFeed + 1));
        bytes = bytes.sliced(lines.back().size());
    }
    return lines;
}

} // namespace

bool IniDocument::HasDamagedLines() const
{
    return std::ranges::any_of(SplitLines(m_preamble), IsDamagedLine) ||
           std::ranges::any_of(m_sections, [](const Section& section) {
               return std::ranges::any_of(section.lines, [](const Line& line) { return IsDamagedLine(line.raw); });
           });
}

void IniDocument::DropDamagedLines()
{
    // Collected apart, since the loop's views point into m_preamble.
    QByteArray preamble;
    for (QByteArrayView line : SplitLines(m_preamble)) {
        if (!IsDamagedLine(line))
            preamble += line;
    }
    m_preamble = preamble;
    // Sections with a damaged header go first, so that the pass over the lines below never takes a
    // header away and leaves a key line in its place.
    std::erase_if(m_sections, [](const Section& section) { return IsDamagedLine(section.lines.front().raw); });
    for (Section& section : m_sections)
        std::erase_if(section.lines, [](const Line& line) { return IsDamagedLine(line.raw); });
}

IniDocument IniDocument::Parse(QByteArrayView bytes)
{
    IniDocument document;
    // Text without any line feed keeps the CR LF default.
    if (bytes.contains('\n') && !bytes.contains('\r'))
        document.m_lineEnd = "\n";
    while (!bytes.isEmpty()) {
        const qsizetype lineFeed = bytes.indexOf('\n');
        const QByteArray raw = bytes.first(lineFeed < 0 ? bytes.size() : lineFeed + 1).toByteArray();
        bytes = bytes.sliced(raw.size());

        // The untrimmed bytes stay in `raw`; the decoded text serves only to classify the line and
        // read its entry.
        const QString text = Trim(FromGbk(raw));
        // The last ']' closes the name, so "[a]b]" is named "a]b". Without one, `left(-1)` returns
        // the whole text and "[abc" is named "abc".
        if (text.startsWith('['))
            document.m_sections.push_back({Trim(text.left(text.lastIndexOf(']')).sliced(1)), {{raw, {}}}});
        else if (document.m_sections.empty())
            document.m_preamble += raw;
        else
            document.m_sections.back().lines.push_back({raw, ParseEntry(text)});
    }
    return document;
}

QByteArray IniDocument::ToBytes() const
{
    QByteArray bytes = m_preamble;
    for (const Section& section : m_sections) {
        for (const Line& line : section.lines) {
            // A file's last line may lack its line end. Once Set puts a line behind it, the two
            // would run together without this.
            if (!bytes.isEmpty() && !bytes.endsWith('\n'))
                bytes += m_lineEnd;
            bytes += line.raw;
        }
    }
    return bytes;
}

std::optional<QString> IniDocument::Value(const QString& section, const QString& key) const
{
    const Section* found = Find(section);
    if (!found)
        return std::nullopt;
    const auto line = std::ranges::find_if(found->lines, HasKey(key));
    return line == found->lines.end() ? std::nullopt : std::optional(line->entry.value);
}

QString IniDocument::String(const QString& section, const QString& key, const QString& fallback) const
{
    return Value(section, key).value_or(fallback);
}

int IniDocument::Int(const QString& section, const QString& key, int fallback) const
{
    // A missing key reads as empty text here, so one test covers both cases for the fallback.
    const QString text = String(section, key);
    if (text.isEmpty())
        return fallback;
    const bool isHex = text.startsWith("0x", Qt::CaseInsensitive);
    // Text that is no number gives 0, not the fallback. "0xFFFFFFFF" is read as 4294967295 and
    // narrows to -1.
    return static_cast<int>(isHex ? text.toLongLong(nullptr, 16) : LeadingInt64(text));
}

QStringList IniDocument::Sections() const
{
    QStringList names;
    for (const Section& section : m_sections)
        names.append(section.name);
    return names;
}

QStringList IniDocument::Keys(const QString& section) const
{
    QStringList keys;
    for (const Entry& entry : Entries(section))
        keys.append(entry.key);
    return keys;
}

// Repeated keys are all listed, though Value sees just the first of them.
std::vector<IniDocument::Entry> IniDocument::Entries(const QString& section) const
{
    std::vector<Entry> entries;
    if (const Section* found = Find(section)) {
        for (const Line& line : found->lines) {
            if (!line.entry.key.isEmpty())
                entries.push_back(line.entry);
        }
    }
    return entries;
}

QStringList IniDocument::Lines(const QString& section) const
{
    QStringList lines;
    if (const Section* found = Find(section)) {
        for (size_t i = 1; i < found->lines.size(); ++i)
            lines.append(FromGbk(found->lines[i].raw).remove('\r').remove('\n'));
    }
    return lines;
}

bool IniDocument::Set(const QString& section, const QString& key, const QString& value)
{
    const QString sectionName = Trim(section);
    const QString name = Trim(key);
    // Each refused name would be parsed differently on the next load: "a=b" would end at its '=',
    // ";a" would be a comment and "[a" a header.
    if (sectionName.isEmpty() || name.isEmpty() || !IsOneLine(sectionName + name + value) || name.contains('=') ||
        name.startsWith(';') || name.startsWith('['))
        return false;

    Section* target = Find(sectionName);
    if (!target) {
        m_sections.push_back({sectionName, {{'[' + ToGbk(sectionName) + ']' + m_lineEnd, {}}}});
        target = &m_sections.back();
    }
    std::vector<Line>& lines = target->lines;
    auto line = std::ranges::find_if(lines, HasKey(name));
    if (line == lines.end()) {
        // The backward search stops short of the header. `base()` is the place behind the line
        // found: with header, key, comment the new line becomes the third. With no key at all it
        // is the place right behind the header.
        const auto lastKey =
            std::find_if(lines.rbegin(), lines.rend() - 1, [](const Line& each) { return !each.entry.key.isEmpty(); });
        line = lines.insert(lastKey.base(), {{}, {name, {}}});
    } else if (line->entry.value == value) {
        // An equal value leaves the raw bytes alone, with their own spacing and quotes.
        return true;
    }
    line->entry.value = value;
    // The key is written as the line already spells it, not in the caller's case.
    line->raw = ToGbk(line->entry.key + '=' + StoredValue(value)) + m_lineEnd;
    return true;
}

bool IniDocument::SetInt(const QString& section, const QString& key, qint64 value)
{
    return Set(section, key, QString::number(value));
}

// Takes every line with the key, since erasing only the first would bring a duplicate's value to
// light.
void IniDocument::RemoveKey(const QString& section, const QString& key)
{
    if (Section* found = Find(section))
        std::erase_if(found->lines, HasKey(key));
}

void IniDocument::RemoveSection(const QString& section)
{
    std::erase_if(m_sections, [name = Trim(section)](const Section& each) { return SameName(each.name, name); });
}

void IniDocument::ClearSection(const QString& section)
{
    // Comments and the header stay because their keys are empty.
    if (Section* found = Find(section))
        std::erase_if(found->lines, [](const Line& line) { return !line.entry.key.isEmpty(); });
}

// The pointer holds only until m_sections changes; Set therefore takes a new one after adding a
// section.
const IniDocument::Section* IniDocument::Find(const QString& section) const
{
    const QString name = Trim(section);
    const auto found = std::ranges::find_if(m_sections, [&](const Section& each) { return SameName(each.name, name); });
    return found == m_sections.end() ? nullptr : &*found;
}

IniDocument::Section* IniDocument::Find(const QString& section)
{
    return const_cast<Section*>(std::as_const(*this).Find(section));
}

} // namespace kav
