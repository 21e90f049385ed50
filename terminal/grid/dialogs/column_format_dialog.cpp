/*
 * Lets the user edit how a column is shown: title, type, width, alignment, colour and decoration.
 * Choosing a column loads its GridColumnDef into the controls through LoadColumnItem, and ApplyTo
 * writes the controls back to the definition and stores it. An index of -1 stands for the current
 * column or, when the all-fields box is ticked, for the whole list. In that mode the controls
 * start blank, and a blank text, list or radio group leaves that property of each column alone.
 * Several slots react to changes in the controls, so filling them in code needs blocked signals at
 * certain points.
 */
#include "grid/dialogs/column_format_dialog.h"

#include "drawbase/settings/public_data.h"
#include "grid/dialogs/field_group_dialog.h"
#include "uikit/lists/drag_list_box.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace kav {
namespace {

constexpr int kSameColor = ColumnFlag::OwnColor;
using namespace ColumnFlag;

// ApplyTo clears all of these bits before it sets a new type, so nothing of the old type is left
// behind. The decoration mask does the same for its list.
constexpr int kTypeMask = Text | Number | Integer | FormulaValue | NotSortable | AnyBar;
constexpr int kDecorationMask = HideMark | Arrow | Price | ShowSign;
constexpr int kColorNameChars = 32;

// Indexed by the position in the type list, so the order must match kTypeNames and the indexes
// that TypeIndexOf returns.
constexpr int kTypeBits[] = {
    Text, Number, Integer, FormulaValue, NotSortable, HorizontalBar | TextAndBar, VerticalBar | TextAndBar, TextAndBar};
constexpr const char* kTypeNames[] = {"１、字符型", "２、数值型",   "３、浮点型",   "４、日期型",
                                      "５、备注型", "６、横向绘图", "７、纵向绘图", "８、图文结合"};
// Positions in the type list, used by UpdateAbsoluteBox; they must move along if the list is
// reordered.
constexpr int kTextType = 0;
constexpr int kDateType = 3;
// Runs parallel to kDecorationNames, and DecorationIndexOf returns positions in it.
constexpr int kDecorationBits[] = {HideMark, Arrow, Price, ShowSign, Arrow | Price, Price | ShowSign};
constexpr const char* kDecorationNames[] = {"１、自动",
                                            "２、上下箭头",
                                            "３、下划线（小数）",
                                            "４、＋－符号",
                                            "５、箭头和下划线（小数）组合",
                                            "６、＋－符号和下划线（小数）组合"};

enum Alignment { kLeft, kCenter, kRight };

// Right wins if both bits are set, and left means that neither is.
int AlignmentOf(int format)
{
    return format & CellFormat::Right ? kRight : format & CellFormat::Center ? kCenter : kLeft;
}

/// Outside all-fields mode left or no choice clears the alignment; inside it the word stays.
void ApplyAlignment(int& format, int chosen, bool allFields)
{
    if (allFields && chosen != kCenter && chosen != kRight)
        return;
    // A word never set is given its bits before one of them changes, so that -1 is never written with a bit changed.
    if (format == CellFormat::Unset)
        format = CellFormat::Default;
    // Setting one bit has to clear the other: a right bit left over would hide a new centre choice
    // from AlignmentOf.
    if (chosen == kCenter)
        format = (format | CellFormat::Center) & ~CellFormat::Right;
    else if (chosen == kRight)
        format = (format | CellFormat::Right) & ~CellFormat::Center;
    else if (!allFields)
        format &= ~CellFormat::AlignMask;
}

QIcon ColorSwatch(const QColor& color)
{
    QPixmap swatch(16, 12);
    swatch.fill(color);
    // The outline is drawn one pixel beyond the rectangle's width and height, so 15 by 11 gives a
    // frame that just fits the 16 by 12 swatch. The temporary painter ends with this statement,
    // before the pixmap is returned.
    QPainter(&swatch).drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    return swatch;
}

// The button ids are the Alignment values, so checkedId() can be handed straight to
// ApplyAlignment.
QButtonGroup* AddAlignmentRadios(QWidget* owner, QGroupBox* box)
{
    auto* group = new QButtonGroup(owner);
    auto* row = new QHBoxLayout(box);
    for (const auto& [id, text] : {std::pair(kLeft, "左对齐"), {kCenter, "居中"}, {kRight, "右对齐"}}) {
        auto* radio = new QRadioButton(text, box);
        group->addButton(radio, id);
        row->addWidget(radio);
    }
    group->setExclusive(true);
    return group;
}

// An exclusive group does not let its checked button be unchecked, so exclusivity is off
// meanwhile. Afterwards checkedId() is -1, which ApplyAlignment takes as no choice.
void ClearRadios(QButtonGroup* group)
{
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons())
        button->setChecked(false);
    group->setExclusive(true);
}

} // namespace

