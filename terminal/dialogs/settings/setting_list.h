#pragma once

#include "dialogs/export.h"

#include "uikit/palette/color_palette.h"

#include <QListWidget>
#include <QPointer>
#include <QString>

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
    /// A text row that does nothing.
    Text = 64,
};

/// One row of the settings list.
struct SettingListItem {
    SettingRowType type = SettingRowType::Plain;
    std::uint8_t settingKind = 0; ///< of an option row: the setting's kind
    std::int32_t id = 0;          ///< the colour, font or setting id
    std::uint32_t value = 0;      ///< colour: the colour; font: the background of the sample; option: the bit
    QString text;                 ///< what the row shows
};

/// The list of colours, fonts and option switches of the colour and font pages. A colour row shows a
/// swatch, a font row a sample on the chart background, an option row a check box. Activating a colour
/// or font row lets the user pick a new one (a colour from the drop-down palette under the row, which also
/// leads to the full colour dialog and, for a colour drawn as a line, to its line style), and the context
/// menu also edits the line of a colour that is drawn as one; ticking an option switches it. Every change goes to the
/// live settings at once and is reported by RowChanged.
class CSettingListBox : public QListWidget {
    Q_OBJECT

public:
    explicit CSettingListBox(QWidget* parent = nullptr);

    /// Inserts a copy of the row at `index`, or at the end for -1.
    void AddItem(int index, const SettingListItem& row);
    /// Removes the row at `index` with its own record, wherever inserts have moved it.
    void RemoveItem(int index);
    /// Removes every row with its record.
    void FreeItems()
    {
        ClosePalette();
        clear();
    }
    /// The row at `index`; none outside the list.
    std::optional<SettingListItem> GetItem(int index) const;
    int GetItemCount() const { return count(); }

    /// Gives the selected colour row and its live item the colour.
    bool SetSelectedColor(std::uint32_t color);
    /// Gives the selected font row and its live item the font.
    bool SetSelectedFont(const QFont& font);
    /// Sets or clears the option of the selected option row.
    bool SetSelectedOption(bool on);
    /// Asks for the pen style and width of the selected colour row; false when it is not drawn as a line.
    bool EditSelectedLineStyle();

    /// The drop-down palette of the colour row being edited; null when none is open.
    CWekDropColorPalettePopup* OpenPalette() const { return m_palette; }

    /// The size the list asks for above its minimum; an invalid size leaves the list's own.
    void SetPreferredSize(QSize size) { m_preferred = size; }
    QSize sizeHint() const override { return m_preferred.isValid() ? m_preferred : QListWidget::sizeHint(); }

signals:
    void RowChanged(int row);
    /// Enter or a double click on a value row; the value is a number of the holder's, never an event.
    void ValueChosen(std::uint32_t value);

protected:
    /// A press on the swatch or sample at the left of a row edits it at once.
    void mousePressEvent(QMouseEvent* event) override;

private:
    void EditRow(QListWidgetItem* item);
    void ShowContextMenu(QPoint at);
    void OnItemChanged(QListWidgetItem* item);
    void OpenColorPalette(QListWidgetItem* item);
    void ClosePalette();
    void PickMoreColors();

    bool m_filling = false;
    QPointer<CWekDropColorPalettePopup> m_palette; ///< owned; one per edit
    QSize m_preferred;
};

/// The text of a font row: name, face and the height as a scheme stores it.
QString FontRowText(const QString& name, const QString& faceName, int height);

} // namespace kav
KAV_DIALOGS_END_EXPORTS
