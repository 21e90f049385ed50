#pragma once

#include "uikit/export.h"

#include "platform/gui/color.h"

#include <QFont>
#include <QTreeWidget>

#include <map>
#include <optional>
#include <vector>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// One line of a multi-line cell.
struct CellLine {
    QString text;
    Color color = Rgb(255, 255, 0);
    /// Qt::Alignment and Qt::TextFlag bits, as QPainter::drawText takes them: one vertically centred line at
    /// first; a line that wraps says so with Qt::TextWordWrap.
    int format = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
};

/// A dark report list whose cells hold several lines each; every row has the same line styles (a font and
/// how many text lines of it a style takes), and the row height follows from them.
class CMultilineListCtrl : public QTreeWidget {
    Q_OBJECT

public:
    static constexpr int kLineGap = 5;

    explicit CMultilineListCtrl(QWidget* parent = nullptr);

    /// False for a negative index or a line count below 1. A style past the end leaves empty styles between.
    bool SetLineStyle(int index, int lines, const QFont& font);
    int GetLineStyleCount() const { return static_cast<int>(m_styles.size()); }
    /// False for a row, column or line outside the list or its styles.
    bool SetCellLine(int row, int column, int line, const QString& text, Color color,
                     int format = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine);
    std::optional<CellLine> GetCellLine(int row, int column, int line) const;
    int RowHeight() const;

    void SetColumns(const QStringList& headings);
    /// Rows come and go without their lines: a cell's lines stay under its place until they are set again.
    int InsertItem(int row, const QString& text = {});
    void DeleteItem(int row);
    void DeleteAllItems();

    void SetColors(Color background, Color selected, Color separator);
    Color Background() const { return m_background; }
    Color SelectedBackground() const { return m_selected; }
    Color Separator() const { return m_separator; }
    const std::vector<CellLine>* CellLines(int row, int column) const;
    struct Style {
        int lines = 0;
        QFont font;
    };
    const std::vector<Style>& Styles() const { return m_styles; }

    /// The place under which a cell's lines are kept: eight bits of the column and eight of the row, so that
    /// row 256 shares the lines of row 0.
    static quint16 CellKey(int row, int column) { return quint16((column & 0xFF) << 8 | (row & 0xFF)); }

private:
    std::vector<Style> m_styles;
    std::map<quint16, std::vector<CellLine>> m_cells;
    Color m_background = Color(0x191817);
    Color m_selected = Color(0x22201F);
    Color m_separator = Color(0x3C3C3C);
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
