/*
 * Looks up the login library's functions by name for each call and turns its items into copies
 * with their own strings. Reading and deleting each ask the library for the first item of the
 * list, and TakeLoginItem joins the two by the item's id. The user name comes from a settings file
 * instead, so it needs no library.
 */
#include "foundation/system/login_items.h"

#include "foundation/settings/data_paths.h"
#include "foundation/settings/ini_helpers.h"
#include "platform/gbk.h"
#include "platform/ini.h"
#include "platform/module.h"

namespace kav {
namespace {

using KavGetInfoFunction = const Grid0Item*(int);
using KavDeleteInfoFunction = int(int, const Grid0Item*);
using ReqAnalystsNewsFunction = int(const AnalystsNewsRequest*);

template <typename Function>
Function* FindExport(const char* name)
{
    const Result<Module> library = Module::Load("Velmir");
    // Null when the library cannot be loaded, so callers test the pointer before they use it.
    return library ? library->Find<Function>(name) : nullptr;
}

QString Text(const char* text)
{
    return text ? FromGbk(text) : QString();
}

const Grid0Item* First(LoginItemList list)
{
    auto* first = FindExport<KavGetInfoFunction>("KavGetInfo");
    return first ? first(int(list)) : nullptr;
}

} // namespace

bool HasLoginItems()
{
    return FindExport<KavGetInfoFunction>("KavGetInfo") && FindExport<KavDeleteInfoFunction>("KavDeleteInfo");
}

std::optional<LoginItem> FirstLoginItem(LoginItemList list)
{
    const Grid0Item* item = First(list);
    if (!item)
        return std::nullopt;
    // The cast to Grid1Item below holds for the information list alone; an advert has no third
    // text to read.
    LoginItem copy{.id = item->id, .text1 = Text(item->text1), .text2 = Text(item->text2)};
    // An information item has its third text, and the second may be empty; an advert has two.
    if (list == LoginItemList::Information)
        copy.text3 = Text(static_cast<const Grid1Item*>(item)->text3);
    return copy;
}

bool DeleteLoginItem(LoginItemList list, int id)
{
    // The first item is fetched anew, since the list may have moved on: if the caller read item 7
    // and item 8 is now first, the ids differ and nothing is deleted.
    const Grid0Item* item = First(list);
    auto* hand = FindExport<KavDeleteInfoFunction>("KavDeleteInfo");
    return item && hand && item->id == id && hand(int(list), item) == 1;
}

std::optional<LoginItem> TakeLoginItem(LoginItemList list)
{
    // Copied before the deletion, so the result does not depend on the library's item afterwards.
    std::optional<LoginItem> item = FirstLoginItem(list);
    if (item && !DeleteLoginItem(list, item->id))
        return std::nullopt; // an item that cannot be handed back would come again and again
    return item;
}

QString LoggedInUser()
{
    const IniFile login(GetSettingFile("Kavfrom.ini"));
    // The stored name is decoded to its GBK bytes before it is converted to text.
    return FromGbkField(DecodeProfileString(login.String("system", "username"))).trimmed();
}

bool RequestAnalystsNews(const AnalystsNewsRequest& request)
{
    auto* ask = FindExport<ReqAnalystsNewsFunction>("ReqAnalystsNews");
    return ask && ask(&request) == 1;
}

} // namespace kav
