#pragma once

#include "platform/gui/web_face.h"

namespace kav {

/// A page of the web module, child of `parent`; null when the module cannot be loaded, which is said once in the run
/// log. The first call loads the module.
WebPageFace* CreateWebPageFace(QWidget* parent);
/// Whether the module has been loaded, by a page shown before.
bool IsWebModuleLoaded();

/// Lets tests put in a page of their own; an empty function brings the module back.
void SetWebPageMaker(std::function<WebPageFace*(QWidget*)> maker);

} // namespace kav
