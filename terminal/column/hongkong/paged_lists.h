#pragma once

#include "column/export.h"

#include "column/table/side_table.h"
#include "drawbase/settings/font_id.h"

#include <QStringList>

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

struct BrokerRecord;
struct HKStaticRecord;
struct Answer;

/// Short texts that run down the columns and on over pages, below a title band whose ends turn the pages. Row 0
/// of the table is the band; the cells from row 1 on show one page of the full list.
class CDrawRHKPagedList : public CDrawRTable {
public:
    /// A text, coloured by its group; headers have no key.
    struct Item {
        QString text;
        int group = 0;
        QString key = {};
    };

    const std::vector<Item>& GetItems() const { return m_items; }
    int GetPage() const { return m_page; }
    int GetPageCount() const;
    /// Copies the page of the full list into the cells; -1 shows the current page again (the first when it is
    /// past the end).
    void ShowPage(int page);
    /// The table's own set-up, unchanged.
    bool SetupTable(TableSetupParams setup) override { return CDrawRTable::SetupTable(std::move(setup)); }
    /// The texts of the full list, page after page, each page row by row.
    const QStringList& GetListTexts() const { return m_list; }
    virtual int GetNaturalHeight() const;
    /// Where the item stands; empty when it is on another page.
    Rect GetItemRect(int item) const;

    void Draw(CQXDC& dc, CQXView* view) override;
    /// Turns the page.
    bool OnLButtonDown(const MouseEvent& event, CQXView* view) override;
    int GetHandleCount() const override { return 0; }

protected:
    CDrawRHKPagedList(const QString& title, int rows, FontId font);

    /// Sets the table up with `columns` columns of items under the title band and `extraRows` rows more below.
    bool BuildColumns(int rows, int columns, unsigned columnFlags, int extraRows);
    /// Places the items; those beyond the pages counted so far are dropped.
    void SetItems(std::vector<Item> items, int pageItems);
    /// Adds the pages that the number of items fills (at least one page in all).
    void SetItemCount(int count);
    /// Stores the text of the line of an item column, the columns counted on over the pages.
    void SetItemText(int item, int line, const QString& text);
    /// Empties the cells, the full list and the page count.
    void ClearList();
    int GetItemsPerPage() const { return m_rows * m_columns; }
    /// The index of the item with a key under the point.
    std::optional<int> HitTestItem(QPoint pos) const;
    virtual Color BandColor() const;
    Rect ListRect() const;
    /// Dotted lines between the columns, from the list's top down to `bottom`.
    void DrawColumnLines(CQXDC& dc, int bottom) const;
    /// The cell of the title row that turns the page back (its first) or on (its last).
    Rect ArrowRect(bool forward) const;

private:
    QString m_title;
    FontId m_font;
    int m_rows;
    int m_columns = 1;
    int m_page = 0;
    int m_pageCount = 0;
    std::vector<Item> m_items;
    QStringList m_list;
};

/// The brokers that queue on one side of the market, under the headers of their price levels.
class CDrawRHKBrokerQueue : public CDrawRHKPagedList {
public:
    enum class Side : std::uint16_t { Sell = 0, Buy = 1 };
    enum class NameMode { Seats, Chinese, English };

    CDrawRHKBrokerQueue(Side side, NameMode mode);

    /// Lays the table out for the name mode: four columns of seat numbers or two of names.
    bool BuildRows(CQXView* view, NameMode mode);
    /// Keeps the kept queue, and shows it anew.
    void SetNameMode(NameMode mode);
    /// Takes the stock and shows no brokers until its queue comes.
    void SetStocks(const StockRecord* list, int count, CQXView* view) override;
    using CDrawRTable::SetStocks;
    /// Keeps the own stock's entry of a queue answer and shows it.
    void KeepAnswer(const Answer& answer);
    /// Shows the queue that another broker table holds, without asking again.
    void TakeOver(const CDrawRHKBrokerQueue& other);
    /// Whether a cell text (with its colour mark) is a level header or empty.
    static bool IsListHeaderText(const QString& text);
    /// The text of the tip for a seat number.
    static QString BrokerTipText(const QString& seat);

    void MakeDataRequest(RequestCycle& cycle) override;
    void OnData(const CommEvent& event, CQXView* view) override;
    /// Shows a broker's names and seats while the button is held; the release opens the broker.
    bool OnLButtonDown(const MouseEvent& event, CQXView* view) override;
    bool OnLButtonUp(const MouseEvent& event, CQXView* view) override;
    /// Hides the broker tip.
    bool OnLButtonRelease();
    void Draw(CQXDC& dc, CQXView* view) override;

protected:
    Color BandColor() const override;

private:
    struct Seat {
        QString number; ///< empty for a level without brokers
        Side side = Side::Sell;
        int level = 0; ///< price steps from the best price
    };

    void BuildList();

    Side m_side;
    NameMode m_mode;
    /// The kept entry: its stock and all its records, of both sides.
    std::optional<StockCode> m_entryStock;
    std::vector<Seat> m_seats;
};

/// The shares and warrants related to a security, over its description. A press opens one.
class CDrawRHKRelated : public CDrawRHKPagedList {
public:
    CDrawRHKRelated();

    /// Lays the table out with `rows` rows of codes, and the description below them.
    bool BuildRows(CQXView* view, int rows);
    /// Takes the stock and shows its related securities from its static record.
    void SetStocks(const StockRecord* list, int count, CQXView* view) override;
    using CDrawRTable::SetStocks;
    /// The record's description, empty without a record.
    static QString GetDescription(const HKStaticRecord* record);
    void BuildList(const HKStaticRecord* record);
    int GetNaturalHeight() const override;
    void Draw(CQXDC& dc, CQXView* view) override;
    bool OnLButtonDown(const MouseEvent& event, CQXView* view) override;

private:
    QString m_description;
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
