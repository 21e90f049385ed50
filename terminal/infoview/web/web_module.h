#pragma once

#include "infoview/export.h"

#include "platform/gui/web_face.h"

KAV_INFOVIEW_BEGIN_EXPORTS
namespace kav {

/// A page of the web module, child of `parent`; null when no page can be made, which is said once in the run log and,
/// when `notice` is given, in the words that the view shows in the page's place. The first call loads the module.
WebPageFace* CreateWebPageFace(QWidget* parent, QString* notice = nullptr);
/// Whether the module has been loaded, by a page shown before.
bool IsWebModuleLoaded();

/// Said in place of a page when the web module cannot be loaded.
inline constexpr char kWebModuleMissingText[] = "网页组件无法载入，不能显示网页。";
/// Said in place of a page when the program runs as root with the engine's sandbox on: the engine refuses to start
/// that way and ends the whole process, so it is not started at all.
inline constexpr char kWebEngineAsRootText[] = "以 root 身份运行时网页组件不能启动，不能显示网页。";

/// Whether the engine would refuse to start: the program runs as root and its sandbox has not been switched off in
/// the engine's own ways (QTWEBENGINE_DISABLE_SANDBOX, or "--no-sandbox" in QTWEBENGINE_CHROMIUM_FLAGS or after
/// "--webEngineArgs" on the command line). The program never switches the sandbox off itself.
bool WebEngineRefusesToStart();
/// Lets tests say whether the program runs as root; an empty function asks the system. Returns the query before.
using RunningAsRootQuery = std::function<bool()>;
RunningAsRootQuery SetRunningAsRootQuery(RunningAsRootQuery query);

/// Lets tests put in a page of their own; an empty function brings the module back.
void SetWebPageMaker(std::function<WebPageFace*(QWidget*)> maker);

} // namespace kav
KAV_INFOVIEW_END_EXPORTS
