#pragma once

#include "bars/export.h"

#include "foundation/markets/market_type.h"

#include <QPointer>
#include <QStatusBar>
#include <QTimer>

KAV_BARS_BEGIN_EXPORTS
class QLabel;
class QToolButton;

namespace kav {

class AnswerDispatcher;
class CAnimatedGifCtrl;
class CCommDataManager;
class IndexTickers;
class IndexTipWindow;
struct StockRecord;

/// From left to right: the "菜单" button, the market tab, four index tickers, the information prompts, the data
/// indicator, the connection button and the clock.
class CStatusBarWnd : public QStatusBar {
    Q_OBJECT

public:
    explicit CStatusBarWnd(QWidget* parent = nullptr);

    void WatchConnections(CCommDataManager& manager, AnswerDispatcher& dispatcher);
    /// The market tab: it chooses the four indices.
    void SetMarketGroup(MarketType group);
    /// Reads the indices of every group again and turns to the domestic ones, as each new page has it.
    void ReloadIndexSet();
    /// Keeps the value and repaints: 0 a request has gone out, above 0 the part of an answer that has come (1 all of
    /// it), below 0 a connection failed or closed. The arrows go out again by themselves; the value stays.
    void SetDataIndicator(float value);
    float GetDataIndicator() const { return m_indicatorValue; }
    /// What the indicator shows now.
    QString GetDataIndicatorText() const;
    /// An alarm list that keeps itself hidden has new hits: "预警" appears and flashes until StopAlarmFlash.
    void StartAlarmFlash();
    /// The hits have been seen: "预警" stays, without flashing.
    void StopAlarmFlash();
    bool IsAlarmFlashing() const { return m_alarmTimer.isActive(); }

    /// Docks the scrolling ticker after the indices; the status bar takes it. Whether it shows comes from the
    /// profile value [system] "滚动条是否显示" (0 hidden, 5 shown); without one it shows.
    void SetTickerWindow(QWidget* ticker);
    QWidget* GetTickerWindow() const { return m_ticker; }
    /// Shows or hides the ticker, keeps the choice in the profile and lays the bar out again.
    void ShowTicker(bool shown);
    bool IsTickerShown() const { return m_ticker && !m_ticker->isHidden(); }
    /// Lays the bar out again, as after the ticker came or went.
    void RecalcLayout();
    /// One line beside the indices for a while, such as the name of a file that could not be read; the whole text is
    /// its tip.
    void ShowNotice(const QString& text);

    IndexTickers& Tickers() const { return *m_tickers; }
    /// "home.gif" of the settings folder, or null when there is none.
    CAnimatedGifCtrl* GetLogo() const { return m_logo; }
    QString GetConnectionText() const;
    /// The account texts and the state of each server, as plain text.
    QString GetConnectionTip() const;

signals:
    /// The "菜单" button, whose top left corner is at that point of the screen, was clicked.
    void MenuRequested(QPoint corner);
    void MarketGroupChanged(kav::MarketType group);
    /// The information-prompt area "信息" was clicked: the stored prompts are to be listed.
    void PromptListRequested();
    /// "预警" was clicked: the lists of the alarms are to be shown.
    void AlarmListRequested();

private:
    void ShowLogo();
    QToolButton* MakeButton(const QString& text, std::function<void(QPoint corner)> onClick);
    void ShowMarketMenu(QPoint corner);
    void ShowIndexTip(const StockRecord& index, QPoint corner);
    void ShowConnectionState();
    void ShowTime();
    void ApplyColors();

    QToolButton* m_marketTab;
    IndexTickers* m_tickers;
    QLabel* m_indicator;
    float m_indicatorValue = -1.0F;
    QToolButton* m_connection;
    QToolButton* m_alarm;
    QWidget* m_tickerRow;
    QPointer<QWidget> m_ticker;
    QLabel* m_clock;
    QLabel* m_notice;
    QTimer m_noticeTimer;
    CAnimatedGifCtrl* m_logo = nullptr;
    QPointer<CCommDataManager> m_manager;
    QTimer m_clockTimer;
    QTimer m_idleTimer;
    QTimer m_requestTimer; ///< gathers the many reasons to ask for the indices' quotes into one request
    QTimer m_alarmTimer;
    bool m_alarmLit = false;
};

} // namespace kav
KAV_BARS_END_EXPORTS
