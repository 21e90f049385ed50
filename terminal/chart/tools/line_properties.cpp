/*
 * Shows and edits the look of drawn lines, and lists the lines of a minute figure.
 * CLinePropertySheet fills its pages from the tool's properties; its Apply copies the current
 * properties, lets the pages overwrite their share and hands the result back in one call. Optional
 * properties decide which controls are enabled and whether the ratio page exists at all.
 * CDrawLineListDlg keeps no tools of its own: a row number is the index into the figure's current
 * list, so rows and tools have to stay in step.
 */
#include "chart/tools/line_properties.h"

#include "chart/objects/minute_figure.h"
#include "drawbase/view/qx_view.h"
#include "platform/gui/pen.h"
#include "uikit/support/control_id.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QWindow>

#include <cmath>

namespace kav {
namespace {

// Ids are unique only within a page: 1125 is the left check box on the style page and the first
// check box on the ratio page. There the ids count up, so more than 15 ratios would run the check
// boxes into the edits at 1140.
enum : int {
    kStylePageId = 203,
    kStatPageId = 205,
    kListId = 241,
    kWidthsId = 1151,
    kColorsId = 1135,
    kStylesId = 1136,
    kLeftId = 1125,
    kTextId = 10346,
    kTextLabelId = 10477,
    kExtensionLabelId = 1141,
    kRightId = 1127,
    kFirstCheckId = 1125,
    kFirstEditId = 1140,
    kListBoxId = 1201,
    kPropertiesButtonId = 1200,
    kDeleteButtonId = 106,
    kDeleteAllButtonId = 3,
    kCloseButtonId = 2,
};

constexpr QSize kSample{60, 12};
/// 0x00BBGGRR 0xFA7D00.
constexpr QColor kSelectedFrame(0x00, 0x7D, 0xFA);
/// Where an item keeps the user's word.
constexpr int kDataRole = Qt::UserRole + 1;
// Apply needs a chosen row, so a pen wider than this, which matches none, must be given a listed
// width before the page can be applied.
constexpr int kWidestPen = 7;
/// In the order the list shows them.
constexpr PenStyle kStyles[] = {PenStyle::Solid, PenStyle::Dot, PenStyle::Dash, PenStyle::DashDot,
                                PenStyle::DashDotDot};

struct NamedColor {
    std::uint32_t stored; ///< 0x00BBGGRR
    const char* name;
};
// Red sits in the low byte, so 0xFF0000 is blue and 0x0000FF is red. A stored colour is found by
// its exact value, so changing an entry unselects it for lines that already use it.
constexpr NamedColor kColors[] = {
    {0x000000, "黑色"},   {0xFF0000, "蓝色"},   {0xFFFF00, "藏青色"}, {0x00FF00, "绿色"},
    {0xFF00FF, "粉红色"}, {0x0000FF, "红色"},   {0x00FFFF, "黄色"},   {0xFFFFFF, "白色"},
    {0x800000, "深蓝色"}, {0x808000, "深青色"}, {0x008000, "深绿色"}, {0x800080, "深粉红色"},
    {0x000080, "深红色"}, {0x008080, "褐色"},   {0x808080, "灰色"},   {0xC0C0C0, "亮灰色"},
};

// Draws the icon for a combo item, which the closed box shows, and for the rows of the line list.
// The open combo list is painted by the delegate below.
QIcon Sample(CLineStyleCombo::Mode mode, std::uint32_t value)
{
    QPixmap picture(kSample);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    const int middle = kSample.height() / 2;
    switch (mode) {
    case CLineStyleCombo::Mode::Width: {
        const int height = std::clamp(int(value), 1, kSample.height());
        painter.fillRect(1, middle - height / 2, kSample.width() - 2, height, Qt::black);
        break;
    }
    case CLineStyleCombo::Mode::Color:
        painter.setPen(Qt::black);
        painter.setBrush(Color(value).ToQColor());
        // An outline drawn with a pen of one pixel covers one pixel more than its width and
        // height, hence 3 less than the picture for a white margin of one on each side.
        painter.drawRect(1, 1, kSample.width() - 3, kSample.height() - 3);
        break;
    case CLineStyleCombo::Mode::PenStyle:
        painter.setPen(QPen(Qt::black, 1, ToQtPenStyle(PenStyleFromStored(int(value)))));
        painter.drawLine(1, middle, kSample.width() - 2, middle);
        break;
    }
    return picture;
}

/// A row of the open list: the sample over the row's width, or over a square of the row's height before the name.
class LineStyleRowDelegate : public QStyledItemDelegate {
public:
    LineStyleRowDelegate(CLineStyleCombo::Mode mode, QObject* parent) : QStyledItemDelegate(parent), m_mode(mode) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(),
                option.fontMetrics.height() + option.fontMetrics.leading()};
    }

