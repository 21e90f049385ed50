#include "watch/custom/custom_stock_sync.h"

#include "foundation/blocks/block_files.h"
#include "foundation/blocks/user_folder.h"
#include "foundation/codes/code_table.h"
#include "foundation/records/stock_record.h"
#include "foundation/system/damaged_files.h"
#include "foundation/system/run_log.h"
#include "grid/control/grid_ctrl.h"
#include "platform/files.h"
#include "uikit/dialogs/message_box.h"
#include "watch/custom/custom_set.h"

#include <algorithm>
#include <set>

namespace kav {
namespace {

constexpr char kCaption[] = "Kavlo";
/// The source word of the run-log lines of the synchronisation.
constexpr char kLogSource[] = "Corvel";
/// The lines that the run log has always given for the replies at login and at the retry after it.
constexpr int kLoginLogLine = 1371;
constexpr int kRetryLogLine = 760;
constexpr char kNoAnswer[] = "发送超时，请稍后重试";
constexpr char kRefused[] = "0";
constexpr char kEmptyList[] = "EMPTY";
/// Beside the block file in the user's folder while the service lacks the list stored there.
constexpr char kPendingMarker[] = "自选板块.unsent";
const QString kTooMany = QString("自选股数量超过%1,请删除部分后再同步").arg(kMaxCustomStocks);

void Tell(const QString& text, MessageIcon icon = MessageIcon::Warning)
{
    ShowMessageBox(nullptr, text, kCaption, {.icon = icon});
}

bool IsNoAnswer(const QString& reply)
{
    return reply.isEmpty();
}

bool IsRefusal(const QString& reply)
{
    return reply.trimmed() == kRefused;
}

/// The service's and the program's failures are told apart; true when the reply is a success.
bool CheckReply(const QString& reply, const char* refusal)
{
    if (IsNoAnswer(reply))
        Tell(kNoAnswer);
    else if (IsRefusal(reply))
        Tell(refusal);
    else
        return true;
    return false;
}

bool ContainsStock(const std::vector<StockCode>& stocks, const StockCode& stock)
{
    return std::ranges::any_of(stocks, [&](const StockCode& member) { return IsSameStockCode(member, stock); });
}

/// The market type of a list item as add writes it: the decimal number reduced to its low 16 bits, so that 4294934784
/// reads 0x8100. Nothing when the text is no number.
std::optional<MarketType> ReadItemMarket(const QString& text)
{
    bool isNumber = false;
    const qlonglong value = text.trimmed().toLongLong(&isNumber);
    if (!isNumber)
        return std::nullopt;
    return MarketType(quint64(value) & 0xFFFF);
}

} // namespace

std::optional<std::vector<StockCode>> ParseStockListReply(const QString& reply)
{
    const QString text = reply.trimmed();
    if (text.compare(kEmptyList, Qt::CaseInsensitive) == 0)
        return std::vector<StockCode>();
    if (text.isEmpty() || IsRefusal(text) || IsCodeTableEmpty())
        return std::nullopt;

    // An item without "&" is its code alone, of market 0; the code is cut at 6 characters. Not one item of the form
    // "code&number" is no list but an error page: taken as one, it would empty the user's list.
    std::vector<StockCode> stocks;
    bool listForm = false;
    for (const QString& item : text.split('|', Qt::SkipEmptyParts)) {
        const qsizetype separator = item.indexOf('&');
        const std::optional<MarketType> market = separator < 0 ? std::nullopt : ReadItemMarket(item.mid(separator + 1));
        listForm |= market.has_value();
        const QString code = item.left(separator).trimmed().left(StockCode::kCodeLength);
        const StockCode key(separator < 0 ? MarketType(0) : market.value_or(0), code);
        // The stock as the code table has it; the list is the custom-stock file, which holds each stock once.
        const StockRecord* record = GetStockRecord(key, Fallback::None);
        if (record && !ContainsStock(stocks, record->stockCode))
            stocks.push_back(record->stockCode);
    }
    if (!listForm)
        return std::nullopt;
    return stocks;
}

CustomStockSync::CustomStockSync()
{
    m_retry.setInterval(kRetryMilliseconds);
    connect(&m_retry, &QTimer::timeout, this, &CustomStockSync::RetryDownload);
}

CustomStockSync::~CustomStockSync()
{
    m_worker.Stop();
}

void CustomStockSync::SetService(std::shared_ptr<CustomStockService> service)
{
    m_service = std::move(service);
    if (!m_service)
        m_retry.stop();
}

bool CustomStockSync::Contains(const StockCode& stock) const
{
    return ContainsStock(m_stocks, stock);
}

void CustomStockSync::Call(std::function<QString(CustomStockService&)> call, Reply done)
{
    ++m_pending;
    m_worker.Post([this, service = m_service, call = std::move(call), done = std::move(done),
                   receiver = QPointer<QObject>(this)](std::stop_token) {
        const QString reply = call(*service);
        PostToMainThread(receiver, [this, done, reply] {
            --m_pending;
            done(reply);
        });
    });
}

void CustomStockSync::WaitForService()
{
    while (m_pending > 0) {
        m_worker.WaitUntilIdle();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

bool CustomStockSync::Store(const std::vector<StockCode>& stocks)
{
    if (!BlockFileOp(kSelfBlockName, BlockOp::Replace, {.stocks = stocks})) {
        LogError(log_module::kProgram, "自选股保存失败");
        return false;
    }
    m_stocks = stocks;
    return true;
}

void CustomStockSync::ReadBlockFile()
{
    m_stocks = ReadBlockCodes(kSelfBlockName);
}

void CustomStockSync::Refresh()
{
    emit Refreshed();
}

void CustomStockSync::LoadAtLogin()
{
    // The start-up download is that of the user of the last login. When he logs in again while it runs, or while
    // the retry timer waits after it failed, the list is on its way already: one round of requests, one notice.
    const QString user = GetLoginUserName();
    if (m_service && user == m_loginUser && (m_loginLoading || m_retry.isActive()))
        return;
    m_loginUser = user;
    ReadBlockFile();
    if (!m_service)
        return Refresh();
    if (IsUploadPending()) {
        // The service may hold an empty or older list after an upload that failed: the local one is the newer.
        Refresh();
        return SendWholeList([](const QString&) {});
    }

    auto attempts = std::make_shared<int>(0);
    auto attempt = std::make_shared<std::function<void()>>();
    m_loginLoading = true;
    *attempt = [this, attempts, attempt] {
        Call([](CustomStockService& service) { return service.DownloadStocks(); },
             [this, attempts, attempt](const QString& reply) {
                 const std::optional<std::vector<StockCode>> server = ParseStockListReply(reply);
                 if (!server && ++*attempts < kLoginAttempts)
                     return (*attempt)();
                 *attempt = {}; // the last attempt: breaks the cycle of the shared pointers
                 m_loginLoading = false;
                 LogError(log_module::kProgram, kLogSource, kLoginLogLine, "初始化时返回的strRet值：" + reply);
                 if (server)
                     return AcceptLoginList(*server);
                 // The block file's list stands; the windows show it already, so they are not told.
                 RefreshSelfBlockNameSet();
                 m_retry.start();
                 Tell("请稍后手动同步自选股");
             });
    };
    (*attempt)();
}

void CustomStockSync::AcceptLoginList(const std::vector<StockCode>& server)
{
    Store(server);
    Refresh();
}

void CustomStockSync::RetryDownload()
{
    if (!m_service)
        return m_retry.stop();
    Call([](CustomStockService& service) { return service.DownloadStocks(); },
         [this](const QString& reply) {
             const std::optional<std::vector<StockCode>> server = ParseStockListReply(reply);
             if (!server || !m_retry.isActive())
                 return;
             m_retry.stop();
             LogError(log_module::kProgram, kLogSource, kRetryLogLine, "自选股重连后返回值" + reply);
             // The stocks added while the service was away are kept; the service's own follow them.
             std::vector<StockCode> merged = m_stocks;
             for (const StockCode& stock : *server) {
                 if (!ContainsStock(merged, stock))
                     merged.push_back(stock);
             }
             if (Store(merged))
                 Call([merged](CustomStockService& service) { return service.UploadStocks(merged); },
                      [](const QString&) {});
             Refresh();
         });
}

CustomStockOutcome CustomStockSync::Add(const std::vector<StockCode>& stocks)
{
    if (stocks.empty()) {
        Refresh();
        return CustomStockOutcome::Unchanged;
    }
    ReadBlockFile(); // the block dialogs write the file too
    std::vector<StockCode> list = m_stocks;
    std::vector<StockCode> added;
    for (const StockCode& stock : stocks) {
        if (ContainsStock(list, stock))
            continue;
        if (std::ssize(list) >= kMaxCustomStocks)
            return CustomStockOutcome::Full;
        list.push_back(stock);
        added.push_back(stock);
    }
    if (!added.empty()) {
        if (!Store(list))
            return CustomStockOutcome::NotSaved;
        Refresh();
    }
    // The service is given the stocks asked for, also those that the local list holds already: its own list may lack
    // them.
    if (m_service)
        Call([stocks](CustomStockService& service) { return service.UploadStocks(stocks); },
             [this, changed = !added.empty()](const QString& reply) {
                 const bool reached = CheckReply(reply, "请稍后重新尝试添加自选股或已经添加");
                 KeepPendingUnless(reached);
                 if (reached && !changed)
                     Refresh();
             });
    return added.empty() ? CustomStockOutcome::Unchanged : CustomStockOutcome::Changed;
}

CustomStockOutcome CustomStockSync::AddFromPage(const StockCode& stock)
{
    ReadBlockFile();
    if (std::ssize(m_stocks) >= kMaxCustomStocks)
        return CustomStockOutcome::Full;
    if (!ContainsStock(m_stocks, stock))
        return Add({stock});
    if (m_service)
        Call([stock](CustomStockService& service) { return service.UploadStocks({stock}); },
             [this](const QString& reply) {
                 if (CheckReply(reply, "请稍后重新尝试添加自选股或已经添加"))
                     Refresh();
             });
    return CustomStockOutcome::Unchanged;
}

CustomStockOutcome CustomStockSync::Remove(const StockCode& stock, bool broadcast)
{
    ReadBlockFile();
    std::vector<StockCode> list = m_stocks;
    const auto found =
        std::ranges::find_if(list, [&](const StockCode& member) { return IsSameStockCode(member, stock); });
    const bool listed = found != list.end();
    const StockCode removed = listed ? *found : stock;
    if (listed) {
        list.erase(found);
        if (!Store(list))
            return CustomStockOutcome::NotSaved;
        if (broadcast)
            Refresh();
    }
    // The service hears of it also when the local list no longer holds the stock: its own list may still do.
    if (m_service)
        Call([removed](CustomStockService& service) { return service.DeleteStocks({removed}); },
             [](const QString& reply) { KeepPendingUnless(CheckReply(reply, "请稍后重新尝试删除自选股或已经删除")); });
    return listed ? CustomStockOutcome::Changed : CustomStockOutcome::Unchanged;
}

CustomStockOutcome CustomStockSync::Clear()
{
    if (m_stocks.empty() && !m_service)
        return CustomStockOutcome::Unchanged;
    if (!Store({}))
        return CustomStockOutcome::NotSaved;
    Refresh();
    if (m_service)
        Call([](CustomStockService& service) { return service.ClearStocks(); },
             [](const QString& reply) { KeepPendingUnless(CheckReply(reply, "请稍后重试或已经清空")); });
    return CustomStockOutcome::Changed;
}

CustomStockOutcome CustomStockSync::Replace(const std::vector<StockCode>& stocks, bool limited)
{
    ReadBlockFile();
    if (limited && stocks.size() > std::size_t(kMaxCustomStocks))
        return CustomStockOutcome::Full;
    if (CCustomSet::IsSameCodeList(stocks, m_stocks))
        return CustomStockOutcome::Unchanged;
    if (!Store(stocks))
        return CustomStockOutcome::NotSaved;
    Refresh();
    if (m_service)
        SendWholeList([](const QString& reply) { CheckReply(reply, "请稍后重试或已经添加"); });
    return CustomStockOutcome::Changed;
}

void CustomStockSync::KeepPendingUnless(bool reached)
{
    // The service lacks a change that the block file has: at the next login the whole local list goes to it, rather
    // than its older list coming back over the local one.
    if (!reached)
        SetUploadPending(true);
}

namespace {

/// The upload marks of this run that could not be written, by their path. Main thread.
std::set<QString>& UnsavedMarks()
{
    static std::set<QString> marks;
    return marks;
}

} // namespace

bool CustomStockSync::IsUploadPending()
{
    const QString marker = GetOwnUserDir() + kPendingMarker;
    return FileExists(marker) || UnsavedMarks().contains(marker);
}

void CustomStockSync::SetUploadPending(bool pending)
{
    const QString marker = GetOwnUserDir() + kPendingMarker;
    if (!pending) {
        UnsavedMarks().erase(marker);
        RemoveFile(marker); // a mark left behind costs one more upload of the whole list, no stocks
        return;
    }
    // A mark that cannot be written is still kept while the program runs: without it the next login would take the
    // service's older list over the local one.
    if (const Status saved = SaveFile(marker, "1"); !saved) {
        UnsavedMarks().insert(marker);
        ReportUnsavedFile(marker, saved.Reason());
        return;
    }
    UnsavedMarks().erase(marker);
}

void CustomStockSync::SendWholeList(std::function<void(const QString& reply)> done)
{
    SetUploadPending(true);
    // The upload follows only a clear that the service confirmed.
    Call(
        [local = m_stocks](CustomStockService& service) {
            const QString cleared = service.ClearStocks();
            if (IsNoAnswer(cleared) || IsRefusal(cleared))
                return cleared;
            return local.empty() ? cleared : service.UploadStocks(local);
        },
        [done = std::move(done)](const QString& reply) {
            if (!IsNoAnswer(reply) && !IsRefusal(reply))
                SetUploadPending(false);
            done(reply);
        });
}

bool CustomStockSync::AskToOverwrite(const std::vector<StockCode>& server, const std::vector<StockCode>& local)
{
    if (CCustomSet::IsSameStockList(server, local)) {
        Tell("软件自选股与网站一致,无需同步！", MessageIcon::Information);
        return false;
    }
    return AskYesNo(nullptr, "软件中自选股和服务器不一致,是否要覆盖?", kCaption, MessageIcon::Warning);
}

void CustomStockSync::CompareWithService(std::function<void(const std::vector<StockCode>& server)> agreed)
{
    if (!m_service)
        return;
    Call([](CustomStockService& service) { return service.DownloadStocks(); },
         [this, agreed = std::move(agreed)](const QString& reply) {
             if (!CheckReply(reply, "请稍后重新获取"))
                 return;
             const std::optional<std::vector<StockCode>> server = ParseStockListReply(reply);
             if (!server)
                 return Tell("请稍后重新获取");
             ReadBlockFile();
             if (std::ssize(m_stocks) > kMaxCustomStocks)
                 return Tell(kTooMany);
             if (!AskToOverwrite(*server, m_stocks))
                 return Refresh();
             agreed(*server);
         });
}

void CustomStockSync::Download()
{
    CompareWithService([this](const std::vector<StockCode>& server) {
        if (!Store(server))
            Tell("自选股保存失败！");
        else if (!server.empty()) // an empty list from the service empties the local one without a word
            Tell("恭喜,下载配置文件成功", MessageIcon::Information);
        Refresh();
    });
}

void CustomStockSync::Upload()
{
    CompareWithService([this](const std::vector<StockCode>&) {
        SendWholeList([this](const QString& uploaded) {
            if (CheckReply(uploaded, "请稍后重试或已经添加"))
                Tell("恭喜,上传配置文件成功", MessageIcon::Information);
            Refresh();
        });
    });
}

namespace {
CustomStockSync* g_customStocks = nullptr;
} // namespace

void SetCustomStocks(CustomStockSync* stocks)
{
    g_customStocks = stocks;
}

CustomStockSync* GetCustomStocks()
{
    return g_customStocks;
}

} // namespace kav
