/*
 * Shows two lists, the buttons a bar can still take on the left and those it holds on the right,
 * and applies each edit to the bar at once. Every row carries its command under `Qt::UserRole`, 0
 * for a separator, and both the painting and the edits go by that number. `Fill` reads the bar
 * into the lists; adding, removing and moving change the rows first, then `ApplyToBar` turns the
 * right list into the bar's new layout. Between edits the lists must therefore mirror the bar, so
 * a change made from outside needs another `Fill`.
 */
#include "bars/tool_bar_customize.h"

#include "bars/tool_bar.h"
#include "uikit/support/control_id.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <qdrawutil.h>

namespace kav {
namespace {

constexpr QColor kFocusFrame(0x00, 0x80, 0xFF); ///< around the text of the item that has the focus

// In the order of the values of `ToolBarText`, since the index in the combo box is cast to that
// type and back.
constexpr const char* kTextOptions[] = {"显示文字标签", "选择性地将文字置于右侧", "无文字标签"};
constexpr char kSeparatorText[] = "分割符";

// No row gives -1, because 0 already means a separator.
int CommandOf(const QListWidgetItem* row)
{
    return row ? row->data(Qt::UserRole).toInt() : -1;
}

/// A row of the two button lists: the icon on a small button face at the left, the text beside it on white; a
/// separator shows an etched line in place of the icon.
class ButtonRowDelegate : public QStyledItemDelegate {
public:
    ButtonRowDelegate(QSize iconSize, QObject* parent) : QStyledItemDelegate(parent), m_iconSize(iconSize) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The height comes from the icon alone, with 3 pixels above and below: 18-pixel icons give
        // rows 24 pixels high, whatever the font.
        return {QStyledItemDelegate::sizeHint(option, index).width() + 6, m_iconSize.height() + 6};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QPalette& palette = option.palette;
        const QRect row = option.rect;
        const QRect cell(row.left(), row.top(), m_iconSize.width() + 6, row.height());
        // `QRect::right()` is the last column inside, hence the + 1. In a row of 220 pixels from 0
        // with 18-pixel icons, the cell covers 0 to 23 and the text 24 to 219.
        const QRect text(cell.right() + 1, row.top(), row.right() - cell.right(), row.height());
        painter->save();
        painter->fillRect(cell, Qt::white);
        const QRect face = cell.adjusted(1, 1, -1, -1);
        const bool selected = option.state & QStyle::State_Selected;
        // The background stays white in a selected row too; only the thicker edge of this panel
        // tells it apart.
        qDrawShadePanel(painter, face, palette, false, selected ? 2 : 1, &palette.brush(QPalette::Button));
        painter->fillRect(text, Qt::white);
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(kFocusFrame);
            // A one-pixel pen draws the right and bottom edges one pixel outside the rectangle, so
            // -3 there leaves the same gap of 2 pixels as at the left and top.
            painter->drawRect(text.adjusted(2, 2, -3, -3));
        }
        if (index.data(Qt::UserRole).toInt() == 0) {
            const int middle = cell.center().y();
            painter->setPen(palette.color(QPalette::Dark));
            painter->drawLine(face.left() + 3, middle, face.right() - 3, middle);
            painter->setPen(palette.color(QPalette::Light));
            painter->drawLine(face.left() + 3, middle + 1, face.right() - 3, middle + 1);
        } else {
            const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
            icon.paint(painter, QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, m_iconSize, cell));
        }
        painter->setPen(palette.color(QPalette::ButtonText));
        const QRect textArea = text.adjusted(5, 0, -4, 0);
        const QString shown =
            option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textArea.width());
        painter->drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        painter->restore();
    }

private:
    QSize m_iconSize;
};

} // namespace

