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
/// The page kinds by view id: a higher folder gives a view id the class that it registered, and a later
/// registration replaces an earlier one. The id counts as a 16-bit value, so that 65535 and -1 are one entry.
void RegisterTemplateById(int viewId, const QString& className);
/// The class registered or built in for the id; empty when there is none.
QString GetTemplateById(int viewId);
/// Decides the class of a page each time one is made, over RegisterTemplateById.
void SetViewClassChooser(int viewId, std::function<QString()> chooser);

} // namespace kav
KAV_VIEWS_END_EXPORTS
