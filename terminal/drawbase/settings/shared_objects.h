#pragma once

#include "drawbase/export.h"

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

class DayDataReader;

/// The program's reader of the local day files, made on the first call: it reads the files of the data folders as
/// the store names them. Null when it cannot be made.
DayDataReader* GetDataFileReader();

/// Takes down the code table at the end: every market table with its records, the local data reader, the Hong Kong
/// static data and the broker table.
void ReleaseCodeTables();

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
