// Which indicators and overlaid stocks the panel shows.

#include "chart/figure/draw_tech_kline.h"
#include "chart/indicator/common_indicators.h"
#include "chart/indicator/tech_analysis_obj.h"
#include "chart/kline/cut_tech_analysis.h"
#include "chart/kline/data/big_order_feed.h"
#include "chart/kline/panel/data_window.h"
#include "chart/kline/panel/figure_stack.h"
#include "chart/painter/figure_painter.h"
#include "drawbase/view/qx_view.h"
#include "formula/language/host_tables.h"
#include "foundation/system/run_log.h"
#include "uikit/dialogs/message_box.h"

#include <QGuiApplication>

#include <algorithm>

namespace kav {
namespace {

// Chooses which indicators and stocks the panel shows by editing the regions of m_stack. A name
// goes through ApplyIndicator to ShowFormula, which either switches a formula over the main chart
// or finds a target figure to replace or stack onto. Whole layouts go through ApplyLayout, which
// ToggleMaximised uses in both directions with m_savedLayout. Deletions by id meet in the
// DeleteFigure that takes flags. ReplaceIndicator, AddIndicatorFigure and ShowMainChartFormula
// leave OnFiguresChanged to their caller, who calls it once the stack is settled.
constexpr char kDefaultMainIndicator[] = "MA";

// DeleteFigure: the id of the figure whose line is picked, the flag that asks first, and the answer of a deletion.
constexpr std::int32_t kPickedFigure = -2;
// Tested as a bit, so it may be combined with other flags.
constexpr int kAskBeforeDelete = 1;
constexpr int kFigureDeleted = 2;

bool IsMainChartName(const QString& name)
{
    return name.compare("KLINE", Qt::CaseInsensitive) == 0;
}

/// Layouts keep names only.
FormulaKind KindOfName(const QString& name)
{
    // The order decides for a name found in several tables: Tech wins over System, System over
    // KColor.
    for (const FormulaKind kind :
         {FormulaKind::Tech, FormulaKind::System, FormulaKind::KColor, FormulaKind::Explorer}) {
        if (GetHostTables().FindFormula(kind, name))
            return kind;
    }
    // An unknown name counts as Tech, so a later FindFormula with this kind fails too.
    // ApplyIndicator relies on that to try the name as a main-chart keyword.
    return FormulaKind::Tech;
}

} // namespace

CQXMinuteFigure* CCutTechAnalysis::GetTopFigure() const
{
    return m_stack->Lead(0);
}

CQXMinuteFigure* CCutTechAnalysis::GetBottomFigure() const
{
    return m_stack->Bottom();
}

CQXMinuteFigure* CCutTechAnalysis::GetMainFigure() const
{
    // HitTestHandle sets the active figure to the lead of the region under the mouse, so this need
    // not be m_stack->Main(), and it can be null.
    return ActiveFigure();
}

CDrawTechKLine* CCutTechAnalysis::FindFigureByName(const QString& text) const
{
    for (CDrawTechKLine* figure : m_stack->All()) {
        // The match is on a part of the name, and the first figure in stack order wins. An empty
        // text is contained in every name, so it is refused here.
        if (!text.isEmpty() && figure->GetIndicator()->GetName().contains(text, Qt::CaseInsensitive))
            return figure;
    }
    return nullptr;
}

int CCutTechAnalysis::FindDateIndex(std::uint32_t date) const
{
    // Without a main chart the answer is -2.
    return m_stack->Main() ? m_stack->Main()->FindDateIndex(date) : -2;
}

ChartKind CCutTechAnalysis::GetMainChartKind() const
{
    // Needs a main chart in the stack, since Main() is dereferenced directly.
    return m_stack->Main()->GetIndicator()->GetChartKind();
}

void CCutTechAnalysis::SetMainChartKind(ChartKind kind)
{
    for (const CDrawTechKLine* figure : m_stack->All()) {
        // The cast picks out the K line charts, the main one and others alike; figures with
        // another indicator are left alone.
        if (auto* chart = dynamic_cast<CTechAnalysisKLine*>(figure->GetIndicator()))
            chart->SetChartKind(kind);
    }
    Invalidate();
}

void CCutTechAnalysis::SetMainChartKind(const QString& name)
{
    // A name that is no main-chart keyword leaves the factory empty-handed, as a failed allocation would.
    const auto give = [&name](const CDrawTechKLine& figure, int line) {
        // The indicator is made just to read its chart kind and is dropped at the end of the call.
        // The line argument serves the log alone.
        const auto made = CreateIndicator(name, true);
        if (!made) {
            LogError(log_module::kDrawing, "CutTechAnalysisData", line, "内存分配错误");
            return false;
        }
        if (auto* chart = dynamic_cast<CTechAnalysisKLine*>(figure.GetIndicator()))
            chart->SetChartKind(made->GetChartKind());
        return true;
    };
    // If the name yields nothing for the main chart, the overlays keep their kind as well and no
    // repaint is asked for.
    if (const CDrawTechKLine* main = m_stack->Main(); main && !give(*main, 3664))
        return;
    for (const CDrawTechKLine* figure : m_stack->All()) {
        if (figure->TestStyle(FigureStyle::Overlay))
            give(*figure, 3681);
    }
    Invalidate();
}

int CCutTechAnalysis::GetRegionCount() const
{
    return m_stack->RegionCount();
}

bool CCutTechAnalysis::SetRegionCount(int count)
{
    if (count == GetRegionCount())
        return true;
    const QStringList names = GetBottomIndicators();
    // One name per wanted region is required before anything is touched, which keeps names[region
    // - 1] in range further down.
    if (names.size() < count)
        return false;

    DeleteOverlayFigures();
    // Going from the last region down means that a removal does not shift the indices still to be
    // visited. From 5 regions to 3, regions 4 and 3 go. The max keeps a negative count from
    // running below region 0.
    for (int region = GetRegionCount() - 1; region >= std::max(count, 0); --region) {
        if (region == m_stack->MainRegion())
            continue;
        for (CDrawTechKLine* figure : m_stack->Region(region))
            m_stack->Remove(*figure);
    }
    if (GetRegionCount() == count) {
        OnFiguresChanged();
        return false;
    }
    // A new region takes the entry before its own index; an empty entry leaves it out.
    for (int region = GetRegionCount(); region < count; ++region) {
        // Growing from 3 to 5 regions reads names[2] and names[3]. Region 0 has no entry before it
        // and gets an empty name.
        const QString name = region > 0 ? names[region - 1] : QString();
        if (!name.isEmpty())
            m_stack->Add(name, m_feed.Main());
    }
    OnFiguresChanged();
    return true;
}

IndicatorSet CCutTechAnalysis::GetFigureLayoutList() const
{
    return m_stack->GetLayout();
}

// The layout is taken by value because ToggleMaximised passes m_savedLayout, which is cleared in
// here before the entries are read.
void CCutTechAnalysis::ApplyLayout(IndicatorSet layout)
{
    // A layout that does not begin with the main chart gets it, with its usual lines, in front.
    if (layout.empty() || !IsMainChartName(layout.front().name))
        layout.insert(layout.begin(), {"KLINE", true, {kDefaultMainIndicator, kNetValueIndicator}});
    m_savedLayout.clear();
    ClearZoomHistory();

    // The main chart stays, with its kind, scale and window, and so do the stocks laid over it.
    CDrawTechKLine& main = m_stack->Main() ? *m_stack->Main() : m_stack->Add("KLINE", m_feed.Main());
    for (CDrawTechKLine* figure : m_stack->All()) {
        // Kept are the main chart and those figures of its region without figure index 0.
        // Everything else is removed and built anew from the layout.
        const bool overMain = !figure->HasFigureIndex(0) && m_stack->RegionOf(figure) == m_stack->MainRegion();
        if (figure != &main && !overMain)
            RemoveFigureAndData(*figure);
    }
    // A lead index has the balance of its big orders only, whichever big-order figure the layout names.
    const bool leadIndex = GetBigOrderIndicator(m_feed.Main().code) == kLeadIndexBigOrders;
    for (const IndicatorSetEntry& entry : layout) {
        // For the main entry the lead is the main chart, so its indicators are stacked there. For
        // another entry it starts as null: the first name added becomes the lead, and the rest are
        // stacked onto it.
        const CDrawTechKLine* lead = IsMainChartName(entry.name) ? &main : nullptr;
        // With applyName off the entry's own name is left out, so the first of its indicators
        // leads the region. The loop works on a copy of each name, so the exchange for lead
        // indices does not alter the layout.
        for (QString name : QStringList(entry.applyName ? entry.name : QString()) + entry.indicators) {
            if (name.isEmpty() || IsMainChartName(name))
                continue;
            if (leadIndex && IsBigOrderIndicator(name))
                name = kLeadIndexBigOrders;
            const CDrawTechKLine& figure = m_stack->Add(name, m_feed.Main(), lead, KindOfName(name));
            lead = lead ? lead : &figure;
        }
    }
    // The figure selected before may have been removed above, so the selection is set afresh.
    m_stack->Select(m_stack->Bottom());
    OnFiguresChanged();
}

bool CCutTechAnalysis::OpenStockByCode(DragKind code, const QString& name, FormulaKind kind)
{
    // The code argument is a drag kind that is passed on to ShowFormula. The result tells whether
    // the formula exists, not whether the panel changed.
    const CExpression* formula = GetHostTables().FindFormula(kind, name);
    if (formula)
        ShowFormula(*formula, code);
    return formula != nullptr;
}

void CCutTechAnalysis::ToggleMaximised(const CDrawTechKLine& figure)
{
    // A saved layout means that a region is maximised now, so this call restores it.
    if (!m_savedLayout.empty()) {
        ApplyLayout(m_savedLayout);
        return;
    }
    // Taken before ApplyLayout, which changes the regions. The layout is indexed by region, so the
    // figure must belong to one.
    const IndicatorSet layout = GetFigureLayoutList();
    ApplyLayout({layout[m_stack->MainRegion()], layout[m_stack->RegionOf(&figure)]});
    // Must follow ApplyLayout, which clears m_savedLayout; set earlier, it would be lost and the
    // next toggle could not restore.
    m_savedLayout = layout;
}

void CCutTechAnalysis::ReplaceIndicator(CDrawTechKLine& figure, const QString& name, FormulaKind kind)
{
    auto indicator = std::make_unique<CTechAnalysisObj>();
    indicator->SetFigure(&figure);
    indicator->SetFormulaByName(name, kind);
    // The figure takes ownership of the indicator and itself stays in the stack, so its place is
    // kept.
    figure.SetIndicator(std::move(indicator), View());
}

CDrawTechKLine& CCutTechAnalysis::AddIndicatorFigure(const QString& name, KLineDataSet& set,
                                                     const CDrawTechKLine* stackOn, FormulaKind kind)
{
    return m_stack->Add(name, set, stackOn, kind);
}

// Acts as a switch. With no figure of the same sort in the main region the formula is added, a
// different one is replaced, and the same one is removed, except in finance mode, where it stays.
void CCutTechAnalysis::ShowMainChartFormula(const CExpression& formula)
{
    CDrawTechKLine& main = *m_stack->Main();
    CDrawTechKLine* sameSort = nullptr;
    for (CDrawTechKLine* figure : m_stack->Region(m_stack->MainRegion())) {
        const CTechAnalysisObj& shown = *figure->GetIndicator();
        // The net value line never counts as a match, so it is neither replaced nor removed here.
        // A Tech formula is compared only with indicators drawn over the main chart.
        const bool matches = shown.Property().Kind() == formula.kind && shown.GetName() != kNetValueIndicator &&
                             (formula.kind != FormulaKind::Tech || shown.IsDrawnOverMainChart());
        // The first match is kept unless a later one has the very name. With A and B shown, asking
        // for B finds B and removes it, while asking for C replaces A.
        if (matches && (!sameSort || shown.GetName() == formula.name))
            sameSort = figure;
    }

    if (!sameSort) {
        AddIndicatorFigure(formula.name, m_feed.Main(), &main, formula.kind);
    } else if (sameSort->GetIndicator()->GetName() != formula.name) {
        ReplaceIndicator(*sameSort, formula.name, formula.kind);
    } else if (m_mode != KLineMode::Finance) {
        m_stack->Remove(*sameSort);
        main.GetIndicator()->SetDisplayed(true);
        // The default average returns when no ordinary indicator is left, but not when it was
        // itself the one switched off.
        if (formula.name != kDefaultMainIndicator && GetFirstIndicatorName().isEmpty())
            AddIndicatorFigure(kDefaultMainIndicator, m_feed.Main(), &main);
    }
}

// Null tells ShowFormula to open a new region; otherwise the result is the figure to replace or
// stack onto.
CDrawTechKLine* CCutTechAnalysis::FindFormulaTarget(const CExpression& formula, DragKind kind) const
{
    if (QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier))
        return nullptr;
    // With just one region there is no sub chart to replace, so a sub-chart formula gets a region
    // of its own.
    if (GetRegionCount() < 2 && formula.TestFlag(CExpression::SubChart) && m_mode != KLineMode::Finance)
        return nullptr;
    if (kind == DragKind::BigOrderFormula) {
        const FigureStack::Figures figures = m_stack->All();
        const auto found = std::ranges::find_if(figures, [](const CDrawTechKLine* figure) {
            return IsBigOrderIndicator(figure->GetIndicator()->GetName());
        });
        // A big-order formula goes to the figure that already shows one, wherever the selection
        // is, and otherwise into a new region.
        return found == figures.end() ? nullptr : *found;
    }
    CDrawTechKLine* selected = m_stack->Selected();
    const bool onMain = m_stack->RegionOf(selected) == m_stack->MainRegion();
    // A selected figure in the main region is the target for an overlay only; other drags then
    // fall back to the bottom figure.
    return selected && (!onMain || kind == DragKind::FormulaOverlay) ? selected : m_stack->Bottom();
}