// Returns the position in the type list, or -1 for flags never set, which shows the list blank.
// The first matching bit wins, so a column with HorizontalBar gives 5 whether or not TextAndBar is
// set too. If no tested bit is set, the last position, 7, is returned.
int CColumnFormatDlg::TypeIndexOf(int flags)
{
    if (flags == ColumnFlag::Unset)
        return -1;
    constexpr int kTested[] = {Text, Number, Integer, FormulaValue, NotSortable, HorizontalBar, VerticalBar};
    for (int index = 0; index < std::ssize(kTested); ++index) {
        if (flags & kTested[index])
            return index;
    }
    return std::ssize(kTypeBits) - 1;
}

int CColumnFormatDlg::DecorationIndexOf(int flags)
{
    // HideMark outranks the other decoration bits, so flags with HideMark and Arrow show the first
    // entry.
    if (flags == Unset || flags & HideMark)
        return 0;
    switch (flags & (Arrow | Price | ShowSign)) {
    case Arrow: return 1;
    case Price: return 2;
    case ShowSign: return 3;
    case Arrow | Price: return 4;
    default: return 5;
    }
}

CColumnFormatDlg::CColumnFormatDlg(QWidget* parent) : CWekBaseDialog(kHelpId, parent)
{
    setWindowTitle("设置列格式");
    auto* layout = new QHBoxLayout(this);

    // The keys of the labels go to the controls under them.
    const auto caption = [this](const QString& text, QWidget* buddy) {
        auto* label = new QLabel(text, this);
        label->setBuddy(buddy);
        return label;
    };
    auto* left = new QVBoxLayout;
    m_groups = new QComboBox(this);
    m_columns = new CDragListBoxEx(this);
    // Ties in with ApplyRequested, which is connected below to save the column being left.
    m_columns->SetMode(DragListMode::ApplyBeforeLeaving);
    left->addWidget(caption("可用字段选自(&T):", m_groups));
    left->addWidget(m_groups);
    left->addWidget(caption("可用字段(&V):", m_columns));
    left->addWidget(m_columns, 1);
    m_allFields = new QCheckBox("选中以上全部字段(&E)", this);
    left->addWidget(m_allFields);
    // Fields are not made or removed here: the two buttons stay greyed.
    auto* fieldButtons = new QHBoxLayout;
    for (const char* text : {"新建字段(&N)", "删除字段(&L)"}) {
        auto* button = new QPushButton(text, this);
        button->setEnabled(false);
        button->setAutoDefault(false);
        fieldButtons->addWidget(button);
    }
    left->addLayout(fieldButtons);
    layout->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* form = new QFormLayout;
    m_text = new QLineEdit(this);
    form->addRow("文本:", m_text);
    m_type = new QComboBox(this);
    for (const char* name : kTypeNames)
        m_type->addItem(name);
    form->addRow("类型:", m_type);
    auto* widthRow = new QHBoxLayout;
    m_width = new QLineEdit(this);
    // Limits typing alone; text set by code is not checked, so ApplyTo clamps the number again.
    m_width->setValidator(new QIntValidator(0, GridColumnDef::kMaxWidth, m_width));
    widthRow->addWidget(m_width);
    widthRow->addWidget(new QLabel("个字符。", this));
    form->addRow("宽度:", widthRow);
    right->addLayout(form);

    auto* fieldBox = new QGroupBox("字段", this);
    m_columnAlign = AddAlignmentRadios(this, fieldBox);
    right->addWidget(fieldBox);
    m_absolute = new QCheckBox("列排序时将数值取绝对值。", this);
    right->addWidget(m_absolute);
    auto* textBox = new QGroupBox("文本", this);
    m_textAlign = AddAlignmentRadios(this, textBox);
    right->addWidget(textBox);

    auto* lookForm = new QFormLayout;
    m_color = new QComboBox(this);
    lookForm->addRow("颜色:", m_color);
    m_decoration = new QComboBox(this);
    for (const char* name : kDecorationNames)
        m_decoration->addItem(name);
    lookForm->addRow("属性:", m_decoration);
    right->addLayout(lookForm);
    m_sameColor = new QCheckBox("列文本和行文本使用同样的颜色。", this);
    right->addWidget(m_sameColor);
    right->addStretch(1);

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton("确定", QDialogButtonBox::AcceptRole);
    m_cancel = buttons->addButton("取消", QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CColumnFormatDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CColumnFormatDlg::reject);
    right->addWidget(buttons);
    layout->addLayout(right, 1);

    // Never shown, but it carries the FixedColumn bit of a single column from LoadColumnItem to
    // ApplyTo. Without it that bit would be lost on saving.
    m_fixed = new QCheckBox("设定为固定字段（列）。", this);
    m_fixed->setEnabled(false);
    m_fixed->hide();
    m_bestWidth = new QButtonGroup(this);
    for (const auto& [id, text] : {std::pair(0, "最佳宽度:"), {1, "最佳匹配。"}}) {
        auto* radio = new QRadioButton(text, this);
        radio->hide();
        m_bestWidth->addButton(radio, id);
    }

    // The connections come after the lists are filled. The first item added to a combo box changes
    // its current index, and UpdateAbsoluteBox would then run before m_absolute exists. The signal
    // used here reports typing by the user and not setText, so loading a column does not rename
    // its list item.
    connect(m_text, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (QListWidgetItem* item = m_columns->currentItem())
            item->setText(text);
    });
    connect(m_columns, &QListWidget::currentRowChanged, this, &CColumnFormatDlg::OnSelectionChanged);
    // The column being left keeps what was typed for it.
    connect(m_columns, &CDragListBoxEx::ApplyRequested, this, &CColumnFormatDlg::ApplyColumnItem);
    connect(m_groups, &QComboBox::currentIndexChanged, this, &CColumnFormatDlg::OnGroupChanged);
    connect(m_type, &QComboBox::currentIndexChanged, this, &CColumnFormatDlg::UpdateAbsoluteBox);
    connect(m_allFields, &QCheckBox::toggled, this, &CColumnFormatDlg::OnAllFieldsToggled);
}

