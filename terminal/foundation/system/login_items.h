#pragma once

#include "foundation/export.h"

#include "platform/login_listener.h"

#include <QString>

#include <optional>

// What the login library "Velmir" fetches for the windows: adverts, information items and the analysts' news. The
// library is bound by name at each use; without it, or without a login, there is nothing.
KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

enum class LoginItemList { Adverts = 1, Information = 2 };

/// An item of the library, copied out of it. Adverts: `text1` the picture's address, `text2` the link's.
/// Information items: `text1`, `text2` (may be empty) and `text3`.
struct LoginItem {
    int id = 0;
    QString text1{};
    QString text2{};
    QString text3{};
};

/// Whether the login library gives items and takes them back.
bool HasLoginItems();
/// The first item that waits in the list; it stays there until it is deleted.
std::optional<LoginItem> FirstLoginItem(LoginItemList list);
/// Hands the first item of the list back to the library when it is still the one of that id.
bool DeleteLoginItem(LoginItemList list, int id);
/// The first item, handed back at once.
std::optional<LoginItem> TakeLoginItem(LoginItemList list);

/// The user of the last login, from "Kavfrom.ini"; empty before one.
QString LoggedInUser();

/// Asks for the analysts' news; the answer comes later to the request's listener. False when it was refused.
bool RequestAnalystsNews(const AnalystsNewsRequest& request);

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
