/*
 * Draws one list in fixed colours through a delegate, and gives another its selection and header
 * behaviour at the moment Qt polishes it. In the first, the delegate asks the list for its first
 * selected row while painting, so a selection change has to repaint the whole viewport. In the
 * second, whether images are present at polish time decides the behaviour, so they must be set
 * before that.
 */
#include "uikit/lists/simple_lists.h"

#include "uikit/support/gdi_set.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include <utility>

namespace kav {
namespace {

const QColor kSelectedBack(49, 106, 197);

class TwoColourDelegate : public QStyledItemDelegate {
public:
    explicit TwoColourDelegate(CKavListCtrlBase* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        // Child rows are numbered from 0 as well, so only a top-level row may match.
        const bool first = !index.parent().isValid() && index.row() == m_list->FirstSelectedRow();
        plain.state &= ~QStyle::State_Selected;
        plain.backgroundBrush = first ? kSelectedBack : QColor(Qt::white);
        plain.palette.setColor(QPalette::Text, first ? Qt::white : Qt::black);
        // The base paint fills its own copy of the option from the model again, which resets
        // backgroundBrush; this fill is what lays the colour down.
        painter->fillRect(option.rect, plain.backgroundBrush);
        QStyledItemDelegate::paint(painter, plain, index);
    }

private:
    CKavListCtrlBase* m_list;
};

} // namespace

CKavListCtrlBase::CKavListCtrlBase(QWidget* parent) : CWekListCtrlBase(parent)
{
    setItemDelegate(new TwoColourDelegate(this));
    setSelectionMode(ExtendedSelection);
    setSelectionBehavior(SelectRows);
}

int CKavListCtrlBase::FirstSelectedRow() const
{
    for (int row = 0; row < GetItemCount(); ++row)
        if (topLevelItem(row)->isSelected())
            return row;
    return -1;
}

// With rows 2 and 5 selected, deselecting row 2 turns row 5 blue, although Qt reports a change for
// row 2 only.
void CKavListCtrlBase::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    CWekListCtrlBase::selectionChanged(selected, deselected);
    // The blue row can move to a row whose own selection did not change.
    viewport()->update();
}

bool CSimpleHeaderHook::eventFilter(QObject*, QEvent*)
{
    return false;
}

CSimpleListCtrl::CSimpleListCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionBehavior(SelectItems);
    header()->setSectionsMovable(false);
}

bool CSimpleListCtrl::event(QEvent* event)
{
    // The list's creation: before it is first shown.
    if (event->type() == QEvent::Polish && !std::exchange(m_created, true)) {
        // Runs once, at the first Polish event. Without images this replaces the selection
        // behaviour and the fixed columns set by the constructor; images that arrive later change
        // nothing here.
        if (m_images.empty()) {
            setSelectionBehavior(SelectRows);
            setAllColumnsShowFocus(true);
            header()->setSectionsMovable(true);
        }
        QPalette colours = palette();
        colours.setColor(QPalette::Base, GetGdiSet().ListBackground().ToQColor());
        setPalette(colours);
    }
    return QTreeWidget::event(event);
}

bool CSimpleListCtrl::InstallHeaderHook(int option)
{
    // Deleting the old hook also takes it off the header and clears the QPointer. The new one is a
    // child of the list and goes with it.
    delete m_headerHook.data();
    QHeaderView* watched = header();
    if (!watched)
        return false;
    m_headerHook = new CSimpleHeaderHook(option, this);
    watched->installEventFilter(m_headerHook);
    return true;
}

void CSimpleListCtrl::SetColumns(const QStringList& headings)
{
    setColumnCount(static_cast<int>(headings.size()));
    setHeaderLabels(headings);
}

} // namespace kav
