#pragma once

#include "foundation/export.h"

#include <QString>

// The application profile: "SollenStar.ini" in the settings folder. Safe on any thread.

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

QString GetAppProfilePath();

/// `fallback` when the key is absent; a stored empty value reads as empty.
QString GetProfileString(const QString& section, const QString& key, const QString& fallback = {});
int GetProfileInt(const QString& section, const QString& key, int fallback = 0);
bool WriteProfileString(const QString& section, const QString& key, const QString& value);
bool WriteProfileInt(const QString& section, const QString& key, int value);
bool DeleteProfileKey(const QString& section, const QString& key);
bool DeleteProfileSection(const QString& section);

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
