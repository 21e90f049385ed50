/*
 * Shows settings as rows with a box at the left and edits the live public data through them; the
 * same widget also serves as a floating pick list of plain texts. Rows from AddItem keep a record
 * in their user data, and the delegate draws from it and from the live entries. A press in a box
 * goes through a timer to ActOnBox and on to an editor, which changes the live data, brings the
 * row up to date and emits RowChanged. A set m_slot marks the pick list, which deletes itself once
 * it is hidden or loses the focus.
 */
#include "dialogs/settings/setting_list.h"

#include "dialogs/settings/line_style_dialog.h"
#include "dialogs/settings/system_set_page.h"
#include "dialogs/settings/system_settings.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/qx_view.h"
#include "formula/records/channels.h"
#include "foundation/commands/command_id.h"
#include "uikit/support/control_id.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTextOption>
#include <QTimer>

#include <algorithm>

// Lets a QVariant carry the record. The macro has to stand outside the namespace and ahead of the
// first use of the type in a QVariant.
Q_DECLARE_METATYPE(kav::SettingListItem)

namespace kav {
namespace {

constexpr QSize kPaletteSize{300, 200};
constexpr int kColorBoxWidth = 60;
constexpr int kSwitchBoxWidth = 18;
/// Between a row's box and its text, so that a text that starts with a digit does not touch the box.
constexpr int kTextGap = 4;
// A switch box is 18 pixels wide and loses one at each side, which leaves exactly these 16.
constexpr int kSwitchImageSize = 16;
/// The frame of a switch box's square.
constexpr QColor kSwitchFrame(128, 128, 128);
/// The information lists, which take the information colours and font.
constexpr int kInfoListId = 10136;
constexpr int kInfoListId2 = 10214;
/// The frame round the selected row.
constexpr Color kSelectionFrame(0xFA7D00);
/// Where a tab in a pick list's row moves to, in dialog units (a quarter of the average character).
constexpr int kTabStopUnits = 30;

// Gives nothing for a null item and for rows from AddString, which carry no record, so callers may
// pass the result of item() or currentItem() unchecked.
std::optional<SettingListItem> RecordOf(const QListWidgetItem* item)
{
    if (!item)
        return std::nullopt;
    const QVariant data = item->data(Qt::UserRole);
    if (!data.isValid() || !data.canConvert<SettingListItem>())
        return std::nullopt;
    return data.value<SettingListItem>();
}

// A missing record becomes a default one here; code that must tell the two apart uses RecordOf.
SettingListItem RowOf(const QListWidgetItem* item)
{
    return RecordOf(item).value_or(SettingListItem{});
}

// Only the low 16 bits name the entry: an id of 0x10005 looks up entry 5.
int EntryId(const SettingListItem& row)
{
    return row.id & 0xFFFF;
}

bool IsTextRow(SettingRowType type)
{
    return type == SettingRowType::ValueText || type == SettingRowType::ActionText;
}

/// Every kind the list does not know is drawn and edited as a colour.
bool IsColorRow(SettingRowType type)
{
    switch (type) {
    case SettingRowType::Font:
    case SettingRowType::Option:
    case SettingRowType::ValueText:
    case SettingRowType::ActionText:
    case SettingRowType::Text: return false;
    default: return true;
    }
}

/// The width of the box at the left of a row; `forPress` gives the text rows the room a press counts in.
int BoxWidth(const SettingListItem& row, int widthOfA, bool forPress)
{
    // With an A 8 pixels wide, a button box takes 80 pixels. A text row takes 48 for a press but 0
    // for drawing, so its text starts at the left edge.
    switch (row.type) {
    case SettingRowType::Font:
    case SettingRowType::Option: return row.settingKind == OptionRowKind::Switch ? kSwitchBoxWidth : 10 * widthOfA;
    case SettingRowType::ValueText:
    case SettingRowType::ActionText: return forPress ? 6 * widthOfA : 0;
    default: return kColorBoxWidth;
    }
}

/// The raised edge of a push button, two pixels deep, inside `box`.
void DrawRaisedEdge(QPainter& painter, const QRect& box, const QPalette& palette)
{
    // The bottom and right lines are drawn last and so own the two corners they share with the top
    // and left ones.
    const auto ring = [&](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    };
    ring(box, palette.color(QPalette::Midlight), palette.color(QPalette::Shadow));
    ring(box.adjusted(1, 1, -1, -1), palette.color(QPalette::Light), palette.color(QPalette::Dark));
}

bool SwitchIsOn(const SettingListItem& row)
{
    // All the bits must be set: value 6 against an option word of 2 is off. The test for 0 is
    // needed because a mask of no bits would match any word.
    return row.value != 0 && (GetPublicData()->GetOptionWord() & row.value) == row.value;
}

void RefreshProgram()
{
    GetPublicData()->NotifyAppearanceChanged();
}

} // namespace

/// Draws the rows as the list's kinds ask, and the pick list's rows as plain texts.
class SettingRowDelegate final : public QStyledItemDelegate {
public:
    // The list is the parent and deletes the delegate, so the reference lasts as long as it is
    // needed.
    explicit SettingRowDelegate(CSettingListBox& list) : QStyledItemDelegate(&list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Every row gets the room of a colour box, whatever its kind. The height comes from the
        // list, which may measure in the information font.
        const int width = QStyledItemDelegate::sizeHint(option, index).width() + kColorBoxWidth + kTextGap;
        return {width, m_list.MeasureItem()};
    }

