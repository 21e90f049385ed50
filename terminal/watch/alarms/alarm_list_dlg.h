#pragma once

#include "watch/export.h"

#include "comm/answer.h"
#include "drawbase/channels/alarm_channel.h"
#include "uikit/dialogs/base_dialog.h"
#include "watch/alarms/con_hq_alarm_sys.h"
#include "watch/alarms/hq_alarm_data.h"

KAV_WATCH_BEGIN_EXPORTS
class QLabel;
class QPushButton;
class QTreeWidget;

// The window that shows the hits of one alarm engine and feeds it the real-time answers: the radar's list
// ("市场雷达列表") or the condition alarms' list ("条件预警列表").
namespace kav {

class CDlgHQAlarmList final : public CWekBaseDialog,
                              public AlarmListWindow,
                              public WatchedStockSource,
                              public AnswerReceiver {
    Q_OBJECT

public:
    /// Loads the engine's file; the slot is cleared when the window goes.
    CDlgHQAlarmList(QWidget* parent, CDlgHQAlarmList** slot);
    ~CDlgHQAlarmList() override;

    /// 1 the condition list, anything else the radar list.
    void SetMode(int mode);
    int Mode() const { return m_mode; }

    /// Sets the engine running (or stopped) and asks for the watched stocks' quotes again; -1 without a page.
    int Start();
    int Stop();
    bool IsRunning() const;

    /// The commands of the program ("Compile Data"): 3 and 13 start the engine of the mode, 4 and 14 stop it (-1
    /// without a page in front); 5 and 15 give the radar's and the condition's run state, 6 and 16 set it (1 when
    /// `argument` is 1, else -1); 7 and 17 add the radar's and the condition's stocks to `stocks` and give their
    /// number. Any other command does nothing and gives 0.
    int OnCompileData(int command, qintptr argument = 0, std::vector<StockCode>* stocks = nullptr);
    /// A real-time answer: 1 taken (with or without new hits), 0 not for the engine.
    int OnCommData(const Answer& answer);
    void OnAnswer(const Answer& answer) override { OnCommData(answer); }

    /// Rebuilds the rows; with `markNew` the rows beyond those shown before carry the new-hit image.
    void Refresh(bool markNew);
    /// Shown and refreshed with the new rows marked; the status bar stops flashing.
    void ShowList() override;

    /// A formula hit of the condition worker ("刷新ConAlarmList"): listed unless it is there already, then shown or
    /// announced as new hits are.
    void OnFormulaHit(const AlarmHit& hit);
    /// "刷新ConAlarmList": the condition list shows its new hits when it pops up, else the status bar flashes; -1.
    int OnRefreshAlarmList();

    CHQAlarmData& Radar() { return m_radar; }
    CConHQAlarmSys& Condition() { return m_condition; }
    QTreeWidget* List() const { return m_list; }
    QPushButton* ClearButton() const { return m_clear; }

    // AlarmListWindow
    void RefreshAlarms(bool whole) override { Refresh(!whole); }
    bool ShowsItself() const override;
    bool HasUnseenHits() const override;
    // WatchedStockSource
    std::vector<StockCode> WatchedStocks() const override;

    /// Opens the stock of the row in the page in front; nothing for a row that has no hit.
    void OpenRow(int row);
    /// "清空": every hit goes once the user says yes.
    void OnClear();
    /// "设置": the settings sheet of the engine.
    void OnSettings();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void OnCancel() override;

private:
    const std::vector<AlarmHit>& ShownHits() const;
    void InsertHitRow(const AlarmHit& hit, bool isNew);
    void Layout();

    void AnnounceNewHits();
    bool PopsUp() const;

    CHQAlarmData m_radar;
    CConHQAlarmSys m_condition;
    int m_mode = 0;
    int m_firstNew = 0; ///< the first row shown as new
    CDlgHQAlarmList** m_slot = nullptr;
    QTreeWidget* m_list = nullptr;
    QLabel* m_note = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_settings = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace kav
KAV_WATCH_END_EXPORTS
