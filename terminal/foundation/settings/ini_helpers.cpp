#include "foundation/settings/ini_helpers.h"

#include "foundation/records/no_data.h"
#include "foundation/system/damaged_files.h"
#include "platform/gbk.h"
#include "platform/ini.h"

namespace kav {

namespace {

constexpr int kPathValueSize = 16;
constexpr char kPathValueKey[] = "1";

template <typename Byte>
QString EncodePairs(QByteArrayView bytes)
{
    QString text;
    for (const char c : bytes) {
        const int value = static_cast<Byte>(c);
        text.append(QChar('A' + value % 16)).append(QChar('A' + value / 16));
    }
    return text;
}

/// One round of the password form: each byte is chained to the one before, and the first is only a seed.
QByteArray Unchain(const QString& text)
{
    QByteArray bytes = DecodeProfileString(text);
    for (qsizetype i = 1; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ bytes[i - 1]);
    return bytes.mid(1);
}

} // namespace

QString ReadIniString(const QString& section, const QString& key, const QString& path, const QString& fallback)
{
    const QString value = IniFile(path).String(section, key);
    return value.isEmpty() ? fallback : value;
}

std::optional<int> ReadIniInt(const QString& section, const QString& key, const QString& path)
{
    const int value = IniFile(path).Int(section, key, kNoDataInt);
    return value == kNoDataInt ? std::nullopt : std::optional(value);
}

bool WriteIniString(const QString& section, const QString& key, const QString& value, const QString& path)
{
    return !path.isEmpty() && IniFile(path).Set(section, key, value);
}

bool WriteIniInt(const QString& section, const QString& key, int value, const QString& path)
{
    return WriteIniString(section, key, QString::number(value), path);
}

bool DeleteIniKey(const QString& section, const QString& key, const QString& path)
{
    return IniFile(path).RemoveKey(section, key);
}

bool DeleteIniSection(const QString& section, const QString& path)
{
    return IniFile(path).RemoveSection(section);
}

QStringList ReadIniSectionKeys(const QString& section, const QString& path)
{
    return section.isEmpty() ? ReadIniSectionNames(path) : IniFile(path).Keys(section);
}

QStringList ReadIniSectionValues(const QString& section, const QString& path)
{
    QStringList values;
    for (const IniDocument::Entry& entry : IniFile(path).Entries(section))
        values.append(entry.value);
    return values;
}

QStringList ReadIniSectionNames(const QString& path)
{
    return IniFile(path).Sections();
}

qsizetype ReadIniSectionEntries(const QString& path, const QString& section, QStringList& keys, QStringList* values)
{
    for (const IniDocument::Entry& entry : IniFile(path).Entries(section)) {
        keys.append(entry.key);
        if (values)
            values->append(entry.value);
    }
    return keys.size();
}

QString EncodeProfileString(QByteArrayView bytes)
{
    return EncodePairs<qint8>(bytes);
}

QString EncodeBinaryText(QByteArrayView bytes)
{
    return EncodeProfileString(bytes);
}

QString EncodeProfileBinary(QByteArrayView bytes)
{
    return EncodePairs<quint8>(bytes);
}

QByteArray DecodeProfileString(const QString& text)
{
    // The server entries of the site list are read this way at every connection: the bytes go straight into their
    // buffer, a byte at a time would append each anew.
    QByteArray bytes(text.size() / 2, Qt::Uninitialized);
    char* out = bytes.data();
    for (qsizetype i = 0; i + 1 < text.size() && !text[i].isNull() && !text[i + 1].isNull(); i += 2)
        *out++ = static_cast<char>(text[i].unicode() - 'A' + 16 * (text[i + 1].unicode() - 'A'));
    bytes.truncate(out - bytes.constData());
    return bytes;
}

QString DecodePassword(const QString& text)
{
    return FromGbkField(Unchain(QString::fromLatin1(Unchain(text))));
}

std::optional<QByteArray> ReadEncodedIniString(const QString& section, const QString& key, qsizetype size,
                                               const QString& path)
{
    // Values are read up to 4095 characters, as the records that other programs keep there are.
    constexpr int kMostCharacters = 4095;
    const QString text = ReadIniString(section, key, path).left(kMostCharacters);
    if (text.isEmpty())
        return std::nullopt;
    return DecodeProfileString(text).leftJustified(size, '\0', true);
}

bool WriteEncodedIniString(const QString& section, const QString& key, QByteArrayView bytes, const QString& path)
{
    return WriteIniString(section, key, EncodeProfileString(bytes), path);
}

bool WritePathValue16(QByteArrayView value, const QString& folder, const QString& dataFile, const QString& storeFile)
{
    const QByteArray bytes = value.toByteArray().leftJustified(kPathValueSize, '\0', true);
    return WriteEncodedIniString(folder + dataFile, kPathValueKey, bytes, folder + storeFile);
}

std::optional<QByteArray> ReadPathValue16(const QString& folder, const QString& dataFile, const QString& storeFile)
{
    if (FileExists(folder + dataFile))
        return ReadEncodedIniString(folder + dataFile, kPathValueKey, kPathValueSize, folder + storeFile);
    DeleteIniSection(folder + dataFile, folder + storeFile);
    return std::nullopt;
}

QString ReadHelpText(const QString& path, const QString& key)
{
    const QString unknown = "这是什么?";
    const Result<QByteArray> content = ReadFile(path);
    if (key.isEmpty() || !content)
        return unknown;
    const QString text = FromGbk(*content);
    const qsizetype found = text.indexOf(key);
    if (found < 0) {
        // The key is added for the help's writers to fill in.
        if (const Status saved = SaveFile(path, QByteArray(*content + "\r\n" + ToGbk(key) + "\r\n")); !saved)
            ReportUnsavedFile(path, saved.Reason());
        return unknown;
    }
    QString entry = text.mid(found + key.size()).section(key.front(), 0, 0);
    while (entry.startsWith('\r') || entry.startsWith('\n'))
        entry.remove(0, 1);
    return entry.isEmpty() ? unknown : entry;
}

} // namespace kav