    // The base class is not asked to paint, so background, sample, name and frame must all be
    // drawn here, the frame last so that nothing covers it.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect row = option.rect;
        const QString name = index.data(Qt::DisplayRole).toString();
        const auto value = index.data(Qt::UserRole).value<std::uint32_t>();
        // A row 20 pixels high gets an 18 pixel square if it has a name, whose text then starts 20
        // pixels in. Without a name the sample fills the row but for a pixel on each side.
        const int sampleWidth = name.isEmpty() ? row.width() - 2 : row.height() - 2;
        const QRect sample(row.left() + 1, row.top() + 1, sampleWidth, row.height() - 2);
        painter->save();
        painter->fillRect(row, Qt::white);
        switch (m_mode) {
        case CLineStyleCombo::Mode::Width: {
            const int height = std::max(int(value), 1);
            painter->fillRect(sample.left(), row.center().y() - height / 2, sample.width(), height, Qt::black);
            break;
        }
        case CLineStyleCombo::Mode::Color:
            painter->setPen(Qt::black);
            painter->setBrush(Color(value).ToQColor());
            painter->drawRect(sample.adjusted(1, 1, -2, -2));
            break;
        case CLineStyleCombo::Mode::PenStyle:
            painter->setPen(QPen(Qt::black, 1, ToQtPenStyle(PenStyleFromStored(int(value)))));
            painter->drawLine(sample.left(), row.center().y(), sample.right(), row.center().y());
            break;
        }
        if (!name.isEmpty()) {
            painter->setPen(Qt::black);
            painter->setFont(option.font);
            painter->drawText(row.adjusted(row.height(), 0, 0, 0),
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
        }
        // The chosen row is framed in blue, the others in white.
        painter->setPen(option.state & QStyle::State_Selected ? kSelectedFrame : QColor(Qt::white));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(row.adjusted(0, 0, -1, -1));
        painter->restore();
    }

private:
    CLineStyleCombo::Mode m_mode;
};

} // namespace

CLineStyleCombo::CLineStyleCombo(Mode mode, QWidget* parent) : QComboBox(parent), m_mode(mode)
{
    setIconSize(kSample);
    // A view does not take ownership of its delegate; the combo as parent deletes it.
    view()->setItemDelegate(new LineStyleRowDelegate(mode, this));
}

void CLineStyleCombo::AddItem(std::uint32_t value, const QString& name)
{
    AddItem({.value = value, .name = name});
}

void CLineStyleCombo::AddItem(const LineStyleComboItem& item)
{
    constexpr int kNameChars = 31;
    // The value goes under Qt::UserRole, the default role of addItem, findData and currentData;
    // the delegate reads it there as well.
    addItem(Sample(m_mode, item.value), item.name.left(kNameChars), QVariant::fromValue(item.value));
    // The pointer is kept as a plain integer under a second role. SelectByData has to convert its
    // argument in the same way to find it, and the combo never owns or follows it.
    setItemData(count() - 1, QVariant::fromValue(reinterpret_cast<quintptr>(item.data)), kDataRole);
}

int CLineStyleCombo::SelectByData(const void* data)
{
    const int index = findData(QVariant::fromValue(reinterpret_cast<quintptr>(data)), kDataRole);
    setCurrentIndex(index);
    return index;
}