// Just stored here; OnInitDialog reads both, so call this before the dialog is initialised.
void CColumnFormatDlg::SetGroup(const QString& group, const QString& columnName)
{
    m_group = group;
    m_columnName = columnName;
}

// Once set, even to an empty list, these columns are listed in place of the group's, until the
// user picks another group.
void CColumnFormatDlg::SetGridColumns(std::vector<GridColumn> columns)
{
    m_gridColumns = std::move(columns);
}

void CColumnFormatDlg::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    // Filling the group list would otherwise reach OnGroupChanged, which saves the controls before
    // any column is loaded and drops the grid's columns.
    const QSignalBlocker blockGroups(m_groups);
    // Stays at index 0 and has no id: LoadColumnItem falls back to this entry, and ApplyTo stores
    // it as -1.
    m_color->addItem("自动");
    if (CPublicData* data = GetPublicData()) {
        for (const ColorProperty* item : data->GetColorTable())
            m_color->addItem(ColorSwatch(item->color.ToQColor()), item->name.left(kColorNameChars), int(item->id));
    }
    FillGroupCombo(m_group, m_groups);
    m_groups->setEnabled(!m_gridColumns);
    FillColumns(m_columnName);
    if (m_columns->count() > 0)
        LoadColumnItem(-1);
}

