#pragma once

#include "dialogs/export.h"

#include "uikit/palette/color_palette.h"

#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

KAV_DIALOGS_BEGIN_EXPORTS
namespace kav {

/// What a row of the settings list stands for. The numbers are those of the scheme files' records.
enum class SettingRowType : std::uint8_t {
    Plain = 0,
    Color = 1,
    Font = 2,
    Option = 8,
    /// A text row whose value, when it is not 0, goes to the holder on Enter or a double click.
    ValueText = 16,
    /// A text row that opens the ex-rights table of the active chart on a click or Enter.
    ActionText = 32,
    /// A text row that does nothing.
    Text = 64,
};

/// The second byte of an option row.
namespace OptionRowKind {
enum : std::uint8_t {
    Switch = 1, ///< a check image; a click switches the option's bits
    Dialog = 2, ///< a "设置" box that opens the system settings
};
} // namespace OptionRowKind

/// How CreatePopup makes the pick list; combine with `|`.
namespace SettingListStyle {
enum : unsigned {
    Visible = 0x1,
    VScroll = 0x2,
    Sort = 0x4,     ///< rows in the order of their texts
    TabStops = 0x8, ///< a tab in a row's text moves to the next 30 dialog units
};
} // namespace SettingListStyle

/// One row of the settings list.
struct SettingListItem {
    SettingRowType type = SettingRowType::Plain;
    std::uint8_t settingKind = 0; ///< of an option row: the setting's kind
    std::int32_t id = 0;          ///< the colour, font or setting id
    std::uint32_t value = 0;      ///< colour: the colour; font: the background of the sample; option: the bit
    QString text;                 ///< what the row shows
};

/// The list of colours, fonts and option switches of the colour and font pages, and the list of the cost
/// curves. Each row draws a box at its left: a colour row its colour with the line of its pen across a raised
/// box, a font row a "字体设置" box, an option switch its check image. A press on that box edits the setting in
/// place: a colour from the drop-down palette (which also leads to the full colour dialog and, for a colour
/// drawn as a line, to its line style), a font from the font dialog, a switch is turned over. Every change goes
/// to the live settings at once and is reported by RowChanged.
///
/// Made with CreatePopup the list is instead a plain pick list at the cursor: Enter or a double click hands
/// the chosen text to the active page's frame, and the list goes away as soon as it loses the focus.
class CSettingListBox : public QListWidget {
    Q_OBJECT

public:
    explicit CSettingListBox(QWidget* parent = nullptr);
    ~CSettingListBox() override;

    /// Inserts a copy of the row at `index`, or at the end for -1; a sorted list puts it by its value.
    void AddItem(int index, const SettingListItem& row);
    /// Removes the row at `index` with its own record, wherever inserts have moved it.
    void RemoveItem(int index);
    /// Removes every row with its record.
    void FreeItems()
    {
        ClosePalette();
        clear();
    }
    /// The row at `index`; none outside the list or for a row without a record.
    std::optional<SettingListItem> GetItem(int index) const;
    int GetItemCount() const { return count(); }

    /// Makes this list the pick list: a top-level window on top of the others at `rect` (in screen
    /// coordinates), owned by `parent`, with the SettingListStyle bits of `style`. `*slot` holds the list for
    /// as long as it lives and is cleared when it goes. False when there is no parent to own it.
    bool CreatePopup(QPointer<CSettingListBox>* slot, unsigned style, const QRect& rect, QWidget* parent);
    /// A text row of the pick list.
    void AddString(const QString& text);
    bool IsPopup() const { return m_slot != nullptr; }

    /// Gives the selected row, of any kind, the value, and its live colour item, when it has one, the colour;
    /// the holders of the list set the colours of their own rows this way. False when no row is selected.
    bool SetSelectedColor(std::uint32_t color);
    /// Gives the selected font row and its live item the font.
    bool SetSelectedFont(const QFont& font);
    /// Asks for the pen style and width of the selected colour row; false without a colour row or item.
    bool EditSelectedLineStyle();
    /// The full colour dialog for the selected colour row.
    bool PickMoreColors();

    /// The drop-down palette of the colour row being edited; null when none is open.
    CWekDropColorPalettePopup* OpenPalette() const { return m_palette; }

    /// The order of the rows of a sorted list: by their values.
    static int CompareItem(const SettingListItem& a, const SettingListItem& b);
    /// The height of a row: that of a line of the row font.
    int MeasureItem() const;

    /// The box at the left of a row that a press edits, in viewport coordinates.
    QRect BoxRect(int row) const;

    /// The size the list asks for above its minimum; an invalid size leaves the list's own.
    void SetPreferredSize(QSize size) { m_preferred = size; }
    QSize sizeHint() const override { return m_preferred.isValid() ? m_preferred : QListWidget::sizeHint(); }

signals:
    void RowChanged(int row);
    /// Enter or a double click on a value row; the value is a number of the holder's, never an event.
    void ValueChosen(std::uint32_t value);

protected:
    /// A press on the box at the left of a row edits it at once.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class SettingRowDelegate;

    void ActOnBox(int row);
    void PressEnter();
    void ChooseFont(int row);
    void ToggleSwitch(int row);
    void OpenColorPalette(int row);
    /// A colour picked in the palette or the colour dialog: only a colour row with its live item takes it.
    bool TakePaletteColor(std::uint32_t color);
    void ClosePalette();
    /// A pick list's end: clears the owner's variable and deletes the list.
    void PostNcDestroy();
    /// The list's own font, or for the information list that of the information browser.
    QFont RowFont() const;
    /// Whether the information lists' background colour fills this list.
    bool HasInfoBackground() const;

    QPointer<CWekDropColorPalettePopup> m_palette; ///< owned; one per edit
    QPointer<CSettingListBox>* m_slot = nullptr;   ///< the owner's variable of a pick list
    unsigned m_style = 0;
    QSize m_preferred;
};

/// Replaces the one floating pick list of the chart pages by a new one at `at` (in screen coordinates), 60
/// pixels wide and 100 high, with the texts in their order, and gives it the focus.
void ShowFloatingList(QWidget* owner, QPoint at, const QStringList& texts);

/// The check images of a switch row, off (0) and on (1), 16 pixels wide.
QPixmap SettingSwitchImage(bool on);

/// The text of a font row: name, face and the height as a scheme stores it.
QString FontRowText(const QString& name, const QString& faceName, int height);

} // namespace kav
KAV_DIALOGS_END_EXPORTS
