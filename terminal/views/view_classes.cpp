/*
 * Resolves a page view in two steps: a view id becomes a class name, and the class name finds a
 * factory that makes the view. The ids go through ViewIdKey both when they are stored and when
 * they are looked up, so the two sides agree on the key. The registry and the two id maps are
 * function-local statics, built on first use, so other code can add entries without depending on
 * the order in which globals are initialised. Nothing here takes a lock.
 */
#include "views/view_classes.h"

#include "views/pages/block_pages.h"
#include "views/pages/chart_page.h"
#include "views/pages/menu_page.h"
#include "views/pages/multi_view.h"
#include "views/pages/plugin_page.h"
#include "views/pages/report_views.h"
#include "views/pages/right_view.h"
#include "views/pages/split_template.h"
#include "views/pages/split_unit.h"
#include "views/view_id.h"

#include <map>

namespace kav {

ClassRegistry<CViewCutPage>& GetViewClasses()
{
    // The lambda fills the registry once, on the first call. Later calls give the same object, so
    // classes that callers add through the reference stay registered.
    static ClassRegistry<CViewCutPage> classes = [] {
        ClassRegistry<CViewCutPage> own;
        own.Register<CDiroDodir>("CDiroDodir");
        own.Register<CViewCompare>("CViewCompare");
        own.Register<CViewKESHSmall>("CViewKESHSmall");
        own.Register<CViewGraphAnalyse>("CViewGraphAnalyse");
        own.Register<CViewIndexTech>("CViewIndexTech");
        own.Register<CViewReport>("CViewReport");
        own.Register<CViewDetail>("CViewDetail");
        own.Register<CViewReportAnalysis>("CViewReportAnalysis");
        own.Register<CViewMulti>("CViewMulti");
        own.Register<CViewRight>("CViewRight");
        own.Register<CQXSplitViewBase>("CQXSplitViewBase");
        own.Register<CViewReportAH>("CViewReportAH");
        // The name that pages saved by earlier builds give the class.
        own.Register<CViewReportAH>("CViewAHReport");
        own.Register<CChildFrameBlock>("CChildFrameBlock");
        own.Register<CSectorHomeView>("CSectorHomeView");
        own.Register<CChildFrameSplitDDE>("CChildFrameSplitDDE");
        own.Register<CViewTrader>("CViewTrader");
        own.Register<CViewMenuPage>("CViewMenuPage");
        own.Register<CViewExternDllPage>("CViewExternDllPage");
        own.Register<CChildFrameSplit>("CChildFrameSplit");
        return own;
    }();
    return classes;
}

namespace {

std::map<int, QString>& ClassesOfIds()
{
    static std::map<int, QString> classes;
    return classes;
}

std::map<int, std::function<QString()>>& ClassChoosers()
{
    static std::map<int, std::function<QString()>> choosers;
    return choosers;
}

/// The registry's key is the id as a 16-bit word: 65535 is the chart page's -1.
int ViewIdKey(int viewId)
{
    // Both -1 and 65535 become the word 0xFFFF and give -1, the value that the switch in
    // GetViewClassName tests. An id such as 42562 stays positive because the word is unsigned.
    const auto word = quint16(viewId);
    return word == 0xFFFF ? ViewId::TechAnalysis : int(word);
}

} // namespace

void RegisterTemplateById(int viewId, const QString& className)
{
    // An empty name is ignored, so it can't hide an earlier registration or the built-in class.
    if (!className.isEmpty())
        ClassesOfIds()[ViewIdKey(viewId)] = className;
}

QString GetTemplateById(int viewId)
{
    return GetViewClassName(viewId);
}

void SetViewClassChooser(int viewId, std::function<QString()> chooser)
{
    ClassChoosers()[ViewIdKey(viewId)] = std::move(chooser);
}

QString GetViewClassName(int viewId)
{
    viewId = ViewIdKey(viewId);
    // The chooser comes first, then the registered name, then the built-in one. An empty function
    // counts as no chooser, but an empty name returned by a real chooser is final: the lookup
    // doesn't go on to the maps below.
    if (const auto chooser = ClassChoosers().find(viewId); chooser != ClassChoosers().end() && chooser->second)
        return chooser->second();
    if (const auto found = ClassesOfIds().find(viewId); found != ClassesOfIds().end())
        return found->second;
    switch (viewId) {
    case ViewId::TechAnalysis: return "CDiroDodir";
    case ViewId::Compare: return "CViewCompare";
    case ViewId::Report: return "CViewReport";
    case ViewId::Detail: return "CViewDetail";
    case ViewId::ReportAnalysis: return "CViewReportAnalysis";
    case ViewId::MultiChart: return "CViewMulti";
    case ViewId::SplitPage: return "CQXSplitViewBase";
    case ViewId::ReportAH: return "CViewReportAH";
    case ViewId::HotBlocks: return "CChildFrameBlock";
    case ViewId::SectorHotSpots: return "CSectorHomeView";
    case ViewId::Dde: return "CChildFrameSplitDDE";
    case ViewId::MainMenu: return "CViewMenuPage";
    case ViewId::NewSplit: return "CChildFrameSplit";
    default: return {};
    }
}

const ClassRegistry<CViewCutPage>::Factory* GetViewClassByName(const QString& className)
{
    return GetViewClasses().Find(className);
}

CViewCutPage* CreatePageView(const QString& className, QWidget* parent)
{
    const ClassRegistry<CViewCutPage>::Factory* viewClass = GetViewClassByName(className);
    // The factory's smart pointer gives up the view here, and setParent then hands it to the
    // parent. With a null parent the caller has to delete it.
    CViewCutPage* view = viewClass ? (*viewClass)().release() : nullptr;
    if (view)
        view->setParent(parent);
    return view;
}

CViewCutPage* CreatePageView(int viewId, QWidget* parent)
{
    return CreatePageView(GetViewClassName(viewId), parent);
}

} // namespace kav
