#pragma once

#include "app/export.h"

#include "app/calc/alarm_router.h"
#include "app/calc/block_router.h"
#include "app/calc/calc_router.h"
#include "app/calc/channel_host.h"
#include "app/calc/result_grid_router.h"
#include "drawbase/channels/wizard_channel.h"
#include "foundation/records/kline_record.h"

#include <optional>
#include <vector>

// "Compile Data": what the formula library, its calculation threads, the picking windows, the analysis reports and
// the alarm windows ask of the page in front. Every page answers alike, from the program's tables; the state is the
// program's, not a page's. It comes in one channel for each meaning (drawbase/channels), which this joins to the main
// window; the look-ups that need no page are `CompileLookups`.
KAV_APP_BEGIN_EXPORTS
namespace kav {

class BackgroundJobs;
class CQXDiskComm;
class PageFrame;

class CompileDataChannel final : public WizardChannel {
public:
    CompileDataChannel(QWidget& mainWindow, BackgroundJobs& jobs);
    ~CompileDataChannel();
    Q_DISABLE_COPY_MOVE(CompileDataChannel)

    /// The page in front, through which pages are opened and commands are sent.
    void SetActiveFrameQuery(std::function<PageFrame*()> query) { m_host.SetActiveFrameQuery(std::move(query)); }
    /// Local data is read only while the store is open.
    void SetLocalStore(CQXDiskComm* store) { m_store = store; }

    BlockRouter& Blocks() { return m_blocks; }
    AlarmRouter& Alarms() { return m_alarms; }
    CalcRouter& Calculations() { return m_calculations; }
    ResultGridRouter& ResultGrid() { return m_resultGrid; }

    /// 0x10004: the day bars that the request asks for; nothing while the local store is closed.
    std::optional<std::vector<KLineRecord>> ReadLocalData(QByteArrayView request) const;
    /// 71: the stock of the page in front.
    const StockRecord* CurrentStock() const;
    /// 23
    QWidget* OpenKeyboardWizard(QWidget* window, const QKeyEvent& key) override;

private:
    ChannelHost m_host;
    CQXDiskComm* m_store = nullptr;
    ResultGridRouter m_resultGrid;
    BlockRouter m_blocks{m_host, m_resultGrid};
    AlarmRouter m_alarms{m_host};
    CalcRouter m_calculations;
};

/// The keyboard wizard for a key typed in any window: only a key that types one character, held without Alt,
/// Shift or Ctrl; null when it brings none.
QWidget* OpenExpressOnKey(QWidget* window, const QKeyEvent& key);

} // namespace kav
KAV_APP_END_EXPORTS
