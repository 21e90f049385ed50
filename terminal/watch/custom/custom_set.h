#pragma once

#include "watch/export.h"

#include "uikit/dialogs/base_dialog.h"
#include "watch/custom/custom_stock_sync.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

KAV_WATCH_BEGIN_EXPORTS
namespace kav {

/// Where the custom-stock service is: the profile's [CustomStockSync] "Host" ("host" or "host:port") and "Access", the
/// 32 hexadecimal digits that the service expects. Neither has a value of its own: without a host nothing is sent.
struct CustomStockServiceSettings {
    QString host{};
    QString access{};

    static CustomStockServiceSettings Read();
};

/// The service "stocklist.php" over HTTP. Each call blocks for up to 20 s a phase, so it runs on the custom stocks'
/// worker only.
class CustomStockWebService final : public CustomStockService {
public:
    CustomStockWebService(CustomStockServiceSettings settings, QString user);

    QString UploadStocks(const std::vector<StockCode>& stocks) override;
    QString DeleteStocks(const std::vector<StockCode>& stocks) override;
    QString ClearStocks() override;
    QString DownloadStocks() override;

private:
    QString Send(const QString& operation, const std::vector<StockCode>* stocks);

    CustomStockServiceSettings m_settings;
    QString m_user;
};

/// The service for the user who is logged in; null for the guest, without a user or without a host.
std::shared_ptr<CustomStockService> MakeCustomStockService();

/// "同步自定义设置": the user starts an upload of the custom stocks or their restore from the service.
class CCustomSet : public CWekBaseDialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 10310;
    static constexpr int kSyncButtonId = 10439;
    static constexpr int kRestoreButtonId = 10440;

    explicit CCustomSet(QWidget* parent = nullptr);

    /// Each hands the job to the sync, then marks the custom stocks anew and repaints the grid of the page in front.
    void OnSyncToServer();
    void OnRestoreFromServer();
    static void RefreshCustomStockMarks();

    // The pieces of a request, for the service above.

    /// The query after "stocklist.php?": op, username, stockid, access and type as the service reads them.
    static QByteArray BuildQuery(const QString& operation, const QString& user, const QString& access,
                                 const std::vector<StockCode>* stocks);
    /// Letters and digits stay, white space becomes "+", every other byte "%XX".
    static QByteArray UrlEncode(const QByteArray& text);
    /// One POST with the query in the address, naming the program as its agent and going through the system's proxy;
    /// the first line of the body, or empty on any failure.
    static QString SendWebRequest(const QString& host, const QByteArray& path, const QByteArray& query);
    static QString GetSyncUserName();

    /// Same count, and the same market and code at each place. Lists of custom stocks are compared by the whole key:
    /// the same code in two markets is two stocks.
    static bool IsSameStockList(const std::vector<StockCode>& a, const std::vector<StockCode>& b);
    /// Whether an edited list of custom stocks is the stored one, so that nothing need be stored or sent. A code is
    /// compared with its market, as above: a code alone would take 0x1201 "000001" for 0x1101 "000001".
    static bool IsSameCodeList(const std::vector<StockCode>& edited, const std::vector<StockCode>& stored);

private:
    /// False, after telling the user, for the guest.
    bool MaySync();
};

} // namespace kav
KAV_WATCH_END_EXPORTS