    // The base class draws nothing here, so selection and frame are left to the two helpers. The
    // painter is shared between rows, hence the save and restore round DrawItem, which changes its
    // pen, brush and font.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QListWidgetItem* item = m_list.item(index.row());
        if (m_list.IsPopup()) {
            PaintPlain(*painter, option, item ? item->text() : QString());
            return;
        }
        const std::optional<SettingListItem> row = RecordOf(item);
        if (!row)
            return; // a row without a record is not drawn
        painter->save();
        DrawItem(*painter, option.rect, *row, option.state & QStyle::State_Selected);
        painter->restore();
    }

private:
    void PaintPlain(QPainter& painter, const QStyleOptionViewItem& option, const QString& text) const
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = m_list.palette();
        if (selected)
            painter.fillRect(option.rect, palette.color(QPalette::Highlight));
        painter.setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter.setFont(m_list.font());
        QTextOption layout(Qt::AlignLeft | Qt::AlignVCenter);
        layout.setWrapMode(QTextOption::NoWrap);
        // A dialog unit is a quarter of the average character: at 8 pixels a character the tab
        // stop lies at 30 * 8 / 4 = 60 pixels.
        layout.setTabStopDistance(kTabStopUnits * m_list.fontMetrics().averageCharWidth() / 4.0);
        painter.drawText(QRectF(option.rect.adjusted(2, 0, 0, 0)), text, layout);
    }

    void DrawItem(QPainter& painter, const QRect& rect, const SettingListItem& row, bool selected) const
    {
        const QFont font = m_list.font();
        const QFontMetrics metrics(font);
        // For text rows the width is 0 and the box comes out empty, but none of the branches that
        // draw a box takes those rows.
        const int boxWidth = BoxWidth(row, metrics.horizontalAdvance('A'), false);
        const QRect box = QRect(rect.left(), rect.top(), boxWidth, rect.height()).adjusted(1, 1, -1, -1);
        const bool onBackground =
            row.type == SettingRowType::Font || row.type == SettingRowType::Option || IsTextRow(row.type);
        // A colour row shows the value in its record, not the live entry, so whoever changes the
        // live colour has to update the record too.
        const QColor brush = (onBackground ? SchemeColor(ColorId::Background) : Color(row.value)).ToQColor();
        QString text = row.text;

        if (IsColorRow(row.type)) {
            painter.setPen(Qt::black);
            painter.setBrush(brush);
            painter.drawRect(box.adjusted(0, 0, -1, -1));
            DrawRaisedEdge(painter, box, m_list.palette());
            const ColorProperty* entry = GetPublicData()->GetColorItem(EntryId(row));
            // A negative pen style marks a colour that is not drawn as a line; the others get a
            // sample of their pen across the box.
            if (entry && entry->penStyle >= 0 && entry->penWidth > 0) {
                const int w = box.width();
                const int y = box.top() + box.height() / 2;
                painter.setPen(QPen(entry->GetReverseColor().ToQColor(), entry->penWidth,
                                    ToQtPenStyle(PenStyleFromStored(entry->penStyle)), Qt::FlatCap));
                // Leaves a fifth free at both ends: a box 58 pixels wide has its line from 11 to
                // 46.
                painter.drawLine(box.left() + w / 5, y, box.left() + w - w / 5 - 1, y);
            }
        } else if (row.type == SettingRowType::Option && row.settingKind == OptionRowKind::Switch) {
            painter.drawPixmap(box.topLeft(), SettingSwitchImage(SwitchIsOn(row)));
        } else if (row.type == SettingRowType::Font || row.type == SettingRowType::Option) {
            painter.fillRect(box, brush);
            // A push-button face under the label, so that it reads on a dark background as well.
            const QRect face = box.adjusted(1, 1, -1, -1);
            painter.fillRect(face, m_list.palette().color(QPalette::Button));
            DrawRaisedEdge(painter, face, m_list.palette());
            painter.setPen(m_list.palette().color(QPalette::ButtonText));
            painter.setFont(m_list.font());
            painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine,
                             row.type == SettingRowType::Font ? QStringLiteral("字体设置") : QStringLiteral("设置"));
            if (row.type == SettingRowType::Option) {
                // The present choice is read at paint time, so a repaint is enough to show a
                // change made elsewhere, without refilling the list.
                if (const SettingItem* entry = GetPublicData()->FindSettingItem(EntryId(row)))
                    text += ": " + entry->text;
            }
        }

        if (!text.isEmpty()) {
            // A value text of 0 stays black, which matches PressEnter, where such a row does
            // nothing.
            const bool infoColored =
                row.type == SettingRowType::ActionText || (row.type == SettingRowType::ValueText && row.value != 0);
            painter.setPen(infoColored ? SchemeColor(ColorId::InfoText).ToQColor() : QColor(Qt::black));
            painter.setFont(font);
            painter.drawText(rect.adjusted(boxWidth + kTextGap, 0, 0, 0),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        }

        QColor frame = kSelectionFrame.ToQColor();
        if (!selected)
            frame = IsTextRow(row.type) ? SchemeColor(ColorId::InfoBackground).ToQColor() : QColor(Qt::white);
        painter.setPen(frame);
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline from drawRect reaches one pixel past the right and bottom of its
        // rectangle, so both are drawn in by one to stay inside the row.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }

    CSettingListBox& m_list;
};