void CCutTechAnalysis::ShowFormula(const CExpression& formula, DragKind kind)
{
    // Read before the figures change, because the end of the method compares it with the new
    // state.
    const bool hadBigOrders = WantsBigOrders();
    if (formula.kind != FormulaKind::Tech || formula.TestFlag(CExpression::MainChart)) {
        ShowMainChartFormula(formula);
    } else if (CDrawTechKLine* target = FindFormulaTarget(formula, kind);
               target && kind != DragKind::FormulaOverlay && !target->GetIndicator()->IsMainChart()) {
        ReplaceIndicator(*target, formula.name, formula.kind);
        m_stack->Select(target);
    } else if (target && target->GetIndicator()->GetName().compare("MIKE", Qt::CaseInsensitive) == 0) {
        return; // nothing is stacked onto the built-in MIKE
    } else {
        m_stack->Select(&AddIndicatorFigure(formula.name, m_feed.Main(), target, formula.kind));
    }
    OnFiguresChanged();
    // Outside finance mode data is requested only when this formula is the first to need big
    // orders.
    if (m_mode == KLineMode::Finance)
        RefillFinanceSeries();
    else if (!hadBigOrders && WantsBigOrders())
        RequestData();
}

void CCutTechAnalysis::ApplyIndicator(const QString& name)
{
    // Formulas come before main-chart keywords, and a name that is neither changes nothing.
    if (const CExpression* formula = GetHostTables().FindFormula(KindOfName(name), name))
        ShowFormula(*formula);
    else if (CreateIndicator(name, true))
        SetMainChartKind(name);
}