void CColumnFormatDlg::FillColumns(const QString& select)
{
    // Refilling moves the current row. With signals on, the half-filled list would load columns,
    // or save the old controls into a new item. Callers load the current column themselves
    // afterwards.
    const QSignalBlocker block(m_columns);
    m_shownRow = -1;
    if (m_gridColumns) {
        std::vector<std::pair<QString, ColumnId>> columns;
        for (const GridColumn& column : *m_gridColumns)
            columns.emplace_back(column.title, column.id);
        CFieldGroupDlg::FillFieldList(m_columns, columns, select);
    } else {
        CFieldGroupDlg::FillFieldList(FieldListMode::Group, m_columns, m_groups->currentText(), nullptr, select);
    }
}

bool CColumnFormatDlg::IsAllFields() const
{
    return m_allFields->isChecked();
}

// A null result stands for a row outside the list or a column without a definition; loading and
// saving both skip such a row.
GridColumnDef* CColumnFormatDlg::DefOfItem(int index) const
{
    const QListWidgetItem* item = m_columns->item(index);
    return item ? GetColumnDef(CFieldGroupDlg::ColumnIdOf(item)) : nullptr;
}

// A column without a definition leaves the controls as they were. Nothing is written to a
// definition here.
void CColumnFormatDlg::LoadColumnItem(int index)
{
    if (IsAllFields() && index == -1) {
        m_text->clear();
        m_width->clear();
        ClearRadios(m_columnAlign);
        ClearRadios(m_textAlign);
        // The signal is let through on purpose here: UpdateAbsoluteBox greys the absolute-value
        // box for a blank type.
        m_type->setCurrentIndex(-1);
        m_decoration->setCurrentIndex(-1);
        m_color->setCurrentIndex(-1);
        m_sameColor->setChecked(false);
        m_absolute->setChecked(false);
        m_fixed->setChecked(false);
        ClearRadios(m_bestWidth);
        return;
    }
    const int row = index == -1 ? m_columns->currentRow() : index;
    const GridColumnDef* def = DefOfItem(row);
    if (!def)
        return;
    // Set after the definition is found, so it names a row whose values really are in the
    // controls.
    m_shownRow = row;
    m_text->setText(def->title);
    const int flags = def->displayFlags;
    // Flags never set are no usable set of bits, so the boxes are shown unticked without testing
    // them.
    const bool unset = flags == ColumnFlag::Unset;
    m_sameColor->setChecked(!unset && flags & kSameColor);
    m_fixed->setChecked(!unset && flags & ColumnFlag::FixedColumn);
    m_absolute->setChecked(!unset && flags & ColumnFlag::SortAbsolute);
    {
        // Loading a type is no choice of the user's: the box follows the stored bits, not the type list's rule.
        const QSignalBlocker block(m_type);
        m_type->setCurrentIndex(TypeIndexOf(flags));
    }
    m_decoration->setCurrentIndex(DecorationIndexOf(flags));
    // Needed because the type list's signal was blocked above. Flags never set leave the box open
    // to the user.
    m_absolute->setEnabled(unset || flags & (ColumnFlag::Number | ColumnFlag::Integer));
    m_bestWidth->button(0)->setChecked(true);
    m_width->setText(QString::number(def->savedWidth));
    // A header format that was never set is shown as centred.
    m_columnAlign->button(AlignmentOf(def->headerFormat == CellFormat::Unset ? CellFormat::Center : def->headerFormat))
        ->setChecked(true);
    m_textAlign->button(AlignmentOf(def->format))->setChecked(true);
    // findData gives -1 for an id that is not in the table, which then selects the automatic entry
    // at index 0.
    m_color->setCurrentIndex(std::max(m_color->findData(def->colorId), 0));
}

// With all fields ticked, -1 saves the same controls into each listed column; any other index
// saves that row alone.
void CColumnFormatDlg::ApplyColumnItem(int index)
{
    if (index == -1 && IsAllFields()) {
        for (int row = 0; row < m_columns->count(); ++row)
            ApplyTo(row);
        return;
    }
    ApplyTo(index == -1 ? m_columns->currentRow() : index);
}