QPixmap SettingSwitchImage(bool on)
{
    QPixmap image(kSwitchImageSize, kSwitchImageSize);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QRect square(2, 2, 12, 12);
    painter.fillRect(square, Qt::white);
    painter.setPen(kSwitchFrame);
    painter.drawRect(square.adjusted(0, 0, -1, -1));
    if (on) {
        painter.setPen(QPen(Qt::black, 2));
        painter.drawPolyline(QPolygon({{4, 8}, {7, 11}, {12, 5}}));
    }
    return image;
}

CSettingListBox::CSettingListBox(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new SettingRowDelegate(*this));
    setUniformItemSizes(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

// The slot belongs to the caller and has to outlive the list. It is emptied only if it still
// points here, since another list may have taken it over.
CSettingListBox::~CSettingListBox()
{
    ClosePalette();
    if (m_slot && *m_slot == this)
        *m_slot = nullptr;
}

void CSettingListBox::AddItem(int index, const SettingListItem& row)
{
    auto* item = new QListWidgetItem;
    item->setData(Qt::UserRole, QVariant::fromValue(row));
    item->setText(row.text);
    // A sorted list ignores the index it is given. The new row goes behind all values that are not
    // greater, so equal ones keep the order they came in: 5 added to 3, 5, 5, 8 lands at index 3.
    if (m_style & SettingListStyle::Sort) {
        index = 0;
        // The local item hides the member function of that name, hence the qualified call.
        while (index < count() && CompareItem(RowOf(QListWidget::item(index)), row) <= 0)
            ++index;
    }
    insertItem(index < 0 ? count() : index, item);
}

// These rows carry no record, so sorting goes by the text, without regard to case, instead of by
// value.
void CSettingListBox::AddString(const QString& text)
{
    if (!(m_style & SettingListStyle::Sort)) {
        addItem(text);
        return;
    }
    int index = 0;
    while (index < count() && QString::compare(item(index)->text(), text, Qt::CaseInsensitive) <= 0)
        ++index;
    insertItem(index, text);
}

void CSettingListBox::RemoveItem(int index)
{
    if (QListWidgetItem* row = item(index)) {
        // The palette acts on the current row. Left open, it would give its colour to whichever
        // row becomes current next.
        if (row == currentItem())
            ClosePalette();
        // takeItem hands the row over to the caller, so it has to be deleted here.
        delete takeItem(index);
    }
}

std::optional<SettingListItem> CSettingListBox::GetItem(int index) const
{
    return RecordOf(item(index));
}

// Fails only without a parent, and then before the slot is touched, so the caller still owns the
// list and has to delete it.
bool CSettingListBox::CreatePopup(QPointer<CSettingListBox>* slot, unsigned style, const QRect& rect, QWidget* parent)
{
    if (!parent)
        return false;
    // A window of its own above all others, owned by the parent, which leaves it alone when it is moved.
    setParent(parent->window(), Qt::Popup | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
    // The end of a pick list goes through PostNcDestroy, which also empties the slot; closing the
    // window must not delete it a second way.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_slot = slot;
    m_style = style;
    if (slot)
        *slot = this;
    setVerticalScrollBarPolicy(style & SettingListStyle::VScroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setGeometry(rect);
    // A caller that leaves out Visible can fill the list first and show it afterwards, as
    // ShowFloatingList does.
    if (style & SettingListStyle::Visible)
        show();
    return true;
}

// The area of a row that reacts to a press, in viewport coordinates. A row without a record gets
// an empty rectangle, which contains no point.
QRect CSettingListBox::BoxRect(int row) const
{
    const QListWidgetItem* found = item(row);
    const std::optional<SettingListItem> record = RecordOf(found);
    if (!record)
        return {};
    const QRect rect = visualItemRect(found);
    const int width = BoxWidth(*record, fontMetrics().horizontalAdvance('A'), true);
    return QRect(rect.left(), rect.top(), width, rect.height()).adjusted(1, 1, -1, -1);
}

// Compares instead of subtracting, because a difference of large values could wrap and give the
// wrong sign.
int CSettingListBox::CompareItem(const SettingListItem& a, const SettingListItem& b)
{
    return a.value < b.value ? -1 : a.value > b.value ? 1 : 0;
}

int CSettingListBox::MeasureItem() const
{
    const QFontMetrics metrics(RowFont());
    return metrics.height() + metrics.leading();
}

// The list numbered kInfoListId is measured in the information font, if there is such an entry;
// any other uses the font of the widget.
QFont CSettingListBox::RowFont() const
{
    if (GetControlId(this) == kInfoListId) {
        if (const FontProperty* info = GetPublicData()->GetFontItem(FontId::InfoText))
            return info->font.ToQFont();
    }
    return font();
}

bool CSettingListBox::HasInfoBackground() const
{
    const int id = GetControlId(this);
    return id == kInfoListId || id == kInfoListId2;
}

void CSettingListBox::paintEvent(QPaintEvent* event)
{
    // The ground goes under the rows, so it is filled before the base class paints. The inner
    // block ends this painter first, as two painters may not be active on one viewport.
    if (HasInfoBackground()) {
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), SchemeColor(ColorId::InfoBackground).ToQColor());
        if (count() == 0)
            return;
    }
    QListWidget::paintEvent(event);
}

// Sets the live entry, if there is one, and the row's record together, since the box is painted
// from the record. The kind of row is not checked here; TakePaletteColor does that for colours
// picked by the user.
bool CSettingListBox::SetSelectedColor(std::uint32_t color)
{
    QListWidgetItem* selected = currentItem();
    std::optional<SettingListItem> row = RecordOf(selected);
    if (!row)
        return false;
    row->value = color;
    if (ColorProperty* live = GetPublicData()->GetColorItem(EntryId(*row)))
        live->color = Color(color);
    selected->setData(Qt::UserRole, QVariant::fromValue(*row));
    viewport()->update(visualItemRect(selected));
    RefreshProgram();
    emit RowChanged(this->row(selected));
    return true;
}

bool CSettingListBox::TakePaletteColor(std::uint32_t color)
{
    const std::optional<SettingListItem> row = RecordOf(currentItem());
    // The row is looked up again at this point because the current row may have changed while a
    // dialog was open.
    if (!row || !IsColorRow(row->type) || !GetPublicData()->GetColorItem(EntryId(*row)))
        return false;
    return SetSelectedColor(color);
}

bool CSettingListBox::SetSelectedFont(const QFont& font)
{
    QListWidgetItem* selected = currentItem();
    std::optional<SettingListItem> row = RecordOf(selected);
    if (!row || row->type != SettingRowType::Font)
        return false;
    FontProperty* live = GetPublicData()->GetFontItem(EntryId(*row));
    if (!live)
        return false;
    live->font = Font(StoredFont::FromQFont(font));
    // The row text is built from the font as it was stored and not from the argument, so it shows
    // the face and height really kept.
    const StoredFont& stored = live->font.Stored();
    row->text = FontRowText(live->name, stored.faceName, stored.height);
    selected->setData(Qt::UserRole, QVariant::fromValue(*row));
    // The item has a text of its own beside the record's, and the size hint is measured from it,
    // so both must change.
    selected->setText(row->text);
    RefreshProgram();
    emit RowChanged(this->row(selected));
    return true;
}

void CSettingListBox::ToggleSwitch(int index)
{
    QListWidgetItem* found = item(index);
    std::optional<SettingListItem> row = RecordOf(found);
    const SettingItem* entry = row ? GetPublicData()->FindSettingItem(EntryId(*row)) : nullptr;
    // An entry without option bits has nothing to switch.
    if (!entry || entry->key == 0) {
        viewport()->update(visualItemRect(found));
        return;
    }
    const auto bits = std::uint32_t(entry->key);
    // A group of bits that is set only in part counts as off, so the toggle completes it: bits 6
    // with an option word of 2 become fully set, and the next press clears both.
    const bool on = (GetPublicData()->GetOptionWord() & bits) == bits;
    GetPublicData()->SetOption(static_cast<Option>(bits), !on);
    row->value = on ? 0 : bits;
    found->setData(Qt::UserRole, QVariant::fromValue(*row));
    emit RowChanged(index);
}

bool CSettingListBox::EditSelectedLineStyle()
{
    const std::optional<SettingListItem> row = RecordOf(currentItem());
    ColorProperty* live = row && IsColorRow(row->type) ? GetPublicData()->GetColorItem(EntryId(*row)) : nullptr;
    if (!live)
        return false;
    // The dialog writes into the live entry itself, so nothing has to be copied back after Ok.
    if (CDlgSetLineStyle(live, this).DoModal() != DialogResult::Ok)
        return false;
    viewport()->update();
    RefreshProgram();
    emit RowChanged(currentRow());
    return true;
}

bool CSettingListBox::PickMoreColors()
{
    const std::optional<SettingListItem> row = RecordOf(currentItem());
    const ColorProperty* live = row && IsColorRow(row->type) ? GetPublicData()->GetColorItem(EntryId(*row)) : nullptr;
    if (!live)
        return false;
    const QColor chosen =
        QColorDialog::getColor(live->color.ToQColor(), this, "选择颜色", QColorDialog::DontUseNativeDialog);
    // Qt returns an invalid colour when the dialog is cancelled, and the row then keeps its own.
    return chosen.isValid() && TakePaletteColor(Color(chosen).Stored());
}

void CSettingListBox::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first, so that selection and current row are settled before the holder
    // and the box hear of the press.
    QListWidget::mousePressEvent(event);
    if (QWidget* parent = parentWidget(); parent && !isWindow() && event->button() == Qt::LeftButton) {
        // The holder hears of every left press, at the same point in its own coordinates.
        const QPointF at = viewport()->mapTo(parent, event->position());
        QMouseEvent copy(QEvent::MouseButtonPress, at, event->globalPosition(), Qt::LeftButton, Qt::LeftButton,
                         event->modifiers());
        QCoreApplication::sendEvent(parent, &copy);
    }
    if (m_slot || event->button() != Qt::LeftButton)
        return;
    // A press below the last row finds no item, and row() then gives -1.
    const int index = row(itemAt(event->position().toPoint()));
    if (index < 0 || !BoxRect(index).contains(event->position().toPoint()))
        return;
    // After the press is done with, since the dialogs run their own loops.
    QTimer::singleShot(0, this, [this, at = QPersistentModelIndex(model()->index(index, 0))] {
        // The persistent index follows the row if others are added or removed before the timer
        // fires, and turns invalid if the row itself is gone.
        if (at.isValid())
            ActOnBox(at.row());
    });
}