bool CCutTechAnalysis::CycleIndicator(int step)
{
    const CDrawTechKLine* selected = m_stack->Selected();
    if (!selected)
        return false;
    // Only the sign of step matters; zero steps backwards like a negative value.
    ApplyIndicator(GetAdjacentBottomIndexName(selected->GetIndicator()->GetName(), step > 0));
    return true;
}

QString CCutTechAnalysis::GetFirstIndicatorName() const
{
    for (const CDrawTechKLine* figure : m_stack->Region(m_stack->MainRegion())) {
        const CTechAnalysisObj& indicator = *figure->GetIndicator();
        // An empty result means that the main region has no ordinary indicator besides the net
        // value line, which ShowMainChartFormula takes as its cue to bring back the default.
        if (indicator.HasKind(IndicatorKind::Ordinary) && indicator.GetName() != kNetValueIndicator)
            return indicator.GetName();
    }
    return {};
}

void CCutTechAnalysis::AddFiguresByName(const QStringList& names)
{
    // Checked once before the loop, so several names can be added to a region that held fewer than
    // two figures.
    if (GetRegionCount() > 0 && m_stack->Region(0).size() < 2) {
        for (const QString& name : names) {
            if (!m_stack->Main())
                break;
            const CDrawTechKLine* selected = m_stack->Selected();
            if (!name.isEmpty() && !(selected && selected->NameContains(name)))
                m_stack->Add(name, m_feed.Main(), m_stack->Main(), KindOfName(name));
        }
    }
    OnFiguresChanged();
}

