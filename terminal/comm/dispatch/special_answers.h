#pragma once

#include "comm/export.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// Answers that change the program's own tables and files. Each ignores an answer that is cut short.
KAV_COMM_BEGIN_EXPORTS
namespace kav {

/// Remembers that the data file with this profile key came from a server today.
void NoteUpdate(const char* key);

/// 0x0801 and 0x0803. True when there were records.
bool MergeFinanceAnswer(QByteArrayView answer);
bool MergeExRightsAnswer(QByteArrayView answer);

/// 0x0105: new previous closes and average volumes. True when a stock changed.
bool ApplyStockValues(QByteArrayView answer);

/// 0x010E: the server sends the connection to another address.
struct ServerRedirectRecord {
    static constexpr int kSize = 52;

    quint16 flags = 0; ///< 0: nothing to do
    quint16 port = 0;  ///< 0: the port stays
    QString address{};

    /// Nothing for a packet shorter than the record.
    static std::optional<ServerRedirectRecord> Parse(QByteArrayView answer);
    QByteArray Build() const;
};

/// 0x0405: an ini file of the settings folder, which is merged or, if the server insists, replaced.
bool OnServerConfig(QByteArrayView answer);

} // namespace kav
KAV_COMM_END_EXPORTS