void CSettingListBox::ActOnBox(int index)
{
    const std::optional<SettingListItem> row = RecordOf(item(index));
    if (!row)
        return;
    // The editors below work on the current row and not on an index, so the row has to be made
    // current first.
    setCurrentRow(index);
    switch (row->type) {
    case SettingRowType::Font: ChooseFont(index); break;
    case SettingRowType::Option:
        if (row->settingKind == OptionRowKind::Switch) {
            ToggleSwitch(index);
        } else if (row->settingKind == OptionRowKind::Dialog) {
            // Any result but Cancel counts as a change.
            const bool changed = ShowSystemSettings(this, CSystemSetPage::Basic) != DialogResult::Cancel;
            if (changed)
                RefreshProgram();
        }
        break;
    case SettingRowType::ActionText:
        if (CWekMainHost* host = GetMainHost()) {
            if (CQXView* view = host->GetCurrentView())
                view->RunCommand(Command::FinanceData);
        }
        break;
    case SettingRowType::ValueText:
    case SettingRowType::Text: break;
    // Takes the same kinds as IsColorRow, whose default is a colour too; a new kind of row has to
    // be added in both places.
    default: OpenColorPalette(index); break;
    }
    viewport()->update();
}

// The dialog runs a loop of its own, after which SetSelectedFont applies the choice to the current
// row, the one ActOnBox selected.
void CSettingListBox::ChooseFont(int index)
{
    const SettingListItem row = RowOf(item(index));
    const FontProperty* live = GetPublicData()->GetFontItem(EntryId(row));
    if (!live)
        return;
    bool chosen = false;
    const QFont font =
        QFontDialog::getFont(&chosen, live->font.ToQFont(), this, "选择字体", QFontDialog::DontUseNativeDialog);
    if (chosen)
        SetSelectedFont(font);
}

