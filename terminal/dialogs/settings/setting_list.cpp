#include "dialogs/settings/setting_list.h"

#include "dialogs/settings/line_style_dialog.h"
#include "drawbase/settings/public_data.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

Q_DECLARE_METATYPE(kav::SettingListItem)

namespace kav {
namespace {

constexpr int kSwatchWidth = 28;
constexpr int kSwatchHeight = 14;
constexpr QSize kPaletteSize{300, 200};
/// Around the swatch, where a press still counts as one on it.
constexpr int kBoxMargin = 4;

SettingListItem RowOf(const QListWidgetItem* item)
{
    return item ? item->data(Qt::UserRole).value<SettingListItem>() : SettingListItem{};
}

QIcon Swatch(Color color)
{
    QPixmap picture(kSwatchWidth, kSwatchHeight);
    picture.fill(color.ToQColor());
    QPainter painter(&picture);
    painter.setPen(Qt::gray);
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    return picture;
}

/// Shows the row as its type asks; `item` already holds `row`.
void Decorate(QListWidgetItem& item, const SettingListItem& row)
{
    item.setText(row.text);
    switch (row.type) {
    case SettingRowType::Color: item.setIcon(Swatch(Color(row.value))); break;
    case SettingRowType::Font: {
        const Color background(row.value);
        item.setBackground(background.ToQColor());
        item.setForeground(background.Reversed().ToQColor());
        if (const FontProperty* live = GetPublicData()->GetFontItem(row.id))
            item.setFont(live->font.ToQFont());
        break;
    }
    case SettingRowType::Option:
        item.setFlags(item.flags() | Qt::ItemIsUserCheckable);
        item.setCheckState(GetPublicData()->GetOptionWord() & row.value ? Qt::Checked : Qt::Unchecked);
        break;
    case SettingRowType::ValueText:
        if (row.value != 0)
            item.setForeground(SchemeColor(ColorId::InfoText).ToQColor());
        break;
    case SettingRowType::Plain:
    case SettingRowType::Text: break;
    }
}

} // namespace

QString FontRowText(const QString& name, const QString& faceName, int height)
{
    return QString(" %1 ( %2,%3. ) ").arg(name, faceName, QString::number(height));
}

CSettingListBox::CSettingListBox(QWidget* parent) : QListWidget(parent)
{
    setIconSize({kSwatchWidth, kSwatchHeight});
    setUniformItemSizes(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemActivated, this, &CSettingListBox::EditRow);
    connect(this, &QListWidget::itemChanged, this, &CSettingListBox::OnItemChanged);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &CSettingListBox::ShowContextMenu);
}

void CSettingListBox::AddItem(int index, const SettingListItem& row)
{
    m_filling = true;
    auto* item = new QListWidgetItem;
    item->setData(Qt::UserRole, QVariant::fromValue(row));
    Decorate(*item, row);
    insertItem(index < 0 ? count() : index, item);
    m_filling = false;
}

void CSettingListBox::RemoveItem(int index)
{
    if (QListWidgetItem* row = item(index)) {
        if (row == currentItem())
            ClosePalette();
        delete takeItem(index);
    }
}

void CSettingListBox::mousePressEvent(QMouseEvent* event)
{
    QListWidget::mousePressEvent(event);
    QListWidgetItem* item = itemAt(event->position().toPoint());
    const SettingListItem row = RowOf(item);
    if (event->button() != Qt::LeftButton || (row.type != SettingRowType::Color && row.type != SettingRowType::Font))
        return;
    const QRect rect = visualItemRect(item);
    const int box = row.type == SettingRowType::Color ? iconSize().width() + 2 * kBoxMargin : rect.width() / 3;
    if (event->position().x() >= rect.left() + box)
        return;
    // After the press is done with, since the font dialog runs its own loop.
    QTimer::singleShot(0, this, [this, at = QPersistentModelIndex(indexFromItem(item))] {
        if (at.isValid())
            EditRow(itemFromIndex(at));
    });
}

std::optional<SettingListItem> CSettingListBox::GetItem(int index) const
{
    const QListWidgetItem* found = item(index);
    return found ? std::optional(RowOf(found)) : std::nullopt;
}

bool CSettingListBox::SetSelectedColor(std::uint32_t color)
{
    QListWidgetItem* selected = currentItem();
    SettingListItem row = RowOf(selected);
    ColorProperty* live = GetPublicData()->GetColorItem(row.id);
    if (row.type != SettingRowType::Color || !live)
        return false;
    live->color = Color(color);
    row.value = live->color.Stored();
    selected->setData(Qt::UserRole, QVariant::fromValue(row));
    selected->setIcon(Swatch(live->color));
    GetPublicData()->NotifyAppearanceChanged();
    emit RowChanged(this->row(selected));
    return true;
}