bool CCutTechAnalysis::HasMainRegionFormula(const QString& name, FormulaKind kind) const
{
    const CExpression* formula = GetHostTables().FindFormula(kind, name);
    return formula && std::ranges::any_of(m_stack->Region(m_stack->MainRegion()), [&](const CDrawTechKLine* figure) {
               // Compares the expression object itself, so a like-named formula of another kind
               // does not count.
               return figure->GetIndicator()->GetExpression() == formula;
           });
}

bool CCutTechAnalysis::AnyFigureOfKind(std::uint32_t kinds) const
{
    return std::ranges::any_of(m_stack->Region(m_stack->MainRegion()), [&](const CDrawTechKLine* figure) {
        // Hidden figures do not count here, whereas HasFigureOfKind includes them.
        return figure->IsVisible() && figure->GetIndicator()->HasKind(kinds);
    });
}

bool CCutTechAnalysis::HasFigureOfKind(std::uint32_t kinds) const
{
    return std::ranges::any_of(m_stack->Region(m_stack->MainRegion()),
                               [&](const CDrawTechKLine* figure) { return figure->GetIndicator()->HasKind(kinds); });
}

bool CCutTechAnalysis::DeleteFigure(std::int32_t id)
{
    return DeleteFigure(id, 0) == kFigureDeleted;
}