void CSettingListBox::OpenColorPalette(int index)
{
    // Keeps it to one palette per list.
    ClosePalette();
    const SettingListItem row = RowOf(item(index));
    const ColorProperty* live = GetPublicData()->GetColorItem(EntryId(row));
    if (!live)
        return; // a row without a colour entry has nothing to edit
    auto* palette = new CWekDropColorPalettePopup(live->color, this, true);
    m_palette = palette;
    // The button is offered on the same condition as the line sample in the box, a pen style that
    // is not negative.
    palette->SetLineStyleButton(live->penStyle >= 0);
    // The dialogs open once the palette has closed, not from inside its mouse or key handling.
    connect(palette, &CWekDropColorPalettePopup::ColorChosen, this, [this](Color color) {
        // The colour was passed by value and outlives the palette. It is closed before the colour
        // is applied, as that makes the whole program refresh.
        ClosePalette();
        TakePaletteColor(color.Stored());
        viewport()->update();
    });
    connect(palette, &CWekDropColorPalettePopup::Cancelled, this, &CSettingListBox::ClosePalette);
    connect(
        palette, &CWekDropColorPalettePopup::MoreColorsRequested, this,
        [this] {
            ClosePalette();
            PickMoreColors();
        },
        Qt::QueuedConnection);
    connect(
        palette, &CWekDropColorPalettePopup::LineStyleRequested, this,
        [this] {
            ClosePalette();
            EditSelectedLineStyle();
        },
        Qt::QueuedConnection);
    // The box is in viewport coordinates, while the palette is a window of its own and needs
    // global ones.
    const QRect box = BoxRect(index);
    palette->ShowAt(QRect(viewport()->mapToGlobal(box.topLeft()), box.size()), kPaletteSize);
}

