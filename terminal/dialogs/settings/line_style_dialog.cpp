#include "dialogs/settings/line_style_dialog.h"

#include "drawbase/settings/color_items.h"
#include "platform/gui/pen.h"
#include "uikit/support/control_id.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPainter>

namespace kav {
namespace {

enum : int { kHelpId = 10098, kStylesId = 1136, kWidthsId = 1151 };

constexpr int kSampleWidth = 60;
constexpr int kSampleHeight = 12;
constexpr int kWidestPen = 7;
/// In the order the list shows them.
constexpr PenStyle kStyles[] = {PenStyle::Solid, PenStyle::Dot, PenStyle::Dash, PenStyle::DashDot,
                                PenStyle::DashDotDot};

QIcon Sample(Qt::PenStyle style, int width)
{
    QPixmap picture(kSampleWidth, kSampleHeight);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, width, style, Qt::FlatCap));
    painter.drawLine(1, kSampleHeight / 2, kSampleWidth - 2, kSampleHeight / 2);
    return picture;
}

} // namespace

CDlgSetLineStyle::CDlgSetLineStyle(ColorProperty* item, QWidget* parent)
    : CWekBaseDialog(kHelpId, parent), m_item(item), m_styles(SetControlId(new QComboBox, kStylesId)),
      m_widths(SetControlId(new QComboBox, kWidthsId))
{
    setWindowTitle("设置线条风格");
    for (QComboBox* combo : {m_styles, m_widths})
        combo->setIconSize({kSampleWidth, kSampleHeight});
    for (PenStyle style : kStyles)
        m_styles->addItem(Sample(ToQtPenStyle(style), 1), {}, int(style));
    for (int width = 1; width <= kWidestPen; ++width)
        m_widths->addItem(Sample(Qt::SolidLine, width), QString::number(width), width);
    if (item) {
        m_styles->setCurrentIndex(m_styles->findData(item->penStyle));
        m_widths->setCurrentIndex(m_widths->findData(item->penWidth));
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
    if (m_item && m_widths->currentIndex() >= 0)
        m_item->penWidth = m_widths->currentData().toInt();
    if (m_item && m_styles->currentIndex() >= 0)
        m_item->penStyle = m_styles->currentData().toInt();
    CWekBaseDialog::OnOK();
}

} // namespace kav
