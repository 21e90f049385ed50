#pragma once

#include "uikit/export.h"

#include "platform/gui/menu_model.h"

#include <QWidget>

KAV_UIKIT_BEGIN_EXPORTS
class QPainter;

#include <functional>
#include <optional>
#include <vector>

namespace kav {

struct StockCode;
struct StockRecord;

/// The thin strip above a page's content: a centred title ("浦发银行[600000]-日线") on the page's background,
/// a few fields that show their text as a data tip when the mouse rests on them, and buttons. Keys typed
/// into it belong to the page.
class CSuperTitle : public QWidget {
    Q_OBJECT

public:
    enum Flag {
        CentreTitle = 0x01, ///< the title is centred in the whole strip
        WithinFrame =
            0x02, ///< without CentreTitle: the title keeps within the frame field, not only after its left edge
    };
    /// The field that a strip without CentreTitle draws its title from.
    static constexpr int kTitleFrame = 10206;

    explicit CSuperTitle(QWidget* host = nullptr, int flags = CentreTitle);

    /// With a code that the code table knows, the title is "name[code]-text"; otherwise the text.
    void SetTitle(const QString& text, const StockCode* code = nullptr);
    QString GetTitle() const { return m_title; }
    /// Keeps the stock whose name and code PaintInto shows after the caption; nothing without one.
    void SetStock(const StockRecord* stock);
    QString GetStockText() const { return m_stockText; }
    /// Paints the strip into another picture: the caption in red at the left, the stock in yellow 5 pixels after
    /// it and, without `noButton`, a close box at the right.
    void PaintInto(QPainter& painter, const QRect& area, bool noButton) const;
    /// The picture of the page's kind before the title: 30862 a report, 30863 a comparison, 30864 a chart; -1 none.
    void SetPicture(int id);
    int GetPicture() const { return m_picture; }
    /// A field at the left that shows a data tip with its text.
    QWidget* AddTipField(int id, const QString& text, int width);
    QWidget* AddButton(int id, const QString& text);
    void SetItemText(int id, const QString& text);
    void ShowItem(int id, bool show);
    /// Keeps the item's height and place.
    void SetItemWidth(int id, int width);
    /// The client rectangle; the strip's height is added to the size where one is given. Returns 0.
    int CalcSize(QRect& client, QSize* size) const;
    QWidget* Item(int id) const;
    /// The strip's height: twice that of "A" in the title font.
    int StripHeight() const;
    /// Where the title is drawn: centred, or just after the fields' texts where those reach that far.
    QRect TitleRect() const;
    /// Hides the strip shown before and makes this one the current.
    void MakeCurrent();
    static CSuperTitle* Current();

    QSize sizeHint() const override;

signals:
    /// A button's number, for the page to run first.
    void Command(int id);
    /// A key meant for the page.
    void KeyForPage(QKeyEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString ShownTitle() const;

    QString m_title;
    QString m_stockText;
    std::vector<std::pair<int, QWidget*>> m_items;
    int m_picture = -1;
    int m_flags = CentreTitle;
};

/// Brings a menu's entries up to date from the target's command handlers: an entry without a handler is
/// disabled. With `all` clear only the last entry is updated; otherwise every entry and, recursively, those
/// of its sub-menus. Nothing without a target.
void UpdateMenuCmdUI(MenuItems& menu, QWidget* target, bool all);

} // namespace kav
KAV_UIKIT_END_EXPORTS