void CSettingListBox::ClosePalette()
{
    if (!m_palette)
        return;
    m_palette->hide();
    // This may run inside a signal of the palette itself, so it is hidden now and deleted once
    // control is back in the event loop. Clearing the pointer makes a second call do nothing.
    m_palette->deleteLater();
    m_palette = nullptr;
}

void CSettingListBox::PressEnter()
{
    const QListWidgetItem* selected = currentItem();
    if (!selected)
        return;
    if (m_slot) {
        // The frame of the active page reads the name as that of an indicator layout.
        if (CWekMainHost* host = GetMainHost())
            SendDragData(host->GetFrameWindow(), DragKind::TechUnionName, DragDataInfo::ForText(selected->text()));
        return;
    }
    // An action text does the same as a press in its box. A value text reports its value, except
    // 0, which stands for nothing to choose.
    const SettingListItem row = RowOf(selected);
    if (row.type == SettingRowType::ActionText)
        ActOnBox(currentRow());
    else if (row.type == SettingRowType::ValueText && row.value != 0)
        emit ValueChosen(row.value);
}

void CSettingListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    // A double click on the empty ground below the rows must not act on the row that happens to be
    // current.
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint()))
        PressEnter();
}

void CSettingListBox::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!currentItem()) {
        QListWidget::keyPressEvent(event);
        return;
    }
    if (m_slot) {
        if (enter)
            PressEnter();
        else if (event->key() != Qt::Key_Escape)
            QListWidget::keyPressEvent(event);
        return;
    }
    const SettingListItem row = RowOf(currentItem());
    // Rows with a box are edited with the mouse; their keys do just what a plain list does with
    // them.
    if (!IsTextRow(row.type)) {
        QListWidget::keyPressEvent(event);
        return;
    }
    if (enter) {
        PressEnter();
        return;
    }
    // Up and Down move within the list and stay here. Any other key is sent on and then still
    // reaches the base class below.
    if (event->key() != Qt::Key_Up && event->key() != Qt::Key_Down) {
        // The lists of the information pages pass the keys they do not use on to the chart beside them.
        CWekMainHost* host = GetMainHost();
        CQXView* view = host ? host->GetCurrentView() : nullptr;
        if (QWidget* window = view ? view->GetWindow() : nullptr) {
            window->activateWindow();
            // The receiver gets an event of its own, so its accepting or ignoring does not alter
            // the one handed to the base class.
            QKeyEvent copy(QEvent::KeyPress, event->key(), event->modifiers(), event->text());
            QCoreApplication::sendEvent(window, &copy);
        }
    }
    QListWidget::keyPressEvent(event);
}