// The dialog works on the bar itself, not on a copy, so the bar must outlive it.
CCustomizeDialog::CCustomizeDialog(CFlatToolBar& bar, ToolBarText textOption, int iconOption, QWidget* parent)
    : CWekBaseDialog(0, parent), m_bar(bar), m_iconOption(iconOption),
      m_available(SetControlId(new QListWidget, kAvailable)), m_current(SetControlId(new QListWidget, kCurrent)),
      m_textOptions(SetControlId(new QComboBox, kTextOption))
{
    SetAnimated(false);
    setWindowTitle(bar.windowTitle().isEmpty() ? QString("自定义工具栏")
                                               : QString("自定义工具栏 - %1").arg(bar.windowTitle()));
    for (QListWidget* list : {m_available, m_current}) {
        list->setIconSize(bar.iconSize());
        // A view doesn't take ownership of its delegate; the list as parent deletes it.
        list->setItemDelegate(new ButtonRowDelegate(bar.iconSize(), list));
        QPalette white = list->palette();
        white.setColor(QPalette::Base, Qt::white);
        list->setPalette(white);
        list->setMinimumSize(220, 260);
    }
    for (const char* text : kTextOptions)
        m_textOptions->addItem(text);
    // The items must be there already, or there would be no index to select.
    SetTextOption(textOption);
    // `activated` comes only from the user's choice, so `SetTextOption` can set the box from code
    // without calling the bar again.
    connect(m_textOptions, &QComboBox::activated, this,
            [this](int index) { m_bar.SetTextOption(static_cast<ToolBarText>(index)); });

    QPushButton* add = CreateButton("添加(&A) ->", kAdd);
    QPushButton* remove = CreateButton("<- 删除(&R)", kRemove);
    QPushButton* close = CreateButton("关闭(&C)", int(DialogResult::Cancel));
    QPushButton* reset = CreateButton("重置(&E)", kReset);
    QPushButton* up = CreateButton("上移(&U)", kMoveUp);
    QPushButton* down = CreateButton("下移(&D)", kMoveDown);
    connect(add, &QPushButton::clicked, this, &CCustomizeDialog::AddSelected);
    connect(remove, &QPushButton::clicked, this, &CCustomizeDialog::RemoveSelected);
    // Closing rejects the dialog but undoes nothing: the edits are on the bar already, and
    // `OnCustomize` saves them whatever the result.
    connect(close, &QPushButton::clicked, this, &CCustomizeDialog::reject);
    connect(reset, &QPushButton::clicked, this, [this] {
        // The bar restores its layout while this signal is being emitted; `Fill` has to follow, or
        // it would read the layout from before the reset.
        emit ResetRequested();
        Fill();
    });
    connect(up, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
    connect(down, &QPushButton::clicked, this, [this] { MoveSelected(1); });
    connect(m_available, &QListWidget::itemDoubleClicked, this, &CCustomizeDialog::AddSelected);
    connect(m_current, &QListWidget::itemDoubleClicked, this, &CCustomizeDialog::RemoveSelected);

    // The keys of the labels go to their lists.
    const auto caption = [](const QString& text, QWidget* list) {
        auto* label = new QLabel(text);
        label->setBuddy(list);
        return label;
    };
    auto* left = new QVBoxLayout;
    left->addWidget(caption("可用工具栏按钮(&V):", m_available));
    left->addWidget(m_available, 1);
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(caption("当前工具栏按钮(&T):", m_current));
    right->addWidget(m_current, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(close);
    side->addWidget(reset);
    side->addSpacing(12);
    side->addWidget(up);
    side->addWidget(down);
    side->addStretch(1);
    auto* lists = new QHBoxLayout;
    lists->addLayout(left, 1);
    lists->addLayout(middle);
    lists->addLayout(right, 1);
    lists->addLayout(side);
    auto* options = new QHBoxLayout;
    options->addWidget(new QLabel("文字选项:"));
    options->addWidget(m_textOptions);
    options->addStretch(1);
    // Joining the nested layouts to one set on the dialog makes the dialog the parent of their
    // widgets.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(options);
    Fill();
}

void CCustomizeDialog::SetTextOption(ToolBarText option)
{
    m_textOptions->setCurrentIndex(static_cast<int>(option));
}

// The row belongs to nobody until a list takes it, so callers insert it straight away.
QListWidgetItem* CCustomizeDialog::MakeRow(int command) const
{
    auto* row = command == 0 ? new QListWidgetItem(kSeparatorText)
                             : new QListWidgetItem(m_bar.GetButtonIcon(command), m_bar.GetButtonText(command));
    row->setData(Qt::UserRole, command);
    return row;
}

void CCustomizeDialog::Fill()
{
    m_available->clear();
    m_current->clear();
    // Includes the buttons that are hidden because nobody handles their command, so editing other
    // rows doesn't lose them.
    const ToolBarLayout layout = m_bar.GetLayout();
    m_available->addItem(MakeRow(0)); // there is always one more separator to take
    // With a default order of A, B, C and a bar holding only B, the left list becomes separator,
    // A, C.
    for (CommandId command : m_bar.GetButtonCommands()) {
        if (std::ranges::find(layout, command) == layout.end())
            m_available->addItem(MakeRow(command));
    }
    for (CommandId command : layout)
        m_current->addItem(MakeRow(command));
    m_available->setCurrentRow(0);
    m_current->setCurrentRow(0);
}

void CCustomizeDialog::AddSelected()
{
    QListWidgetItem* chosen = m_available->currentItem();
    if (!chosen)
        return;
    const int command = CommandOf(chosen);
    // The new row goes in above the current one and becomes current itself, so adding X and then Y
    // puts Y above X. Without a current row it goes to the end.
    const int at = m_current->currentRow() < 0 ? m_current->count() : m_current->currentRow();
    m_current->insertItem(at, MakeRow(command));
    // A button is on one side only, while the separator stays to be taken again. `takeItem` hands
    // the row over, so it must be deleted here.
    if (command != 0)
        delete m_available->takeItem(m_available->row(chosen));
    m_current->setCurrentRow(at);
    ApplyToBar();
}

void CCustomizeDialog::RemoveSelected()
{
    const int at = m_current->currentRow();
    QListWidgetItem* chosen = m_current->item(at);
    if (!chosen)
        return;
    const int command = CommandOf(chosen);
    delete m_current->takeItem(at);
    if (command != 0) {
        // Back in its place among the available ones, which keep the default order.
        const std::vector<CommandId> order = m_bar.GetButtonCommands();
        const auto rank = [&order](int id) { return std::ranges::find(order, id) - order.begin(); };
        // Row 0 is the separator that `Fill` puts first. With the order A, B, C, D and separator,
        // A, D on the left, a removed C passes A and lands at row 2, before D.
        int place = 1;
        while (place < m_available->count() && rank(CommandOf(m_available->item(place))) < rank(command))
            ++place;
        m_available->insertItem(place, MakeRow(command));
    }
    // Removing the last of five rows selects row 3; removing the only row gives -1, which leaves
    // none current.
    m_current->setCurrentRow(std::min(at, m_current->count() - 1));
    ApplyToBar();
}

void CCustomizeDialog::MoveSelected(int step)
{
    const int at = m_current->currentRow();
    const int to = at + step;
    if (at < 0 || to < 0 || to >= m_current->count())
        return;
    // The row is taken out before the insertion, so `to` counts in the shortened list: moving A
    // down in A, B, C leaves B, C, and inserting at 1 gives B, A, C.
    m_current->insertItem(to, m_current->takeItem(at));
    m_current->setCurrentRow(to);
    ApplyToBar();
}

void CCustomizeDialog::ApplyToBar()
{
    ToolBarLayout layout;
    for (int row = 0; row < m_current->count(); ++row)
        layout.push_back(CommandOf(m_current->item(row)));
    m_bar.SetLayout(layout);
    // `SetLayout` puts back buttons and fresh separators without asking the handlers; this hides
    // the unhandled buttons and the separators at either end or next to another, though they stay
    // in the layout.
    m_bar.UpdateCommands();
}

} // namespace kav
