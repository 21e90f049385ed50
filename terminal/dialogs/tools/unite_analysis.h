#pragma once

#include "dialogs/export.h"

#include "comm/answer.h"
#include "foundation/records/stock_record.h"
#include "uikit/dialogs/base_dialog.h"
#include "uikit/lists/simple_lists.h"

KAV_DIALOGS_BEGIN_EXPORTS
class QTreeWidgetItem;

namespace kav {

/// "联动分析": the A, B and H shares of companies listed in several markets, side by side, one line for each group of
/// "UniteAnalyseStock.ini", with the columns of "UniteAnalyseColName.def". A double click opens the group's shares.
class CDlgUniteAnalysis : public CWekBaseDialog, public AnswerReceiver {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 7010;
    static constexpr int kListId = 10158;
    /// The columns of the field group "联动分析"; 11271 deletes the current column.
    static constexpr int kFirstColumn = 11223;
    static constexpr int kDeleteColumn = 11271;
    static constexpr int kLastColumn = 11323;

    struct Group {
        std::optional<StockRecord> a{};
        std::optional<StockRecord> b{};
        std::optional<StockRecord> h{};
    };
    struct Column {
        int id = 0;
        QString title{};
    };

    explicit CDlgUniteAnalysis(QWidget* parent = nullptr);

    /// Reads the groups; a missing file is said in a message and gives none.
    bool LoadGroups();
    /// Reads the columns, writing the default ones first when the file is missing or empty. False when it cannot be
    /// read, which leaves the columns as they were.
    bool LoadColumns();
    bool SaveColumns() const;

    const std::vector<Group>& Groups() const { return m_groups; }
    const std::vector<Column>& Columns() const { return m_columns; }
    /// The text of a group's cell in the column shown at that place.
    QString CellText(int line, int column) const;
    QTreeWidget& List() const { return *m_list; }

    /// The column that the header's menu acts on.
    void SetCurrentColumn(int index) { m_currentColumn = index; }
    /// 11271 deletes the current column; another id of the group replaces it, or is added when there is none.
    bool OnColumnCommand(int command);
    /// Sorts the lines by the column: the first time descending, then the other way round.
    void SortByColumn(int index);
    /// Opens the line's A share, else its B share, else its H share.
    bool OpenGroup(int line);

    /// The id of the last quote request, and whether an answer carries it. While the list is shown it sees every
    /// answer; it keeps nothing of them.
    std::uint8_t GetRequestId() const { return m_requestId; }
    bool IsAnswerToLastRequest(const Answer& answer) const;
    void OnAnswer(const Answer& answer) override;

protected:
    void OnInitDialog() override;
    void OnCancel() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FillColumn(int index);
    void RebuildList();
    void RequestQuotes();
    void ShowHeaderMenu(const QPoint& position);

    CSimpleListCtrl* m_list;
    std::vector<Group> m_groups;
    std::vector<Column> m_columns;
    /// One text for each column of each line, in group order.
    std::vector<QStringList> m_rows;
    /// The group of each line shown, in the order shown.
    std::vector<int> m_order;
    int m_currentColumn = 0;
    int m_sortColumn = -1;
    bool m_descending = true;
    QString m_groupsPath;
    QString m_columnsPath;
    std::uint8_t m_requestId = 0;
    bool m_listening = false;
};

/// Shows the one list of the program, made on first use; it stays when it is closed.
CDlgUniteAnalysis* ShowUniteAnalysis(QWidget* parent);

} // namespace kav
KAV_DIALOGS_END_EXPORTS