bool CSettingListBox::SetSelectedFont(const QFont& font)
{
    QListWidgetItem* selected = currentItem();
    SettingListItem row = RowOf(selected);
    FontProperty* live = GetPublicData()->GetFontItem(row.id);
    if (row.type != SettingRowType::Font || !live)
        return false;
    live->font = Font(StoredFont::FromQFont(font));
    const StoredFont& stored = live->font.Stored();
    row.text = FontRowText(live->name, stored.faceName, stored.height);
    selected->setData(Qt::UserRole, QVariant::fromValue(row));
    Decorate(*selected, row);
    GetPublicData()->NotifyAppearanceChanged();
    emit RowChanged(this->row(selected));
    return true;
}

bool CSettingListBox::SetSelectedOption(bool on)
{
    QListWidgetItem* selected = currentItem();
    if (RowOf(selected).type != SettingRowType::Option)
        return false;
    selected->setCheckState(on ? Qt::Checked : Qt::Unchecked); // OnItemChanged does the rest
    return true;
}

bool CSettingListBox::EditSelectedLineStyle()
{
    const SettingListItem row = RowOf(currentItem());
    ColorProperty* live = GetPublicData()->GetColorItem(row.id);
    if (row.type != SettingRowType::Color || !live || live->penStyle == ColorProperty::kNoPen)
        return false;
    if (CDlgSetLineStyle(live, this).DoModal() != DialogResult::Ok)
        return false;
    GetPublicData()->NotifyAppearanceChanged();
    emit RowChanged(currentRow());
    return true;
}

void CSettingListBox::ShowContextMenu(QPoint at)
{
    QListWidgetItem* item = itemAt(at);
    const SettingListItem row = RowOf(item);
    if (row.type != SettingRowType::Color)
        return;
    setCurrentItem(item);
    const ColorProperty* live = GetPublicData()->GetColorItem(row.id);
    QMenu menu(this);
    connect(menu.addAction("颜色..."), &QAction::triggered, this, [this, item] { EditRow(item); });
    QAction* line = menu.addAction("线型...");
    line->setEnabled(live && live->penStyle != ColorProperty::kNoPen);
    connect(line, &QAction::triggered, this, &CSettingListBox::EditSelectedLineStyle);
    menu.exec(viewport()->mapToGlobal(at));
}

void CSettingListBox::EditRow(QListWidgetItem* item)
{
    const SettingListItem row = RowOf(item);
    setCurrentItem(item);
    if (row.type == SettingRowType::Color) {
        OpenColorPalette(item);
    } else if (row.type == SettingRowType::Font) {
        const FontProperty* live = GetPublicData()->GetFontItem(row.id);
        bool chosen = false;
        const QFont font = QFontDialog::getFont(&chosen, live ? live->font.ToQFont() : QFont(), this, "选择字体",
                                                QFontDialog::DontUseNativeDialog);
        if (chosen)
            SetSelectedFont(font);
    } else if (row.type == SettingRowType::Option) {
        SetSelectedOption(item->checkState() != Qt::Checked);
    } else if (row.type == SettingRowType::ValueText && row.value != 0) {
        emit ValueChosen(row.value);
    }
}

void CSettingListBox::OpenColorPalette(QListWidgetItem* item)
{
    ClosePalette();
    const SettingListItem row = RowOf(item);
    const ColorProperty* live = GetPublicData()->GetColorItem(row.id);
    auto* palette = new CWekDropColorPalettePopup(Color(row.value), this, true);
    m_palette = palette;
    palette->SetLineStyleButton(live && live->penStyle != ColorProperty::kNoPen);
    // The dialogs open once the palette has closed, not from inside its mouse or key handling.
    connect(palette, &CWekDropColorPalettePopup::ColorChosen, this, [this](Color color) {
        ClosePalette();
        SetSelectedColor(color.Stored());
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
    const QRect box = visualItemRect(item);
    palette->ShowAt(QRect(viewport()->mapToGlobal(box.topLeft()), box.size()), kPaletteSize);
}

void CSettingListBox::ClosePalette()
{
    if (!m_palette)
        return;
    m_palette->hide();
    m_palette->deleteLater();
    m_palette = nullptr;
}

void CSettingListBox::PickMoreColors()
{
    const SettingListItem row = RowOf(currentItem());
    if (row.type != SettingRowType::Color)
        return;
    const QColor chosen =
        QColorDialog::getColor(Color(row.value).ToQColor(), this, "选择颜色", QColorDialog::DontUseNativeDialog);
    if (chosen.isValid())
        SetSelectedColor(Color(chosen).Stored());
}

void CSettingListBox::OnItemChanged(QListWidgetItem* item)
{
    const SettingListItem row = RowOf(item);
    if (m_filling || row.type != SettingRowType::Option)
        return;
    const bool on = item->checkState() == Qt::Checked;
    if (bool(GetPublicData()->GetOptionWord() & row.value) == on)
        return;
    GetPublicData()->SetOption(static_cast<Option>(row.value), on);
    GetPublicData()->NotifyAppearanceChanged();
    emit RowChanged(this->row(item));
}

} // namespace kav
