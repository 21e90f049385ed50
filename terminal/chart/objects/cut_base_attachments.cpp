// The tip boxes and the attached table of a panel.
#include "chart/objects/cut_base.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_view.h"

#include <utility>

namespace kav {
namespace {

constexpr int kTableWidth = 50;
/// Room for the figure title above the table, or for the time axis below it.
constexpr int kTableTopMargin = 14;
constexpr int kTableBottomMargin = 24;

AttachedTableFactory& TableFactory()
{
    static AttachedTableFactory factory;
    return factory;
}

} // namespace

AttachedTableFactory SetAttachedTableFactory(AttachedTableFactory factory)
{
    return std::exchange(TableFactory(), std::move(factory));
}

void CCutBase::CreateTipBoxes(CQXView& view)
{
    constexpr std::array kStyles{TipStyle::Horizontal, TipStyle::Vertical, TipStyle::VerticalRight};
    for (std::size_t index = 0; index < m_tipBoxes.size(); ++index) {
        std::unique_ptr<CHoverTip>& tip = m_tipBoxes[index];
        if (!tip) {
            tip = std::make_unique<CHoverTip>();
            tip->AddStyle(kStyles[index]);
            tip->SetOwner(this);
        }
        tip->RemoveStyle(ObjectStyle::Hidden);
        tip->SetView(&view);
        view.AddDrawObject(*tip);
    }
    GetTipBox(TipBox::C)->Show(false);
}

void CCutBase::CreateAttachedTable(CQXView& view)
{
    if (!m_table && TableFactory()) {
        m_table = TableFactory()();
        m_table->SetOwner(this);
        m_table->SetView(&view);
        m_table->BuildRows(&view, m_tableKind);
        m_builtTableOptions = m_tableOptions;
    }
    if (m_table) {
        m_table->SetView(&view);
        view.AddDrawObject(*m_table);
    }
}

AttachedTable* CCutBase::ShowAttachedTable(const QStringList& values, std::uint32_t kind, CQXView* view)
{
    const bool kindChanged = view && kind != 0 && kind != m_tableKind;
    if (kindChanged || !m_table || m_tableOptions != m_builtTableOptions) {
        const bool hadTable = m_table != nullptr;
        DeleteLater(std::move(m_table));
        m_tableKind = kind;
        if (View() && kind != 0)
            CreateAttachedTable(*View());
        // The figures give the place of a table that went back, or make room for the new one; with neither, they
        // stay as they are.
        if (hadTable || m_table)
            SetLayoutRect(m_rect, View());
    }
    if (m_table && view) {
        LayoutAttached(true, {});
        m_table->ShowValues(values, view);
    } else if (m_table) {
        m_table->Invalidate();
    }
    return m_table.get();
}

void CCutBase::LayoutAttached(bool show, const Rect& rect)
{
    if (!m_table)
        return;
    if (!rect.IsEmpty()) {
        const int height = m_table->GetRect().Height();
        if (HasOption(Option::ScaleOnRight) && (m_tableKind & AttachedTable::kFollowsScale)) {
            m_table->SetRect({rect.right - kTableWidth, rect.top, rect.right - 1, rect.top + height});
        } else {
            const int top = m_tableOptions & kTableAtBottom ? rect.bottom - kTableBottomMargin - height
                                                            : rect.top + kTableTopMargin;
            m_table->SetRect({0, top, kTableWidth, top + height});
        }
    }
    m_table->Show(show);
}

} // namespace kav
