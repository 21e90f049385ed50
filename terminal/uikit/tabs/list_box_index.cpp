/*
 * Shows the rows of a tab strip in list mode and passes the user's choice back to the strip. Each
 * row carries a block of fixed size under one item role, and the delegate reads the caption from
 * that block whenever it paints. MakeBlock writes the same layout that the delegate reads, so the
 * two must change together. A double click sends the strip's own TabChanged and then looks up
 * through the parent widgets for a view that can fold the list away.
 */
#include "uikit/tabs/list_box_index.h"

#include "drawbase/settings/public_data.h"
#include "platform/gbk.h"
#include "uikit/support/control_id.h"
#include "uikit/tabs/cool_tab.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>

namespace kav {
namespace {

constexpr int kBlockRole = Qt::UserRole;

// Used for measuring as well as painting, so the row height suits the text drawn in it.
QFont InfoFont()
{
    return SchemeFont(FontId::InfoText).ToQFont();
}

// Paints a row entirely by itself, without the base class. The list is its parent and deletes it,
// as setItemDelegate does not take ownership.
class IndexRowDelegate final : public QStyledItemDelegate {
public:
    explicit IndexRowDelegate(CQXListBoxIndex& list) : QStyledItemDelegate(&list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_list.MeasureItem()};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QByteArray block = index.data(kBlockRole).toByteArray();
        // A row added without a block has nothing to paint. Any block from AddItem is full size,
        // so the slice at the text offset below stays within it.
        if (block.isEmpty())
            return;
        const bool selected = option.state & QStyle::State_Selected;
        const QRect row = option.rect;
        painter->save();
        painter->fillRect(row,
                          SchemeColor(selected ? ColorId::HighlightBackground : ColorId::InfoBackground).ToQColor());
        const QString text = FromGbkField(QByteArrayView(block).sliced(CQXListBoxIndex::kTextOffset));
        if (!text.isEmpty()) {
            painter->setPen(selected ? QColor(Qt::white) : SchemeColor(ColorId::InfoText).ToQColor());
            painter->setFont(InfoFont());
            painter->drawText(row.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        }
        if (selected) {
            // The focus rectangle round the whole row.
            painter->setPen(QPen(SchemeColor(ColorId::InfoText).ToQColor(), 1, Qt::DotLine));
            painter->setBrush(Qt::NoBrush);
            // An outline drawn with a pen one pixel wide reaches one pixel past the rectangle's
            // size, so it is made smaller to stay inside the row.
            painter->drawRect(row.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }

private:
    CQXListBoxIndex& m_list;
};

} // namespace

CQXListBoxIndex::CQXListBoxIndex(QWidget* parent) : QListWidget(parent)
{
    SetControlId(this, kControlId);
    setItemDelegate(new IndexRowDelegate(*this));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(SingleSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Holds because MeasureItem gives one height for all rows; the view need not measure each.
    setUniformItemSizes(true);
}

CQXListBoxIndex::~CQXListBoxIndex()
{
    ResetItems();
}

void CQXListBoxIndex::AddItem(const QByteArray& block)
{
    QByteArray copy = block.left(kBlockSize);
    // A block of 20 bytes gets 236 zeros, while one of 300 has already been cut to 256.
    copy.append(kBlockSize - copy.size(), '\0');
    auto* row = new QListWidgetItem;
    row->setData(kBlockRole, copy);
    addItem(row);
}

void CQXListBoxIndex::ResetItems()
{
    clear();
}

QByteArray CQXListBoxIndex::GetItemBlock(int row) const
{
    // Outside the list item() gives null, which becomes an empty block here.
    const QListWidgetItem* found = item(row);
    return found ? found->data(kBlockRole).toByteArray() : QByteArray();
}

QByteArray CQXListBoxIndex::MakeBlock(const QString& text)
{
    QByteArray block(kBlockSize, '\0');
    // At most 256 - 11 - 1 = 244 bytes are taken, so a zero always remains to end the text. The
    // replacement is as long as what it replaces, which keeps the block at its full size.
    const QByteArray bytes = ToGbk(text, kBlockSize - kTextOffset - 1);
    block.replace(kTextOffset, bytes.size(), bytes);
    return block;
}

int CQXListBoxIndex::MeasureItem() const
{
    const QFontMetrics metrics(InfoFont());
    // A font 16 high with a leading of 1 gives rows of 20.
    return metrics.height() + 4 * metrics.leading();
}

void CQXListBoxIndex::keyPressEvent(QKeyEvent* event)
{
    const bool swallowed =
        event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape;
    // Returning without the base class leaves the event accepted, so Enter and Escape do not go on
    // to the parent, a dialog for instance. With no current row they take the usual way.
    if (swallowed && currentRow() >= 0)
        return;
    QListWidget::keyPressEvent(event);
}

void CQXListBoxIndex::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    // Everything needed later is fetched before the signal, since neither this list nor the strip
    // may be touched after it. If the holder is gone too, its pointer is null and the loop does
    // not run.
    const int selected = currentRow();
    auto* strip = qobject_cast<CWekCoolTab*>(parentWidget());
    if (!strip || !strip->parentWidget())
        return;
    // As a click on a main tab; the strip's holder may rebuild the strip and this list with it.
    const QPointer<QWidget> holder = strip->parentWidget();
    emit strip->TabChanged(selected, TabNotice::Click);
    for (QWidget* up = holder.data(); up; up = up->parentWidget()) {
        // The folder is a plain interface and not a QObject, hence dynamic_cast. Only the nearest
        // one is told to fold.
        if (auto* folder = dynamic_cast<TabListFolder*>(up)) {
            folder->Layout(1);
            break;
        }
    }
}

void CQXListBoxIndex::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before the base class opens its own on the viewport;
        // two cannot be active there at once.
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), SchemeColor(ColorId::InfoBackground).ToQColor());
    }
    if (count() > 0)
        QListWidget::paintEvent(event);
}

} // namespace kav
