#pragma once

#include "uikit/export.h"

#include "platform/gui/color.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <map>
#include <optional>
#include <utility>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// A header painted as a vertical colour gradient, with its own font, text colour and frame.
class CTintHeaderCtrl : public QHeaderView {
    Q_OBJECT

public:
    explicit CTintHeaderCtrl(QWidget* parent = nullptr);

    /// The colour of the top row and how much each further row loses on every channel.
    void SetBackColor(int red, int green, int blue, int step);
    void SetTextColor(Color color) { m_text = color; }
    void SetFrameColor(Color color) { m_frame = color; }
    /// Whether every heading is framed, with a line after the last one.
    void SetDrawFrame(bool on) { m_drawFrame = on; }
    /// "宋体" of this height; negative is the height of the characters, positive that of the line.
    void SetFont(int height, int width);
    /// The header is this many times as high as its font asks, cut to whole pixels.
    void SetHeightRatio(float ratio)
    {
        m_heightRatio = ratio;
        updateGeometry();
    }
    float HeightRatio() const { return m_heightRatio; }
    /// The colour of the pixel row `y` of the gradient; no channel goes below 0.
    Color GradientAt(int y) const;

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_red = 171, m_green = 199, m_blue = 235;
    int m_step = 8;
    float m_heightRatio = 1.0F;
    Color m_text = kBlack;
    Color m_frame = Rgb(255, 0, 0);
    bool m_drawFrame = true;
};

/// A report list with text colours per column and per cell, a settable row height and font, a one-pixel
/// frame of its own colour and the gradient header. A cell's colour beats its column's.
class CTintListCtrl : public QTreeWidget {
    Q_OBJECT

public:
    explicit CTintListCtrl(QWidget* parent = nullptr);

    CTintHeaderCtrl* Header() const { return m_header; }
    /// The header's setters, as the holders of the list call them.
    void SetHeaderBackColor(int red, int green, int blue, int step) { m_header->SetBackColor(red, green, blue, step); }
    void SetHeaderHeightRatio(float ratio) { m_header->SetHeightRatio(ratio); }
    void SetHeaderTextColor(Color color) { m_header->SetTextColor(color); }
    void SetHeaderFrameColor(Color color) { m_header->SetFrameColor(color); }
    void SetHeaderDrawFrame(int on) { m_header->SetDrawFrame(on != 0); }
    /// The gradient header is the list's own from construction on; false would mean a list without one.
    bool SubclassHeader() const { return header() == m_header; }
    /// Puts the kit's dark bars over the list's scroll bars, once.
    void AttachScrollBars();
    /// Heading and alignment are kept by position, also for a column inserted between others.
    void InsertColumn(int position, const QString& heading, Qt::Alignment alignment = Qt::AlignLeft, int width = 80);
    /// Changes the heading and the alignment of a column, each when given; false for a column that is not there.
    bool SetColumn(int index, const std::optional<QString>& heading, std::optional<Qt::Alignment> alignment = {});
    int InsertItem(int row, const QString& text);
    void SetItemText(int row, int column, const QString& text);

    bool SetTextColor(Color color)
    {
        m_textColor = color;
        viewport()->update();
        return true;
    }
    void AddColumnTextColor(int column, Color color);
    void SetCellColor(int column, int row, Color color);
    /// The colour that the cell's text is drawn in.
    Color TextColorOf(int row, int column) const;
    void SetBackground(Color color);
    void SetFrameColor(Color color);
    void SetRowHeight(int height);
    int RowHeight() const { return m_rowHeight; }
    void SetItemFont(const QFont& font);
    /// The rows' font; an empty face keeps the face in force ("宋体" at first).
    void SetItemFont(int width, int height, const QString& faceName);
    void SetItemFontSize(int height, int width);
    void SetHeaderFont(int height, int width) { m_header->SetFont(height, width); }
    void DeleteAllItems();

protected:
    /// The list has no menu of its own.
    void contextMenuEvent(QContextMenuEvent*) override {}
    /// Below the rows the list shows the program's background colour.
    void paintEvent(QPaintEvent* event) override;

private:
    CTintHeaderCtrl* m_header;
    int m_rowHeight = 0;
    Color m_textColor = kBlack;
    Color m_frameColor = Rgb(255, 0, 0);
    std::vector<std::pair<int, Color>> m_columnColors;
    /// By (row & 0xFFFF) << 16 | (column & 0xFFFF): row 65536 shares the colours of row 0.
    std::map<std::uint32_t, Color> m_cellColors;
    bool m_barsAttached = false;
    int m_itemFontHeight = 12;
    int m_itemFontWidth = 0;
    QString m_itemFace = "宋体";
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