void CColumnFormatDlg::ApplyTo(int row)
{
    GridColumnDef* def = DefOfItem(row);
    if (!def)
        return;
    const bool all = IsAllFields();
    // A title belongs to one column, so it is not written for all fields, and an empty text keeps
    // the old title.
    if (!all && !m_text->text().isEmpty())
        def->title = m_text->text();
    // Flags never set start from 0, so that the changes below work on a clean set of bits.
    int flags = def->displayFlags == ColumnFlag::Unset ? 0 : def->displayFlags;
    // The hidden best-width radio is reset to its first button by every load and blanked with all fields.
    flags = m_bestWidth->checkedId() != 0 ? flags | BestWidth : flags & ~BestWidth;
    // An empty box keeps the old width; without this test toInt() would turn it into 0.
    if (!m_width->text().isEmpty())
        def->width = std::clamp(m_width->text().toInt(), 0, GridColumnDef::kMaxWidth);
    flags = m_fixed->isChecked() ? flags | FixedColumn : flags & ~FixedColumn;
    flags = m_sameColor->isChecked() ? flags | kSameColor : flags & ~kSameColor;
    flags = m_absolute->isChecked() ? flags | ColumnFlag::SortAbsolute : flags & ~ColumnFlag::SortAbsolute;
    // A blank list has index -1, which must not be used as a table index and leaves the old type
    // bits standing. The decoration list below follows the same rule.
    if (m_type->currentIndex() >= 0)
        flags = (flags & ~kTypeMask) | kTypeBits[m_type->currentIndex()];
    if (m_decoration->currentIndex() >= 0)
        flags = (flags & ~kDecorationMask) | kDecorationBits[m_decoration->currentIndex()];
    def->displayFlags = flags;
    // Index 0 stores -1 for a single column, while for all fields it leaves each column's colour
    // unchanged. A blank list changes nothing in either case.
    if (m_color->currentIndex() > 0)
        def->colorId = m_color->currentData().toInt();
    else if (m_color->currentIndex() == 0 && !all)
        def->colorId = -1;
    ApplyAlignment(def->headerFormat, m_columnAlign->checkedId(), all);
    ApplyAlignment(def->format, m_textAlign->checkedId(), all);
    // Written once, after the last change, so the stored definition is complete.
    WriteColumnProperty(CFieldGroupDlg::ColumnIdOf(m_columns->item(row)), *def);
}

// Also called when the all-fields box is toggled, so that the title and group controls follow the
// mode and the values are loaded or blanked again.
void CColumnFormatDlg::OnSelectionChanged()
{
    m_text->setEnabled(!IsAllFields());
    m_groups->setEnabled(!IsAllFields());
    LoadColumnItem(-1);
}

void CColumnFormatDlg::OnGroupChanged()
{
    // The group box already shows the new group, but the list still holds the old columns. Saving
    // has to come first, as the edited item is gone once the list is refilled.
    ApplyColumnItem(-1);
    // A group chosen by the user lists that group's columns, also in a dialog opened from a grid.
    m_gridColumns.reset();
    FillColumns();
    LoadColumnItem(-1);
}

void CColumnFormatDlg::UpdateAbsoluteBox()
{
    const int type = m_type->currentIndex();
    // Text, date and blank types grey the box, but its tick stays and is still saved by ApplyTo.
    m_absolute->setEnabled(type != kTextType && type != kDateType && type >= 0);
}

void CColumnFormatDlg::OnAllFieldsToggled()
{
    const bool all = IsAllFields();
    m_columns->setEnabled(!all);
    // In all-fields mode the button saves and leaves the dialog open, which its new label tells
    // the user.
    m_ok->setText(all ? "保存" : "确定");
    m_cancel->setText(all ? "关闭" : "取消");
    OnSelectionChanged();
}

// For a single column the base class is called after saving; for all fields the dialog goes on, so
// more changes can follow.
void CColumnFormatDlg::OnOK()
{
    ApplyColumnItem(-1);
    if (!IsAllFields())
        CWekBaseDialog::OnOK();
}

// In all-fields mode this button reads "关闭", so what is in the controls is saved before closing.
// For a single column the controls are dropped unsaved.
void CColumnFormatDlg::OnCancel()
{
    if (IsAllFields())
        ApplyColumnItem(-1);
    CWekBaseDialog::OnCancel();
}

} // namespace kav
