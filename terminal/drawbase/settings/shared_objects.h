#pragma once

#include "drawbase/export.h"

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

class LocalDataReader;

/// The program's reader of the local day and minute files, made on the first call: it reads the files of the data
/// folders as the store names them. Null when it cannot be made.
LocalDataReader* GetDataFileReader();

/// Takes down the code table at the end: every market table with its records, the local data reader, the Hong Kong
/// static data and the broker table.
void ReleaseCodeTables();

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
