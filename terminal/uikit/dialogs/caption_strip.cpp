/*
 * Draws and runs the strip over a page: a painted title between text fields at the left and
 * buttons at the right. Fields and buttons are child widgets in a row layout and are found again
 * by number through one item list, while the title is painted straight onto the strip, so its
 * place is worked out from the fields at each paint. Button clicks and typed keys leave as signals
 * for the page to act on. One shared pointer remembers the current strip. The menu updater at the
 * end is independent of the strip and works through the target's command handlers.
 */
#include "uikit/dialogs/caption_strip.h"

#include "drawbase/settings/public_data.h"
#include "foundation/codes/code_table.h"
#include "platform/gui/commands.h"
#include "platform/gui/font.h"
#include "uikit/buttons/shade_button.h"
#include "uikit/tips/data_tip.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace kav {
namespace {

// Returned by reference so that MakeCurrent can assign through it. The QPointer turns null by
// itself when the strip is deleted, so Current() may return null but no dangling pointer.
QPointer<CSuperTitle>& CurrentStrip()
{
    static QPointer<CSuperTitle> strip;
    return strip;
}

} // namespace

namespace {

/// A small sign of the page's kind, just left of the title: rows of a report, two lines of a comparison or the
/// line of a chart.
void DrawKindPicture(QPainter& painter, const QRect& title, int id)
{
    constexpr int kReportPicture = 30862;
    constexpr int kComparePicture = 30863;
    constexpr int kSide = 12;
    // The box ends 4 pixels before the title: a title starting at 40 puts it at 24. With a title
    // starting at less than 16 there is no room and nothing is drawn.
    const QRect box(title.left() - kSide - 4, title.center().y() - kSide / 2, kSide, kSide);
    if (box.left() < 0)
        return;
    painter.save();
    painter.setPen(QPen(SchemeColor(ColorId::NameText).ToQColor(), 1));
    // An outline one pixel wide reaches one pixel past the rectangle's size at the right and
    // bottom, so the rectangle is shrunk to stay inside the box.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    if (id == kReportPicture) {
        // In the 12-pixel box this gives three rows, 3, 6 and 9 pixels below its top.
        for (int y = box.top() + 3; y < box.bottom() - 1; y += 3)
            painter.drawLine(box.left() + 2, y, box.right() - 2, y);
    } else {
        // The comparison shares this line with the chart and adds a second, straight one below.
        // Ids other than the two constants get the chart's picture.
        const QPoint line[] = {{box.left() + 2, box.bottom() - 3},
                               {box.left() + 5, box.top() + 5},
                               {box.left() + 8, box.top() + 7},
                               {box.right() - 2, box.top() + 2}};
        painter.drawPolyline(line, 4);
        if (id == kComparePicture)
            painter.drawLine(box.left() + 2, box.top() + 4, box.right() - 2, box.bottom() - 4);
    }
    painter.restore();
}

} // namespace

CSuperTitle::CSuperTitle(QWidget* host, int flags) : QWidget(host), m_flags(flags)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(4);
    // The stretch divides the row: AddTipField inserts before it and AddButton appends after it,
    // which keeps fields left and buttons right whatever order they are added in.
    layout->addStretch(1);
    // The strip takes the keys when it is clicked, and not by Tab; keyPressEvent then hands them
    // on.
    setFocusPolicy(Qt::ClickFocus);
}

void CSuperTitle::SetTitle(const QString& text, const StockCode* code)
{
    // An unknown code is no error: the title falls back to the bare text. What is stored, and what
    // GetTitle returns, is the composed title.
    const StockRecord* record = code ? GetStockRecord(*code) : nullptr;
    m_title = record ? QString("%1[%2]-%3").arg(record->GetName(), code->GetTrimmedCode(), text) : text;
    update();
}

void CSuperTitle::SetStock(const StockRecord* stock)
{
    // A null stock changes nothing, so the text of the stock set before stays.
    if (!stock)
        return;
    m_stockText = QString("%1[%2]").arg(stock->GetName(), stock->stockCode.GetTrimmedCode());
    update();
}

