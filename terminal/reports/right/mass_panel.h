#pragma once

#include "reports/export.h"

#include "comm/answer.h"
#include "platform/owner_token.h"
#include "reports/analysis/analysis_grid.h"
#include "reports/right/right_panel.h"
#include "uikit/dialogs/base_dialog.h"

#include <QDialog>

#include <array>
#include <optional>

KAV_REPORTS_BEGIN_EXPORTS
class QLineEdit;
class QToolButton;

namespace kav {

class CWekMainHost;

/// The band of big trades, in hundreds of lots, and what the server asks to carry; 138 bytes in the request.
struct MassClassSettings {
    static constexpr int kServerBlockSize = 128;
    static constexpr int kMinimum = 4;
    static constexpr int kMaximum = 30000;

    std::int16_t lower = 4;
    std::int16_t upper = 8;
    std::array<char, kServerBlockSize> serverBlock{};
    std::int32_t requestFlag = 0;
    std::uint16_t market = 0xFFFF;

    /// From "UserData" "MassClassBegin" and "MassClassEnd".
    static MassClassSettings Load();
    void Save() const;
};

/// "大单级别设置": the band's two bounds, in hundreds of lots.
class CDlgMassSetting : public CWekBaseDialog {
    Q_OBJECT

public:
    CDlgMassSetting(int lower, int upper, QWidget* parent = nullptr);
    int GetLower() const;
    int GetUpper() const;
    /// Empty when the bounds are a band, else what is wrong with them.
    static QString CheckBand(int lower, int upper);

protected:
    /// A band is kept and the dialog ends; anything else is shown as an error and the dialog stays.
    void OnOK() override;

private:
    QLineEdit* m_lower;
    QLineEdit* m_upper;
};

/// The big trades of the market of the page's stock whose volume lies in the band: time, name, price, volume and
/// the number of deals, from the list the server keeps (0x0901) and the trades it pushes. An analysis grid: each row
/// is a copy of its stock with the cells of its trade, ordered by `SortByColumnId`, in the look of the grids beside a
/// chart.
class CGridMassData : public CGridReportAnalysisBase, public AnswerReceiver {
    Q_OBJECT

public:
    explicit CGridMassData(QWidget* parent = nullptr);
    ~CGridMassData() override;

    const MassClassSettings& GetBand() const { return m_band; }
    void SetBand(int lower, int upper);
    /// Mode 0 asks only when the market changed; 1 and 2 always.
    QByteArray BuildPageRequest(const StockRecord& stock, std::uint8_t requestId, int mode);
    using CGridReportAnalysisBase::BuildPageRequest;
    void OnAnswer(const Answer& answer) override;
    const StockRecord* GetRowStock(int row) const;
    /// The stock of the focus row.
    const StockRecord* GetFocusStock() const override;
    /// The page window that holds the grid; null outside one.
    CWekMainHost* GetChildFrame() const;
    /// The refresh tick: the list is due again while the grid is seen on the page in front (or on no page).
    void OnRefreshTimer();
    /// Orders the rows by the cells of the column, in the grid's sort direction: 时间 by the trade's minute, the
    /// figures by their value, the others by their text.
    void SortByColumnId(int columnId) override;

    /// Its rows come from the server's list and its pushes, not from a page or a calculation.
    void RefreshAfterUpdate(const PageParam&) override {}
    void RequestPageData() override {}
    bool CanToggleColumnSet() const override { return true; }
    /// A row is drawn without its highlight.
    void DrawRowRange(int first, int last, bool highlight, Qt::KeyboardModifiers keys = {}) override;

    struct BigTrade {
        int minute = 0;
        StockCode code;
        std::int32_t price = 0;
        std::int32_t lots = 0;
        std::int32_t deals = 0;
        /// Shares of a pushed trade; a listed trade states lots only.
        std::optional<std::uint32_t> pushedShares{};
    };

signals:
    /// The list is due again.
    void RefreshDue();

protected:
    /// 时间, 名称, 现价, 现手 and 实际笔数, the first two as fixed columns (名称 before 时间).
    void SetupColumns(const QString& columnSet) override;
    void OnScrolled() override {}
    const Font* GetFontOverride() const override;
    /// No grid lines, and the columns stretched to the width on every resize.
    int GetGridLineFlags() const override { return GridFlag::NoLines | GridFlag::StretchColumns; }
    bool CanMoveColumn(int) const override { return false; }
    bool ShowHorzScrollBar() const override { return false; }
    void DrawCellContent(QPainter& painter, const GridItem& item) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    /// Enter and F5 that the page view does not take open the focus row, as a double click opens the row under it.
    bool OpenByDoubleClick(int key, QPoint point) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    /// + and - go to the panel; any other key is offered to the panel before the grid takes it.
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    /// The menu of a right-click below the headings: the tabs of the right column that it switches to, each by the
    /// command of its tab.
    static const std::vector<std::pair<QString, int>>& PanelMenuItems();
    /// The 现手 cell of a trade, marked by the price text of its row.
    static QString VolumeText(const BigTrade& trade, const QString& price);

private:
    struct Row {
        BigTrade trade;
        StockRecord stock; ///< the code table's record, copied
        AnalysisCellMap cells;
    };

    void TakeList(const Answer& answer);
    void TakePush(const Answer& answer);
    bool InBand(std::int64_t lots) const;
    /// The rows go, with the results of the analysis grid.
    void ClearRows();
    /// A row for the trade of the stock, its cells set by column id.
    void AddRow(const BigTrade& trade, const StockRecord& stock);
    void ShowRows();
    /// Gives each column what its texts need and spreads what is left of the width, or missing, over all of them.
    void FitColumns();
    /// Opens the stock of a data row, or the report of its block.
    void OpenRow(int row);

    MassClassSettings m_band;
    OwnerToken m_owner;
    std::vector<Row> m_rows;
};

/// Tab 40044 "大单": the band above the grid, with its settings button.
class CDefMassData : public CDefRightBase {
    Q_OBJECT

public:
    static constexpr int kTitleHeight = 14;

    explicit CDefMassData(QWidget* parent = nullptr);
    std::vector<QByteArray> BuildPageRequest(std::uint8_t requestId, int mode = 0);
    QString TitleText() const;
    /// Takes a new band, keeps it in the profile and asks for the list again.
    void ApplyBand(int lower, int upper);
    /// The page's keys of the grid (Enter, PageUp, PageDown, End, Home, F1, F2, F5) go to the page view of the active
    /// frame (1; 0 without one); Up and Down become PageUp and PageDown for the grid itself; the other keys as in
    /// every panel.
    int OnParentMessage(QWidget& grid, int& key) override;

protected:
    CQXGridTable* CreateGrid() override;
    void LayoutGrid(const QRect& client) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void OpenSettings();
    void Refresh(int mode);

    QToolButton* m_settings;
};

} // namespace kav
KAV_REPORTS_END_EXPORTS
