#pragma once

#include "views/export.h"

#include "comm/answer.h"
#include "foundation/records/stock_record.h"
#include "views/config/page_config.h"
#include "views/page_frame.h"

#include <QPointer>
#include <QWidget>

#include <optional>

KAV_VIEWS_BEGIN_EXPORTS
class QMenuBar;

namespace kav {

class CCutStockTrend;
class CHisMainWnd;
class CQXSplitterWnd;
class CViewCutPage;
class CViewRight;

/// Where the history window was left: its normal rectangle, and whether it was maximised.
std::optional<QRect> ReadHistoryPlacement(bool* maximised = nullptr);
void WriteHistoryPlacement(const QRect& normal, bool maximised);

/// The day that the history window shows, and the chart that it was opened from.
struct HistoryDayRecord {
    int date = 0; ///< yyyymmdd
    StockRecord stock{};
    /// The K-line page whose cursor steps from day to day; without one a step is one calendar day.
    QPointer<CViewCutPage> chart{};
};

/// The page frame of the history window: the day's intraday chart on the left, the quote column of that day on the
/// right. It is the frame of both panes, so that the column follows the chart as on a chart page.
class CHisFrameWnd : public QWidget, public PageFrame {
    Q_OBJECT

public:
    /// The quote column's width, wider than the right column of other frames.
    static constexpr int kRightPaneWidth = 260;

    explicit CHisFrameWnd(CHisMainWnd& window);
    ~CHisFrameWnd() override;

    /// Shows the day; the panes are made with the first one. False when they cannot be made.
    bool ShowDay(const HistoryDayRecord& record);
    /// To the chart's neighbouring day (-1, 1), or to a day from the date dialog (0).
    void ChangeHistoryDay(int direction);
    /// Each step of 前一日 and 后一日: the chart's cursor moves when the day came from one, else the date.
    void StepDay(bool forward);
    const HistoryDayRecord* GetDayRecord() const { return m_dayRecord ? &*m_dayRecord : nullptr; }
    QString GetTitle() const { return m_title; }
    CViewCutPage* GetQuotePane() const { return m_quoteView; }
    CCutStockTrend* GetTrend() const { return m_trend; }
    /// Rows share the height; the chart is given the width less kRightPaneWidth (nothing in a window narrower than
    /// that), every other column kRightPaneWidth. No pane keeps a minimum size.
    void LayoutSplitter();
    void OnAnswer(const Answer& answer);

    int GetFrameViewId() const override { return 0; }
    const CPageEntry& GetPageEntry() const override { return m_entry; }
    CViewCutPage* GetCurrentCutPage() const override;
    bool IsActiveFrame() const override;
    void ActivateFrame() override;
    PageFrame* GetViewById(int viewId, bool open) override;
    CViewRight* GetRightView() const override { return m_rightView; }
    QWidget* GetFrameWindow() override { return this; }
    bool OnHostCommand(CommandId command, const ReqParamBlock& data = {}) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool CreatePanes();
    void RequestDay();
    /// True for the keys that the frame takes before the panes: the day steps, Esc and the column's keys.
    bool OnFrameKey(const QKeyEvent& event);
    /// The chart's index of the date, when the chart is still there and shows the stock's daily K-lines.
    std::optional<int> ChartIndexOf(int date) const;

    CHisMainWnd& m_window;
    CPageEntry m_entry;
    CQXSplitterWnd* m_splitter = nullptr;
    CViewCutPage* m_quoteView = nullptr;
    CViewRight* m_rightView = nullptr;
    CCutStockTrend* m_trend = nullptr;
    std::optional<HistoryDayRecord> m_dayRecord;
    QString m_title;
};

/// The window of the history review: 前一日, 后一日 and 自定义 over the page frame of the day. Its close button
/// hides it; it leaves its place in the profile when it is destroyed.
class CHisMainWnd : public QWidget, public AnswerReceiver {
    Q_OBJECT

public:
    explicit CHisMainWnd(QWidget* owner);
    ~CHisMainWnd() override;

    CHisFrameWnd& Frame() const { return *m_frame; }
    QMenuBar* MenuBar() const { return m_menu; }
    bool RunCommand(CommandId id);
    void OnAnswer(const Answer& answer) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QMenuBar* m_menu;
    CHisFrameWnd* m_frame;
};

/// The program's history window; made with `create` (owned by `owner`) when there is none.
CHisMainWnd* GetHisMainWnd(bool create, QWidget* owner = nullptr);
/// Hides the history window when it is shown.
void HideHisMainWnd();
/// Destroys the history window when there is one; GetHisMainWnd then makes a new one.
void DestroyHisMainWnd();
/// Opens the history window at the day of the K-line page's stock.
bool OpenHistoryDay(CViewCutPage& chart, const StockRecord& stock, int date);

} // namespace kav
KAV_VIEWS_END_EXPORTS