// Draws with a foreign painter, whose state is saved and restored around the work. The clip cuts
// off a caption or stock too long for the area. Child widgets and the kind picture are not part of
// this drawing.
void CSuperTitle::PaintInto(QPainter& painter, const QRect& area, bool noButton) const
{
    constexpr int kTextLeft = 2;
    constexpr int kStockGap = 5;
    painter.save();
    painter.setClipRect(area);
    painter.fillRect(area, SchemeColor(ColorId::Background).ToQColor());
    painter.setPen(SchemeColor(ColorId::FixedText).ToQColor());
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    const QFont font = SchemeFont(FontId::NameTitle).ToQFont();
    painter.setFont(font);
    const QFontMetrics metrics(font);
    QRect text = area.adjusted(kTextLeft, 0, 0, 0);
    painter.setPen(QColor(Qt::red));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_title);
    if (!m_stockText.isEmpty()) {
        // The stock starts where the caption ends: a caption 80 pixels wide in an area at 0 puts
        // it at 2 + 80 + 5 = 87.
        text.setLeft(text.left() + metrics.horizontalAdvance(m_title) + kStockGap);
        painter.setPen(QColor(Qt::yellow));
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_stockText);
    }
    if (!noButton) {
        // The box leaves 3 pixels above and below, so an area 20 high gets a side of 14. The lower
        // limit of 4 keeps the side positive in a very low area.
        const int side = std::max(area.height() - 6, 4);
        const QRect box(area.right() - side - 2, area.top() + (area.height() - side) / 2, side, side);
        painter.setPen(SchemeColor(ColorId::FixedText).ToQColor());
        painter.drawRect(box);
        painter.drawLine(box.topLeft() + QPoint(2, 2), box.bottomRight() - QPoint(2, 2));
        painter.drawLine(box.topRight() + QPoint(-2, 2), box.bottomLeft() + QPoint(2, -2));
    }
    painter.restore();
}

QWidget* CSuperTitle::AddTipField(int id, const QString& text, int width)
{
    auto* field = new QLabel(text, this);
    field->setFixedWidth(width);
    // Routes the field's tool tip events through eventFilter, which shows the data tip.
    field->installEventFilter(this);
    QPalette colours = field->palette();
    colours.setColor(QPalette::WindowText, SchemeColor(ColorId::NameText).ToQColor());
    field->setPalette(colours);
    auto* layout = static_cast<QHBoxLayout*>(this->layout());
    // The index is the number of labels already listed, so a third field goes in at 2, just before
    // the stretch. The field must join the item list after this count; counted in, the first one
    // would land behind the stretch.
    layout->insertWidget(
        static_cast<int>(std::count_if(m_items.begin(), m_items.end(),
                                       [](const auto& item) { return qobject_cast<QLabel*>(item.second) != nullptr; })),
        field);
    m_items.emplace_back(id, field);
    return field;
}

QWidget* CSuperTitle::AddButton(int id, const QString& text)
{
    auto* button = new QPushButton(text, this);
    // A click on a button leaves the focus where it is, so the keys keep going to the page or
    // strip that had them.
    button->setFocusPolicy(Qt::NoFocus);
    // The flat look of every dialog's buttons.
    ControlSkinner::SkinControl(button);
    connect(button, &QPushButton::clicked, this, [this, id] { emit Command(id); });
    layout()->addWidget(button);
    m_items.emplace_back(id, button);
    return button;
}

QWidget* CSuperTitle::Item(int id) const
{
    // With a number used twice, the item added first is found.
    for (const auto& [itemId, widget] : m_items)
        if (itemId == id)
            return widget;
    return nullptr;
}

void CSuperTitle::SetItemText(int id, const QString& text)
{
    // Works for fields and buttons alike; an unknown number gives null, both casts fail and
    // nothing happens.
    if (auto* label = qobject_cast<QLabel*>(Item(id)))
        label->setText(text);
    else if (auto* button = qobject_cast<QPushButton*>(Item(id)))
        button->setText(text);
}

void CSuperTitle::ShowItem(int id, bool show)
{
    if (QWidget* item = Item(id))
        item->setVisible(show);
}

void CSuperTitle::SetItemWidth(int id, int width)
{
    if (QWidget* item = Item(id))
        item->setFixedWidth(width);
}

int CSuperTitle::CalcSize(QRect& client, QSize* size) const
{
    // The whole strip is reported as client area, with nothing taken off for title or fields. The
    // size is added to, not replaced, so the caller sets its starting value.
    client = rect();
    if (size)
        size->rheight() += StripHeight();
    return 0;
}

int CSuperTitle::StripHeight() const
{
    return 2 * QFontMetrics(SchemeFont(FontId::NameTitle).ToQFont()).height();
}

QSize CSuperTitle::sizeHint() const
{
    // Taller child widgets can raise the hint above the strip's own height.
    return {QWidget::sizeHint().width(), std::max(StripHeight(), QWidget::sizeHint().height())};
}

void CSuperTitle::MakeCurrent()
{
    // Hides the other strip but does not show this one; that is left to the caller.
    if (CSuperTitle* other = CurrentStrip(); other && other != this && other->isVisible())
        other->hide();
    CurrentStrip() = this;
}

