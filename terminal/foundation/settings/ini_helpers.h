#pragma once

#include "foundation/export.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// One value of an ini file at a time. Names ignore case, a missing file reads as empty, and a write
// keeps every other line. Safe on any thread.

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

/// `fallback` when the value is absent or empty.
QString ReadIniString(const QString& section, const QString& key, const QString& path, const QString& fallback = {});
std::optional<int> ReadIniInt(const QString& section, const QString& key, const QString& path);
/// The writers return whether the file was written.
bool WriteIniString(const QString& section, const QString& key, const QString& value, const QString& path);
bool WriteIniInt(const QString& section, const QString& key, int value, const QString& path);
bool DeleteIniKey(const QString& section, const QString& key, const QString& path);
bool DeleteIniSection(const QString& section, const QString& path);

/// In file order. With an empty section name, the keys are the file's section names.
QStringList ReadIniSectionKeys(const QString& section, const QString& path);
QStringList ReadIniSectionValues(const QString& section, const QString& path);
QStringList ReadIniSectionNames(const QString& path);
/// Appends the section's keys in file order, and with `values` each key's value, to what the lists hold; the number of
/// keys then held. A missing or empty file adds nothing.
qsizetype ReadIniSectionEntries(const QString& path, const QString& section, QStringList& keys,
                                QStringList* values = nullptr);

// ---- Byte records as text, two letters for each byte

/// The signed form: bytes above 0x7F give characters below 'A'.
QString EncodeProfileString(QByteArrayView bytes);
/// The framework's name for the signed form, in which records such as the pushed prompts are kept.
QString EncodeBinaryText(QByteArrayView bytes);
/// The unsigned form: only the letters 'A' to 'P'.
QString EncodeProfileBinary(QByteArrayView bytes);
/// Reads both forms.
QByteArray DecodeProfileString(const QString& text);
/// Reads the twice-chained form of saved passwords.
QString DecodePassword(const QString& text);

/// Exactly `size` bytes, zero-filled behind a short value; nothing when the value is absent.
std::optional<QByteArray> ReadEncodedIniString(const QString& section, const QString& key, qsizetype size,
                                               const QString& path);
bool WriteEncodedIniString(const QString& section, const QString& key, QByteArrayView bytes, const QString& path);

/// Keeps 16 bytes about the data file `folder + dataFile` in the ini file `folder + storeFile`.
bool WritePathValue16(QByteArrayView value, const QString& folder, const QString& dataFile, const QString& storeFile);
/// Reads them back; when the data file is gone, its entry is dropped instead.
std::optional<QByteArray> ReadPathValue16(const QString& folder, const QString& dataFile, const QString& storeFile);

// ---- Help texts

/// The text under `key` ("[dialog-control]") in a help file, else "这是什么?". A key that an existing
/// file lacks is appended to it, for whoever writes the help.
QString ReadHelpText(const QString& path, const QString& key);

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
