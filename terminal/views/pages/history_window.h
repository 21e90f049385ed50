#pragma once

#include "comm/answer.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace kav {

class CCutStockTrend;
class ChartWidget;
struct StockRecord;

/// Where the history window was left: its normal rectangle, and whether it was maximised.
std::optional<QRect> ReadHistoryPlacement(bool* maximised = nullptr);
void WriteHistoryPlacement(const QRect& normal, bool maximised);

/// The window with the intraday chart of a past day, opened from a day of the K-line chart.
class CHisMainWnd : public QWidget, public AnswerReceiver {
    Q_OBJECT

public:
    explicit CHisMainWnd(QWidget* owner);

    /// `tradingDays` are the dates to step through, in order; `date` is one of them.
    void ShowDay(const StockRecord& stock, int date, std::vector<int> tradingDays);
    /// To the previous or next trading day, if there is one.
    void ChangeHistoryDay(bool forward);
    void OnAnswer(const Answer& answer) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    /// The placement is kept each time the window goes out of sight.
    void hideEvent(QHideEvent* event) override;

private:
    void RequestDay(int date);

    ChartWidget* m_chart;
    CCutStockTrend* m_panel = nullptr;
    std::vector<int> m_days;
    int m_date = 0;
};

} // namespace kav