CSuperTitle* CSuperTitle::Current()
{
    return CurrentStrip();
}

void CSuperTitle::SetPicture(int id)
{
    if (m_picture == id)
        return;
    m_picture = id;
    update();
}

void CSuperTitle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), SchemeColor(ColorId::Background).ToQColor());
    // Without a caption just the background is painted, even if a stock is set.
    if (m_title.isEmpty())
        return;
    if (m_picture >= 0)
        DrawKindPicture(painter, TitleRect(), m_picture);
    painter.setFont(SchemeFont(FontId::NameTitle).ToQFont());
    painter.setPen(SchemeColor(ColorId::NameText).ToQColor());
    painter.drawText(TitleRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ShownTitle());
}

QString CSuperTitle::ShownTitle() const
{
    // A strip that was given a stock names it before the caption.
    return m_stockText.isEmpty() ? m_title : m_stockText + '-' + m_title;
}

QRect CSuperTitle::TitleRect() const
{
    constexpr int kFieldGap = 12;
    const int width = QFontMetrics(SchemeFont(FontId::NameTitle).ToQFont()).horizontalAdvance(ShownTitle());
    // The space the title is centred in: the whole strip, or from the frame field on.
    QRect space = rect();
    // Without CentreTitle the title is centred from the frame field's left edge to the strip's
    // end, or to the field's right edge with WithinFrame. If there is no such field, the whole
    // strip is used.
    if (const QWidget* frame = Item(kTitleFrame); frame && !(m_flags & CentreTitle)) {
        space.setLeft(frame->x());
        if (m_flags & WithinFrame)
            space.setRight(frame->geometry().right());
    }
    // A title 100 wide in a strip of 400 starts at 150.
    QRect title(space.left() + (space.width() - width) / 2, 0, width, height());
    // A long range or summary would run under a centred title: the title then moves right, past the texts.
    int fieldsEnd = 0;
    for (const auto& [id, item] : m_items) {
        const auto* field = qobject_cast<const QLabel*>(item);
        // isVisibleTo asks whether the field would show along with the strip, so the result is
        // also right while the strip itself is hidden.
        if (field && field->isVisibleTo(this) && !field->text().isEmpty())
            fieldsEnd =
                std::max(fieldsEnd,
                         field->x() + std::min(field->width(), field->fontMetrics().horizontalAdvance(field->text())));
    }
    // If the texts end at 160, a title centred at 150 moves to 172. Its width stays, so it may
    // then run past the strip's right end.
    if (fieldsEnd > 0 && title.left() < fieldsEnd + kFieldGap)
        title.moveLeft(fieldsEnd + kFieldGap);
    return title;
}

void CSuperTitle::keyPressEvent(QKeyEvent* event)
{
    // Slots must use the event during the emit, since Qt owns it. Accepting it afterwards stops it
    // from travelling on to the parent widget, which could handle the key a second time.
    emit KeyForPage(event);
    event->accept();
}

void UpdateMenuCmdUI(MenuItems& menu, QWidget* target, bool all)
{
    if (!target || menu.empty())
        return;
    const auto update = [target](MenuItem& item) {
        // Separators and entries that carry their own action have no command to ask about and stay
        // as they are.
        if (item.command == 0 || item.run)
            return;
        CommandState state{.id = item.command, .text = item.text, .checked = item.checked, .radio = item.radio};
        const bool handled = QueryCommand(target, state);
        // An entry nobody handles is disabled but keeps its text and marks.
        item.enabled = handled && state.enabled;
        if (handled) {
            item.text = state.text;
            item.checked = state.checked;
            item.radio = state.radio;
        }
    };
    // The last entry is updated without going into its sub-menu. The check for an empty menu above
    // keeps back() valid.
    if (!all) {
        update(menu.back());
        return;
    }
    for (MenuItem& item : menu) {
        if (!item.children.empty())
            UpdateMenuCmdUI(item.children, target, true);
        else
            update(item);
    }
}

bool CSuperTitle::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip)
        if (auto* field = qobject_cast<QLabel*>(watched); field && !field->text().isEmpty()) {
            // The text is read at the moment of the tip, so changes by SetItemText show at once.
            // Returning true ends the event here; a field without text falls through to the
            // default handling.
            const auto* help = static_cast<QHelpEvent*>(event);
            ShowDataTipAt(help->globalPos(), {}, field->text());
            return true;
        }
    return QWidget::eventFilter(watched, event);
}

} // namespace kav