// A value that is not listed yields -1 and clears the selection, after which GetSelectedValue
// returns nothing.
int CLineStyleCombo::SelectByValue(std::uint32_t value)
{
    const int index = findData(QVariant::fromValue(value));
    setCurrentIndex(index);
    return index;
}

std::optional<std::uint32_t> CLineStyleCombo::GetSelectedValue() const
{
    return currentIndex() >= 0 ? std::optional(currentData().value<std::uint32_t>()) : std::nullopt;
}

CLineStylePage::CLineStylePage(const LineToolProperties& properties, QWidget* parent)
    : CWekPropertyPage("线条风格", parent),
      m_widths(SetControlId(new CLineStyleCombo(CLineStyleCombo::Mode::Width), kWidthsId)),
      m_colors(SetControlId(new CLineStyleCombo(CLineStyleCombo::Mode::Color), kColorsId)),
      m_styles(SetControlId(new CLineStyleCombo(CLineStyleCombo::Mode::PenStyle), kStylesId)),
      m_left(SetControlId(new QCheckBox("向左"), kLeftId)), m_right(SetControlId(new QCheckBox("向右"), kRightId)),
      m_text(SetControlId(new QLineEdit, kTextId))
{
    SetControlId(this, kStylePageId);
    // The lists must be filled before the selection below, which searches them for the tool's
    // values.
    for (int width = 1; width <= kWidestPen; ++width)
        m_widths->AddItem(width);
    for (const NamedColor& color : kColors)
        m_colors->AddItem(color.stored, color.name);
    for (const PenStyle style : kStyles)
        m_styles->AddItem(std::uint32_t(style));
    // A stored width below 1 is shown as 1, the thinnest row, and is written back as 1 when the
    // page is applied.
    m_widths->SelectByValue(std::max(properties.pen.width, 1));
    m_colors->SelectByValue(properties.pen.color.Stored());
    m_styles->SelectByValue(std::uint32_t(properties.pen.style));

    const std::uint32_t open = properties.openEnds.value_or(0);
    m_left->setChecked(open & LineToolStyle::LeftOpen);
    m_right->setChecked(open & LineToolStyle::RightOpen);
    auto* extension = SetControlId(new QLabel("延伸："), kExtensionLabelId);
    // An absent optional means that the tool has no such property; the controls stay visible but
    // disabled. The text field further down follows the same rule.
    for (QWidget* control : std::initializer_list<QWidget*>{extension, m_left, m_right})
        control->setEnabled(properties.openEnds.has_value());

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("线宽："), 0, 0);
    grid->addWidget(m_widths, 0, 1, 1, 2);
    grid->addWidget(new QLabel("颜色："), 1, 0);
    grid->addWidget(m_colors, 1, 1, 1, 2);
    grid->addWidget(new QLabel("线型："), 2, 0);
    grid->addWidget(m_styles, 2, 1, 1, 2);
    grid->addWidget(extension, 3, 0);
    grid->addWidget(m_left, 3, 1);
    grid->addWidget(m_right, 3, 2);
    auto* textLabel = SetControlId(new QLabel("文字："), kTextLabelId);
    textLabel->setBuddy(m_text);
    grid->addWidget(textLabel, 4, 0);
    grid->addWidget(m_text, 4, 1, 1, 2);
    for (QWidget* control : std::initializer_list<QWidget*>{textLabel, m_text})
        control->setEnabled(properties.text.has_value());
    m_text->setText(properties.text.value_or(QString()));
    // The empty row below the controls takes up spare height, so the rows above stay together at
    // the top.
    grid->setRowStretch(5, 1);
}