int CCutTechAnalysis::DeleteFigure(std::int32_t id, int flags)
{
    m_pHitFigure = nullptr;
    if (id == kPickedFigure) {
        const FigureStack::Figures figures = m_stack->All();
        const auto picked = std::ranges::find_if(
            figures, [](const CDrawTechKLine* figure) { return figure->GetPainter()->HasSelectedLine(); });
        // With no line picked the id becomes -1, which ends below without a deletion.
        id = picked == figures.end() ? -1 : (*picked)->GetId();
    }
    // Every part of the panel draws against the main chart, so it stays even where its deletion is asked for.
    const CDrawTechKLine* figure = id == -1 ? nullptr : m_stack->Find(id);
    if (!figure || figure == m_stack->Main())
        return 0;
    if ((flags & kAskBeforeDelete) != 0) {
        const QPointer<CQXBase> self = this;
        // The panel or the figure may vanish while the question is open. So self is tested before
        // any member is used, and the figure is looked up again by its id.
        if (!AskYesNo(View() ? View()->GetWindow() : nullptr, "您真的确定删除？", "提示：", MessageIcon::Question) ||
            !self || !(figure = m_stack->Find(id)) || figure == m_stack->Main())
            return 0;
    }
    RemoveFigureAndData(*m_stack->Find(id));
    // Removing the selected figure can leave no selection, and the bottom figure then takes its
    // place.
    if (!m_stack->Selected())
        m_stack->Select(m_stack->Bottom());
    OnFiguresChanged();
    return kFigureDeleted;
}

void CCutTechAnalysis::DeleteIndications(std::uint32_t kinds)
{
    for (const CDrawTechKLine* figure : m_stack->All()) {
        // A main chart of a matching kind survives, since DeleteFigure refuses it.
        if (figure->GetIndicator()->HasKind(kinds))
            DeleteFigure(figure->GetId());
    }
}

void CCutTechAnalysis::DeletePickedFigure()
{
    DeleteFigure(kPickedFigure, 0);
}

} // namespace kav
