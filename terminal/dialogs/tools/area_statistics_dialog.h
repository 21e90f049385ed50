#pragma once

#include "dialogs/export.h"

#include "comm/answer.h"
#include "dialogs/tools/interval_stats.h"
#include "foundation/records/stock_record.h"
#include "platform/owner_token.h"
#include "uikit/dialogs/base_dialog.h"

#include <QColor>
#include <QRect>

#include <functional>
#include <span>

KAV_DIALOGS_BEGIN_EXPORTS
class QPainter;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTabBar;
class QTreeWidget;

namespace kav {

class CViewCutPage;
class PercentPie;

/// "区间统计": a stock's figures over an interval of its K-lines, or over today's ticks between two times, with the
/// active buying and selling by order size.
class CAreaStatisticsDlg : public CWekBaseDialog, public AnswerReceiver {
    Q_OBJECT

public:
    enum Mode : int {
        KLineMode = 10220,
        TickMode = 21039,
    };

    /// K-line mode over a copy of the bars, which pushes to the chart leave as they are while the dialog shows.
    CAreaStatisticsDlg(const StockRecord& stock, std::span<const KLineRecord> bars, bool usePickers,
                       QWidget* parent = nullptr);
    /// Tick mode; with a holder the dialog is modeless, shows at once and clears the holder when it goes.
    CAreaStatisticsDlg(const StockRecord& stock, CAreaStatisticsDlg** holder, QWidget* parent = nullptr);
    ~CAreaStatisticsDlg() override;

    void SetSelection(const IntervalSelection& selection);
    Mode GetMode() const { return m_mode; }

    /// The shown figure of a row, counted from 0 (ten K-line rows, eighteen tick rows).
    QString FigureText(int row) const;
    int FigureCount() const;
    QString CountText() const;
    const std::vector<BigOrderRecord>& BigOrders() const { return m_bigOrders; }
    int GetThreshold() const { return m_threshold; }
    QLineEdit& ThresholdEdit() const { return *m_thresholdEdit; }
    QTreeWidget& BigOrderList() const { return *m_list; }
    QTabBar& Tabs() const { return *m_tabs; }

    /// Takes the threshold of the edit and counts the big orders again ("修改").
    void Reclassify();
    /// The owner word of its tick request.
    std::uint32_t GetOwnerToken() const { return m_owner.Value(); }

    void OnAnswer(const Answer& answer) override;
    /// "WEK Comm Data": an answer to its own tick request replaces the ticks and repaints.
    void OnCommData(const Answer& answer);

    /// Runs the period ranking over two yyyymmdd dates; set where the program joins its folders.
    using RankingOpener = std::function<void(QWidget* owner, int beginDate, int endDate)>;
    static RankingOpener SetRankingOpener(RankingOpener opener);

protected:
    void OnInitDialog() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CAreaStatisticsDlg(Mode mode, const StockRecord& stock, QWidget* parent);
    void BuildControls();
    void RequestTicks();
    void Refresh();
    void RefreshKLine();
    void RefreshTicks();
    void FillBigOrderList();
    void OnBeginDateChanged();
    void OnEndDateChanged();
    void OpenRanking();

    Mode m_mode;
    StockRecord m_stock;
    std::vector<KLineRecord> m_bars;
    bool m_usePickers = false;
    bool m_pickersSet = false;
    IntervalSelection m_selection;
    int m_threshold = 500;
    TickDay m_day;
    std::vector<TickRecord> m_ticks;
    std::vector<BigOrderRecord> m_bigOrders;
    std::array<int, TickStatistics::kSliceCount> m_percents{};
    bool m_refreshList = true;
    CAreaStatisticsDlg** m_holder = nullptr;
    OwnerToken m_owner;

    std::vector<QLabel*> m_figures;
    QLabel* m_count = nullptr;
    QLabel* m_beginText = nullptr;
    QLabel* m_endText = nullptr;
    QDateEdit* m_beginPicker = nullptr;
    QDateEdit* m_endPicker = nullptr;
    QTabBar* m_tabs = nullptr;
    QWidget* m_statsPage = nullptr;
    QLineEdit* m_thresholdEdit = nullptr;
    QTreeWidget* m_list = nullptr;
    PercentPie* m_pie = nullptr;
};

/// Draws the slices counter-clockwise from three o'clock, each labelled with its share where there is room; the
/// colours are 0x00BBGGRR, taken in turn, random ones when none are given.
void DrawPercentPie(QPainter& painter, const QRect& area, std::span<const int> percents, std::span<const QRgb> colours);

/// "区间统计" of the page's stock, modal: over the bars of its K-line chart (the marked interval with
/// `withSelection`), or over today's ticks when the page has no K-line chart.
void ShowIntervalStatistics(CViewCutPage& page, bool withSelection);
/// The date pickers of the K-line mode, by the chart's period.
bool UseIntervalDatePickers(int periodCode);

} // namespace kav
KAV_DIALOGS_END_EXPORTS