bool CLineStylePage::Apply(LineToolProperties& properties) const
{
    const std::optional<std::uint32_t> width = m_widths->GetSelectedValue();
    const std::optional<std::uint32_t> color = m_colors->GetSelectedValue();
    const std::optional<std::uint32_t> style = m_styles->GetSelectedValue();
    // Checked before anything is written, so a refusal leaves the properties as they were.
    if (!width || !color || !style)
        return false;
    properties.pen = {Color(*color), int(*width), PenStyleFromStored(int(*style))};
    // Only a property the tool already has is replaced; filling an absent one would claim a
    // feature the tool lacks.
    if (properties.openEnds) {
        properties.openEnds = (m_left->isChecked() ? LineToolStyle::LeftOpen : 0U) |
                              (m_right->isChecked() ? LineToolStyle::RightOpen : 0U);
    }
    if (properties.text)
        properties.text = m_text->text();
    return true;
}

CLineStatPage::CLineStatPage(const LineToolRatios& ratios, QWidget* parent) : CWekPropertyPage("直线状态", parent)
{
    SetControlId(this, kStatPageId);
    auto* grid = new QGridLayout(this);
    for (int at = 0; at < std::ssize(ratios); ++at) {
        QCheckBox* check = m_checks[at] = SetControlId(new QCheckBox, kFirstCheckId + at);
        QLineEdit* edit = m_edits[at] = SetControlId(new QLineEdit, kFirstEditId + at);
        const bool used = ratios[at] > 0;
        check->setChecked(used);
        // Six decimals, so 0.382 reads "0.382000". GetRatios parses this text again, so digits
        // beyond the sixth do not survive an apply.
        edit->setText(used ? QString::asprintf("%lf", ratios[at]) : QString());
        edit->setEnabled(used);
        // Connected after the initial state is set, so filling the page does not trigger it or
        // move the focus. Unchecking discards the number, and checking again starts with an empty
        // field.
        connect(check, &QCheckBox::toggled, edit, [edit](bool on) {
            if (!on)
                edit->clear();
            edit->setEnabled(on);
            if (on)
                edit->setFocus();
        });
        // Six pairs to a column: index 7 goes to row 1, with its check box in column 2 and its
        // edit in column 3.
        grid->addWidget(check, at % 6, at / 6 * 2);
        grid->addWidget(edit, at % 6, at / 6 * 2 + 1);
    }
}

LineToolRatios CLineStatPage::GetRatios() const
{
    LineToolRatios ratios{};
    for (std::size_t at = 0; at < ratios.size(); ++at) {
        const double value = m_checks[at]->isChecked() ? m_edits[at]->text().trimmed().toDouble() : 0;
        // Text that is not a number parses as 0, and negative or non-finite input is turned into 0
        // as well, which means unused. Each ratio keeps its position, so unused ones leave gaps.
        ratios[at] = std::isfinite(value) && value > 0 ? value : 0;
    }
    return ratios;
}

CLinePropertySheet::CLinePropertySheet(CLineToolBase& tool, QWidget* parent)
    : CQXPropertySheetBase("属性", parent), m_tool(tool), m_style(new CLineStylePage(tool.GetProperties()))
{
    AddPage(m_style);
    if (const std::optional<LineToolRatios> ratios = tool.GetProperties().ratios)
        AddPage(m_stat = new CLineStatPage(*ratios));
}

bool CLinePropertySheet::Apply()
{
    // Starting from the tool's present properties preserves whatever the pages do not edit. The
    // tool is touched only by the final SetProperties, so a failing style page changes nothing.
    LineToolProperties properties = m_tool.GetProperties();
    if (!m_style->Apply(properties))
        return false;
    if (m_stat)
        properties.ratios = m_stat->GetRatios();
    m_tool.SetProperties(properties);
    return true;
}

bool ShowLineProperties(CLineToolBase& tool, QWidget* parent)
{
    CLinePropertySheet sheet(tool, parent);
    return sheet.DoModal() == DialogResult::Ok;
}

