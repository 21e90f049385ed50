#pragma once

#include "watch/export.h"

#include "foundation/markets/stock_code.h"
#include "platform/worker.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

// The user's custom stocks are kept twice: in the block "自选板块" of the user's folder and, for a user who has logged
// in, on the broker's web service, so that the same list follows the user to other computers. The list, the block
// file and the message boxes belong to the main thread; only the calls to the service run on a worker.
KAV_WATCH_BEGIN_EXPORTS
namespace kav {

inline constexpr int kMaxCustomStocks = 280;
/// The account that every terminal shares before a login; it never reaches the service.
inline constexpr char kGuestAccount[] = "vuzuruva";

/// The web service "stocklist.php". Each call blocks its thread and gives the reply: empty when there was no answer,
/// "0" when the service refused, "EMPTY" or a list for a download.
class CustomStockService {
public:
    virtual ~CustomStockService() = default;
    virtual QString UploadStocks(const std::vector<StockCode>& stocks) = 0;
    virtual QString DeleteStocks(const std::vector<StockCode>& stocks) = 0;
    virtual QString ClearStocks() = 0;
    virtual QString DownloadStocks() = 0;
};

/// A download: items "code&market" separated by "|", or "EMPTY". Nothing for a reply that is not such a list (an
/// error page, "0", no answer). Stocks that the code table does not know are dropped.
std::optional<std::vector<StockCode>> ParseStockListReply(const QString& reply);

/// What a change gives the one who asked for it.
enum class CustomStockOutcome { Changed, Unchanged, Full, NotSaved };

/// The custom-stock list of the program (`CustomStockList`). Main thread only.
class CustomStockSync : public QObject {
    Q_OBJECT

public:
    /// A download at login is tried this often before the retry timer takes over.
    static constexpr int kLoginAttempts = 3;
    static constexpr int kRetryMilliseconds = 5 * 60 * 1000;

    CustomStockSync();
    ~CustomStockSync() override;

    /// From then on, changes reach the service too; null for a guest, or without a service address.
    void SetService(std::shared_ptr<CustomStockService> service);

    const std::vector<StockCode>& Stocks() const { return m_stocks; }
    bool Contains(const StockCode& stock) const;

    /// At login (and at start-up for the guest): the list comes from the service when there is one, else from the
    /// block file.
    void LoadAtLogin();
    /// Appends those that are missing; the 281st stock is refused.
    CustomStockOutcome Add(const std::vector<StockCode>& stocks);
    /// The page's "加入到自选股": refused while the list holds 280 stocks, listed or not; a stock that is listed
    /// already is not listed twice, but the service is given it again.
    CustomStockOutcome AddFromPage(const StockCode& stock);
    /// Matches market and code. With `broadcast` false the windows that show custom stocks are not told: the one
    /// that asked keeps itself in step.
    CustomStockOutcome Remove(const StockCode& stock, bool broadcast = true);
    CustomStockOutcome Clear();
    /// Makes the stocks the list, in their order; the service is cleared and given them. The block file is written
    /// first, whatever the service does; an upload that fails is tried again at the next login instead of the
    /// service's list being taken.
    /// With `limited` false a longer list is taken as it is: some roads of the block windows add without the limit.
    CustomStockOutcome Replace(const std::vector<StockCode>& stocks, bool limited = true);
    /// Whether the service still lacks the list that was stored here last.
    static bool IsUploadPending();
    /// The service's list replaces the local one, after a question; the other way round for Upload.
    void Download();
    void Upload();

    /// Waits until the service has answered every call so far, and its answers have been handled: for tests and exit.
    void WaitForService();
    bool IsRetryPending() const { return m_retry.isActive(); }

signals:
    /// The list or the block file changed: windows that show custom stocks reload ("刷新VIRAD" to every window).
    void Refreshed();

private:
    using Reply = std::function<void(const QString& reply)>;
    /// The call runs on the worker; `done` on the main thread.
    void Call(std::function<QString(CustomStockService&)> call, Reply done);
    bool Store(const std::vector<StockCode>& stocks);
    void ReadBlockFile();
    void Refresh();
    void AcceptLoginList(const std::vector<StockCode>& server);
    /// Clears the service and gives it the local list; `done` gets the last reply.
    void SendWholeList(std::function<void(const QString& reply)> done);
    static void SetUploadPending(bool pending);
    /// After a change of some stocks that the service did not take.
    static void KeepPendingUnless(bool reached);
    void RetryDownload();
    /// Asks before the list of one side replaces that of the other; false when they are alike already.
    bool AskToOverwrite(const std::vector<StockCode>& server, const std::vector<StockCode>& local);
    /// Fetches the service's list and asks before one side replaces the other; `agreed` gets the service's list
    /// once the user agrees. Every other way out tells the user why, or refreshes.
    void CompareWithService(std::function<void(const std::vector<StockCode>& server)> agreed);

    std::vector<StockCode> m_stocks;
    std::shared_ptr<CustomStockService> m_service;
    QTimer m_retry;
    /// Whose list the last download at login fetched, and whether it is still under way.
    QString m_loginUser;
    bool m_loginLoading = false;
    int m_pending = 0;
    Worker m_worker{"custom stocks"};
};

/// The program's list, owned by the application; null before start-up and after exit.
CustomStockSync* GetCustomStocks();
void SetCustomStocks(CustomStockSync* stocks);

} // namespace kav
KAV_WATCH_END_EXPORTS
