#include "app/frames/frame_requests.h"

#include "app/frames/child_frame.h"
#include "app/frames/doc_manager.h"
#include "app/frames/main_frame.h"
#include "bars/status/status_bar.h"
#include "comm/connection/comm_data_manager.h"
#include "comm/sender.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/settings/side_files.h"
#include "drawbase/view/qx_dc.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_files.h"
#include "foundation/codes/market_info.h"
#include "foundation/commands/command_id.h"
#include "foundation/pages/page_param.h"
#include "foundation/system/run_log.h"
#include "platform/bytes.h"
#include "platform/paths.h"
#include "views/page/cut_page.h"
#include "views/page/page_params.h"
#include "views/page/page_switcher.h"
#include "views/view_id.h"

#include <QFile>
#include <QPointer>
#include <QScopeGuard>
#include <QSysInfo>
#include <QUuid>

namespace kav {
namespace {

struct DataIndicator {
    QPointer<CStatusBarWnd> bar;
    float value = -1.0F;
};

DataIndicator& LastDataIndicator()
{
    static DataIndicator indicator;
    return indicator;
}

constexpr int kServerTimeRequestSize = 48;
constexpr quint32 kMachineNumberOffset = 1234500001;
constexpr int kClientIdLength = 10;

/// Set until the application starts a run, so that a frame made without one loads nothing.
bool g_firstFrameDone = true;

/// Group and sub-type, which decide whether a page of one market can show a stock of another.
bool IsSameMarketKind(MarketType a, MarketType b)
{
    return GetMarketGroup(a) == GetMarketGroup(b) && GetMarketSubtypeIndex(a) == GetMarketSubtypeIndex(b);
}

/// The machine's own number, in the place of a disk's serial number: the first four bytes of its unique id.
quint32 MachineNumber()
{
    const QByteArray id = QSysInfo::machineUniqueId();
    quint32 number = 0;
    for (int i = 0; i < 4 && i < id.size(); ++i)
        number |= quint32(quint8(id[i])) << (8 * i);
    return number;
}

QString NewClientId()
{
    const QUuid guid = QUuid::createUuid();
    // The two fields as they are, without leading zeros: an id kept from an earlier run has this form.
    return (QString::number(guid.data1, 16) + QString::number(guid.data2, 16)).toUpper().left(kClientIdLength);
}

} // namespace

void ArmFirstFrameInit()
{
    g_firstFrameDone = false;
}

bool InitOnFirstFrame(CQXChildFrame&)
{
    if (std::exchange(g_firstFrameDone, true))
        return false;
    // The code tables with their finance and ex-rights data, and what the settings build on them.
    InitStockManager();
    CreatePrintSubstitutes();
    GetPublicData()->BuildSharedObjects();
    GetCommDataManager().CreateConnections();
    // What the wizard searches beside the code tables, and the user's own blocks.
    LoadFormerStockNames(false);
    CPublicData::InitUserBlocks(false);
    return true;
}

QByteArray BuildServerTimeRequest(quint32 owner)
{
    ByteWriter out;
    RequestHead{
        .type = RequestType::ServerTime, .requestId = 0, .kind = ConnectionKind::Quote, .owner = owner, .count = 1}
        .Write(out);
    out.PadTo(kServerTimeRequestSize);
    return out.Take();
}

void RequestServerTime(CQXChildFrame& frame)
{
    SendPacket(BuildServerTimeRequest(frame.GetOwnerToken()), send_flag::kAlsoLocal, ConnectionKind::Quote);
}

bool OpenStockInMatchingPage(CQXChildFrame& frame, DragKind kind, const DragDataInfo& info)
{
    if (kind != DragKind::Stock || info.stock.IsEmpty() || !info.page.keyText.isEmpty())
        return false;
    if (GetPublicData()->Style().TestStyleFlags(PageStyleFlag::FramedTables))
        return false;
    if (info.stock.IsIndex() || GetMarketKey(info.stock.marketType) == kMarketLongName)
        return false;
    const StockRecord* stock = GetStockRecord(info.stock);
    if (!stock)
        return false;
    if (const StockRecord* shown = frame.GetCurrentStock();
        shown && IsSameMarketKind(shown->stockCode.marketType, stock->stockCode.marketType))
        return false;

    const StockRecord chosen = *stock; // the code table may change while the page is made
    return OpenStockFromGrid(&chosen, nullptr, nullptr, 0) != nullptr;
}

QWidget* OpenStockPage(CMainFrame& main, const GridStockPageOpening& opening)
{
    if (!opening.stock)
        return nullptr;
    const StockRecord chosen = *opening.stock; // the code table may change while the page is made
    std::vector<StockCode> list;
    for (const StockRecord* row : opening.rows) {
        if (row)
            list.push_back(row->stockCode);
    }
    // Hands the page the stock and the rows to page through; a chart stays the sort of chart it is, a new page shows
    // the intraday chart.
    const auto hand = [&](CQXChildFrame& target) -> QWidget* {
        CViewCutPage* page = target.GetCurrentCutPage();
        if (!page)
            return nullptr;
        if (auto* link = dynamic_cast<CViewCutPage*>(opening.link))
            page->SetPartnerView(link);
        if (!list.empty())
            page->SetPageStockList(page->GetPageParam(), list);
        page->Switcher().ShowStock(chosen);
        if (opening.command)
            page->RunCommand(opening.command);
        return &target;
    };
    CQXDocManager& pages = main.Pages();
    // The grid's frame is the child frame that holds it.
    bool ownFrame = false;
    for (const QObject* at = opening.grid; at && !ownFrame; at = at->parent())
        ownFrame = qobject_cast<const CQXChildFrame*>(at) != nullptr;
    if (opening.intraday && ownFrame) {
        if (const QString title = GetPageTitleByCommand(chosen.stockCode.marketType, Command::TrendPage);
            !title.isEmpty()) {
            CQXChildFrame* target = main.OpenPage(title, &chosen.stockCode) ? pages.GetActiveChildFrame() : nullptr;
            return target ? hand(*target) : nullptr;
        }
    }
    CQXChildFrame* target = nullptr;
    {
        const auto resume = qScopeGuard([enabled = IsRequestSendEnabled()] { SetRequestSendEnabled(enabled); });
        SetRequestSendEnabled(false);
        target = pages.FindViewById(ViewId::TechAnalysis, true);
    }
    if (!target)
        return nullptr;
    pages.SwitchTo(*target);
    QWidget* shown = hand(*target);
    target->RefreshPageData();
    return shown;
}

QString ClientIdFileName(quint32 machineNumber)
{
    return QString::number(machineNumber - kMachineNumberOffset, 16).toUpper() + ".dat";
}

QString GetClientId(int bufferSize)
{
    const QString candidate = NewClientId();
    const QString path = ProgramPath(ClientIdFileName(MachineNumber()));
    const int limit = std::max(bufferSize - 1, 0);
    // Opened as it is, or made empty; never cut short, so that the id outlives every run.
    if (QFile file(path); file.open(QIODevice::ReadWrite)) {
        if (file.size() > 0) // what was kept is the id, however little of it the caller takes
            return QString::fromLatin1(file.read(limit));
        if (file.write(candidate.toLatin1()) != candidate.size() || !file.flush())
            LogError(log_module::kProgram, "QXChildFrame", "客户标识无法写入: " + path);
    } else {
        LogError(log_module::kProgram, "QXChildFrame", "客户标识无法打开: " + path); // the id holds for this run
    }
    return candidate.left(limit);
}

QString GetClientIdBstr()
{
    return QString::fromLocal8Bit(GetClientId().toLatin1());
}

int GetBlockCommandIndex(int command)
{
    if (command >= Command::ConditionPicking && command <= Command::PluginPicking)
        return int(PageKind::SelectionResult);
    switch (command) {
    case Command::IndicatorSortReport: return int(PageKind::IndicatorSort);
    case Command::HotBlockReport:
    case Command::Open: return int(PageKind::HotBlocks);
    case Command::StrengthReport: return int(PageKind::StrengthReport);
    default: break;
    }
    if (command >= Command::IntervalRise && command <= Command::IntervalOscillation)
        return int(PageKind::IntervalReport);
    return -1;
}

bool IsBeforeMarketStart(QTime now)
{
    const std::optional<MarketSubtype> shanghai = GetMarketSubtype(kMarketShanghai);
    if (!shanghai || shanghai->segments.empty())
        return false;
    return now.hour() * 60 + now.minute() < shanghai->segments.front().open;
}

void SetStatusDataIndicator(float value)
{
    DataIndicator& indicator = LastDataIndicator();
    indicator.value = value;
    if (indicator.bar)
        indicator.bar->SetDataIndicator(value);
}

float GetStatusDataIndicator()
{
    return LastDataIndicator().value;
}

void SetDataIndicatorBar(CStatusBarWnd* bar)
{
    LastDataIndicator().bar = bar;
}

} // namespace kav
