#pragma once

#include "comm/export.h"

#include "comm/request_head.h"

#include <QString>

// What the page frames offer around the connections: the server-manager mode, the account texts that the status bar
// shows and the servers of the connections.
KAV_COMM_BEGIN_EXPORTS
namespace kav {

class CCommDataManager;

/// The word that switches the program into server-manager mode, on the command line or as its build marker.
inline constexpr char kHiddenModeWord[] = "QANTRO";
/// The marker of an ordinary build, 6 letters and a zero.
inline constexpr char kBuildMarker[7] = "NORMAL";

/// Set by the start-up when the command line carries the hidden-mode word.
void SetHiddenModeFlag(bool on);
/// Whether the server-manager functions are on: in hidden mode, or in a build whose marker is the hidden-mode word.
bool IsManagerMode(QByteArrayView buildMarker = QByteArrayView(kBuildMarker, sizeof kBuildMarker));

/// The two fields of the account answer of the last initialisation step.
struct AccountTexts {
    QString first;
    QString second;
};
const AccountTexts& GetAccountTexts();
/// From the 32-byte text of an account answer, "," between the two fields.
void SetAccountTexts(const QString& text);

/// The name and the address of the server that a kind's connection uses; of the quote connection when the kind is
/// not set. Empty without a connection.
QString GetServerSiteName(const CCommDataManager& manager, ConnectionKind kind = ConnectionKind::NotSet);
QString GetServerAddress(const CCommDataManager& manager, ConnectionKind kind = ConnectionKind::NotSet);
/// The number of the manager's connections that are up; 0 is offline.
qint16 GetConnectionCount(const CCommDataManager& manager);

} // namespace kav
KAV_COMM_END_EXPORTS