CDrawLineListDlg::CDrawLineListDlg(CQXMinuteFigure& figure, CQXView* view, QWidget* parent)
    : CWekBaseDialog(kListId, parent), m_figure(figure), m_view(view), m_list(SetControlId(new QListWidget, kListBoxId))
{
    setWindowTitle("画线列表");
    auto* buttons = new QVBoxLayout;
    const auto add = [&](const QString& text, int id, void (CDrawLineListDlg::*action)()) {
        QPushButton* button = CreateButton(text, id);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
    };
    add("属性...", kPropertiesButtonId, &CDrawLineListDlg::OpenSelected);
    add("删除", kDeleteButtonId, &CDrawLineListDlg::DeleteSelected);
    add("删除所有", kDeleteAllButtonId, &CDrawLineListDlg::DeleteAll);
    QPushButton* close = CreateButton("关闭", kCloseButtonId);
    // This button is connected apart from the others because EndDialog needs a result, while the
    // helper takes methods without arguments.
    connect(close, &QPushButton::clicked, this, [this] { EndDialog(DialogResult::Cancel); });
    buttons->addWidget(close);
    buttons->addStretch();
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CDrawLineListDlg::OpenSelected);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    Fill();
}

void CDrawLineListDlg::mousePressEvent(QMouseEvent* event)
{
    // A left press on the dialog's own surface drags the window. Without a native window yet, or
    // where the platform cannot start a move, the press goes to the base class.
    if (event->button() == Qt::LeftButton && windowHandle() && windowHandle()->startSystemMove())
        event->accept();
    else
        CWekBaseDialog::mousePressEvent(event);
}

void CDrawLineListDlg::Fill()
{
    m_list->clear();
    // Every tool gets a row, even one that is no CLineToolBase, which shows white without a name.
    // Skipping it would shift the rows after it against the indices that SelectedTool uses.
    for (const CLineTool* tool : m_figure.GetLineTools()) {
        const auto* drawing = dynamic_cast<const CLineToolBase*>(tool);
        const Color color = drawing ? drawing->GetPen().color : kWhite;
        m_list->addItem(new QListWidgetItem(Sample(CLineStyleCombo::Mode::Color, color.Stored()),
                                            drawing ? drawing->GetDisplayName() : QString()));
    }
    m_list->setCurrentRow(m_list->count() > 0 ? 0 : -1);
}

CLineTool* CDrawLineListDlg::SelectedTool() const
{
    // The list is fetched anew on each call, so no pointer outlives a change to the figure. The
    // range check covers an empty selection, row -1, and a figure that now holds fewer tools.
    const std::vector<CLineTool*> tools = m_figure.GetLineTools();
    const int row = m_list->currentRow();
    return row >= 0 && row < std::ssize(tools) ? tools[row] : nullptr;
}

void CDrawLineListDlg::OpenSelected()
{
    CLineTool* tool = SelectedTool();
    if (!tool || !m_view)
        return;
    m_figure.SelectLineAndCommand(tool, m_view, int(FigureCommand::Properties), 0);
    // Fill rebuilds the rows with the edited colours and selects the first one, so the row is
    // remembered before and restored after.
    const int row = m_list->currentRow();
    Fill();
    m_list->setCurrentRow(row);
}

void CDrawLineListDlg::DeleteSelected()
{
    CLineTool* tool = SelectedTool();
    if (!tool || !m_view)
        return;
    // The tool was looked up before this because removing the row changes the current one.
    // takeItem gives up ownership of the item, so it has to be deleted here.
    delete m_list->takeItem(m_list->currentRow());
    m_figure.SelectLineAndCommand(tool, m_view, int(FigureCommand::Delete), 0);
    m_figure.Invalidate(m_view);
}

void CDrawLineListDlg::DeleteAll()
{
    m_list->clear();
    if (!m_view)
        return;
    m_figure.LineToolCommand(m_view, int(FigureCommand::DeleteAll), 1);
    m_figure.Invalidate(m_view);
}

bool ShowLineToolList(CQXBase* object, CQXView* view)
{
    // The cast yields null for a null object as well as for another kind, so both return false.
    // True only tells that the dialog was shown, not that a line was changed.
    auto* figure = dynamic_cast<CQXMinuteFigure*>(object);
    if (!figure || !view)
        return false;
    CDrawLineListDlg dialog(*figure, view, view->GetWindow());
    dialog.DoModal();
    return true;
}

} // namespace kav
