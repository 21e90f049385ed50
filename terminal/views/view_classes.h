#pragma once

#include "views/export.h"

#include "platform/class_registry.h"

#include <functional>

KAV_VIEWS_BEGIN_EXPORTS
class QWidget;

namespace kav {

class CViewCutPage;

/// The page views by the class names that page files hold. Higher folders add their own.
ClassRegistry<CViewCutPage>& GetViewClasses();

/// What makes the page view of that class name; null for a name that this program has no view for.
const ClassRegistry<CViewCutPage>::Factory* GetViewClassByName(const QString& className);
/// A view that `parent` owns; null for a class or id that this program has no view for.
CViewCutPage* CreatePageView(const QString& className, QWidget* parent);
CViewCutPage* CreatePageView(int viewId, QWidget* parent);
/// Empty for an id without a view.
QString GetViewClassName(int viewId);
/// Lets a higher folder give a view id the class that it registered.
void SetViewClassOfId(int viewId, const QString& className);
/// Decides the class of a page each time one is made, over SetViewClassOfId.
void SetViewClassChooser(int viewId, std::function<QString()> chooser);

} // namespace kav
KAV_VIEWS_END_EXPORTS
