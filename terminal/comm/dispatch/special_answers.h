#pragma once

#include <QByteArrayView>

// Answers that change the program's own tables and files. Each ignores an answer that is cut short.
namespace kav {

/// Remembers that the data file with this profile key came from a server today.
void NoteUpdate(const char* key);

/// 0x0801 and 0x0803. True when there were records.
bool MergeFinanceAnswer(QByteArrayView answer);
bool MergeExRightsAnswer(QByteArrayView answer);

/// 0x0105: new previous closes and average volumes. True when a stock changed.
bool ApplyStockValues(QByteArrayView answer);

/// 0x0405: an ini file of the settings folder, which is merged or, if the server insists, replaced.
bool ApplyServerConfig(QByteArrayView answer);

} // namespace kav
