/*
 * Keeps one shared account record, created on first use, and reads the user name afresh from the
 * current quote server.
 */
#include "infoservice/service/info_user_state.h"

#include "comm/connection/server_sites.h"

namespace kav {

InfoUserState& GetInfoUserState()
{
    static InfoUserState state;
    return state;
}

QString GetConnectionUserName()
{
    const std::optional<CommOptions> entry = CServerSiteList::CurrentServer(ConnectionKind::Quote);
    return entry ? entry->account.userId : QString();
}

} // namespace kav