// Losing the focus and being hidden both lead here, often one after the other. Clearing m_slot
// lets the second call return at once, so the deletion is asked for once.
void CSettingListBox::PostNcDestroy()
{
    if (!m_slot)
        return;
    if (*m_slot == this)
        *m_slot = nullptr;
    m_slot = nullptr;
    // The callers are event handlers of this very list, so it can go only after they have
    // returned.
    deleteLater();
}

void CSettingListBox::focusOutEvent(QFocusEvent* event)
{
    QListWidget::focusOutEvent(event);
    // A popup that opens above the list takes the focus for a while, which does not end the
    // choice.
    if (m_slot && event->reason() != Qt::PopupFocusReason)
        PostNcDestroy();
}

void CSettingListBox::hideEvent(QHideEvent* event)
{
    QListWidget::hideEvent(event);
    // A pick list that the click of another window has closed has lost the focus as well.
    PostNcDestroy();
}

// Shows one pick list at a time for the whole program. The shared pointer turns null when a list
// deletes itself, and deleting null does nothing.
void ShowFloatingList(QWidget* owner, QPoint at, const QStringList& texts)
{
    static QPointer<CSettingListBox> shared;
    delete shared.data();
    auto* list = new CSettingListBox;
    using namespace SettingListStyle;
    // Visible is left out, so the list appears only after the texts are in. A null owner makes
    // this fail.
    if (!list->CreatePopup(&shared, VScroll | Sort | TabStops, QRect(at, QSize(60, 100)), owner)) {
        delete list;
        return;
    }
    for (const QString& text : texts)
        list->AddString(text);
    list->show();
    // The list needs the focus to receive keys, and focusOutEvent can end it only after it has had
    // the focus.
    list->setFocus(Qt::PopupFocusReason);
}

QString FontRowText(const QString& name, const QString& faceName, int height)
{
    // Gives " Title ( Arial,12. ) ", for example. One call with three strings replaces all places
    // at once, so a "%2" inside a name is not taken for a place to fill.
    return QString(" %1 ( %2,%3. ) ").arg(name, faceName, QString::number(height));
}

} // namespace kav
