#pragma once

#include "foundation/export.h"

#include "foundation/records/stock_record.h"

// Pinyin initials of stock names, from "pyjc.dat" in the settings folder. Safe on any thread.

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

/// Reads the table unless a use has read it already, and returns the file's path. It is also read on first use.
QString LoadPinyinTable();
/// Forgets the table; the next use reads it again.
void ClearPinyinMap();
/// The initials of the name's first four Chinese characters, in up to four spellings.
PinyinField MakePinyinInitials(QStringView name);

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
