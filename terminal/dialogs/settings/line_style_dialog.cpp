/*
 * Edits the pen style and width of one colour item in place through two combos. The constructor
 * selects the item's present values, and OnOK writes the choices back through the same pointer, so
 * the item must outlive the dialog.
 */
#include "dialogs/settings/line_style_dialog.h"

#include "chart/tools/line_properties.h"
#include "drawbase/settings/color_items.h"
#include "platform/gui/pen.h"
#include "uikit/support/control_id.h"

#include <QBoxLayout>
#include <QFormLayout>

namespace kav {
namespace {

enum : int { kHelpId = 10098, kStylesId = 1136, kWidthsId = 1151 };

constexpr int kWidestPen = 7;
/// In the order the list shows them.
constexpr PenStyle kStyles[] = {PenStyle::Solid, PenStyle::Dot, PenStyle::Dash, PenStyle::DashDot,
                                PenStyle::DashDotDot};

} // namespace

CDlgSetLineStyle::CDlgSetLineStyle(ColorProperty* item, QWidget* parent)
    : CWekBaseDialog(kHelpId, parent), m_item(item),
      m_styles(SetControlId(new CLineStyleCombo(CLineStyleCombo::Mode::PenStyle), kStylesId)),
      m_widths(SetControlId(new CLineStyleCombo(CLineStyleCombo::Mode::Width), kWidthsId))
{
    setWindowTitle("设置线条风格");
    // The value of each entry is the style's own number, the form in which penStyle holds it, so
    // SelectByValue can look it up directly.
    for (PenStyle style : kStyles)
        m_styles->AddItem(std::uint32_t(style));
    for (int width = 1; width <= kWidestPen; ++width)
        m_widths->AddItem(std::uint32_t(width));
    if (item) {
        m_styles->SelectByValue(std::uint32_t(item->penStyle));
        m_widths->SelectByValue(std::uint32_t(item->penWidth));
    }
    auto* form = new QFormLayout;
    form->addRow("线型：", m_styles);
    form->addRow("线宽：", m_widths);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(CreateOkCancelRow());
}

void CDlgSetLineStyle::OnOK()
{
    if (m_item) {
        // A combo with nothing selected gives no value, and that field of the item then keeps what
        // it had.
        if (const std::optional<std::uint32_t> width = m_widths->GetSelectedValue())
            m_item->penWidth = int(*width);
        if (const std::optional<std::uint32_t> style = m_styles->GetSelectedValue())
            m_item->penStyle = int(*style);
    }
    // Comes after the writes, so that a caller who gets Ok from DoModal redraws with the new pen.
    CWekBaseDialog::OnOK();
}

} // namespace kav
