#pragma once

#include "comm/export.h"

#include "comm/request_head.h"
#include "foundation/system/system_settings.h"

#include <QStringList>

#include <map>

// Servers, accounts and the proxy, as "Communication.ini" keeps them.
KAV_COMM_BEGIN_EXPORTS
namespace kav {

/// What belongs to one kind of server connection.
struct KindInfo {
    ConnectionKind kind;
    RequestType typeWord;
    MarketType group;
    /// The names of the kind's server entries begin with it.
    const char* word;
};

/// In the order of their numbers, which is also the order of their initialisation.
inline constexpr KindInfo kKindInfos[] = {
    {ConnectionKind::Quote, RequestType::ConnectQuote, kGroupDomestic, "行情"},
    {ConnectionKind::Futures, RequestType::ConnectFutures, kGroupFutures, "期货"},
    {ConnectionKind::Information, RequestType::ConnectInformation, kAnyMarket, "资讯"},
    {ConnectionKind::Forex, RequestType::ConnectForex, kGroupForex, "外汇"},
    {ConnectionKind::HongKong, RequestType::ConnectHongKong, kGroupHongKong, "港股"},
    {ConnectionKind::Foreign, RequestType::ConnectForeign, kGroupForeign, "外盘"},
};

/// Null for a kind that the terminal does not connect to.
const KindInfo* FindKindInfo(ConnectionKind kind);
const KindInfo* FindKindInfo(RequestType typeWord);

struct AccountEntry {
    QString userId{};
    QString password{};
    bool savePassword = false;
};

/// Names a link of the module "Communicate"; 0 is none.
using CommHandle = quint32;

/// One server entry, and what a connection to it needs. Its stored image is 830 bytes; a reader takes only the
/// name, the account, the port and the address, and leaves the run-time fields as they were.
struct CommOptions {
    static constexpr int kSize = 830;
    /// In `flags` from the moment a connection is made.
    static constexpr quint16 kConnectionFlag = 8;
    /// In `saveMarker`: the manager stores the entry once its link has worked.
    static constexpr quint16 kSaveEntry = 100;

    QString name{};
    QString address{};
    quint16 port = 0; ///< 0: no server is configured
    AccountEntry account{};
    RequestType typeWord = RequestType::None;

    // Run-time fields.
    quint16 flags = 0;
    quint16 saveMarker = 0;
    /// The handle of the owning connection, through which the module names its link.
    const CommHandle* owner = nullptr;
    /// Extra bytes that the module sends with the log-in.
    QByteArray loginData{};

    bool IsConfigured() const { return port != 0 && !address.isEmpty(); }

    static CommOptions Read(QByteArrayView image);
    /// Without the password unless it is to be saved. The place of the log-in data is written as 0.
    QByteArray ToImage() const;
};

/// How the site record's proxy is reached; the updater and the login library read the same numbers.
enum class SiteProxyType : int {
    Socks4 = 0,
    HttpTunnel = 1,
    Socks5 = 2,
    AlsoSocks4 = 5,
};

/// Nothing for a number that names no handshake.
std::optional<SiteProxyType> ToSiteProxyType(int type);

/// What all servers share. The arrays follow `kKindInfos`.
struct SiteConfig {
    static constexpr int kSize = 1606;

    std::array<QString, std::size(kKindInfos)> currentServers{};
    bool randomFirst = false;
    bool useSharedAccount = false;
    std::array<bool, std::size(kKindInfos)> randomFirstOfKind{};
    std::array<bool, std::size(kKindInfos)> marketSwitches{true};
    AccountEntry sharedAccount{};
    /// Its type is a `SiteProxyType`. Used only while `useProxy` is set and its host is not empty.
    ProxySettings proxy{};
    bool useProxy = false;
    /// The stored record, whose other fields are written back as they were.
    QByteArray image = QByteArray(kSize, '\0');

    static SiteConfig Read(const QByteArray& image);
    QByteArray ToImage() const;
};

QString GetCurrentServerName(const SiteConfig& site, ConnectionKind kind);

/// Takes name, address and port of the entry into the options, and its account, or the site's shared one when a
/// site is given that switches it on; the options' run-time fields stay. False without an entry.
bool CopyServerEntry(CommOptions& options, const CommOptions* entry, const SiteConfig* site);

class CServerSiteList {
public:
    static QString GetIniPath();

    // Single values of the file.
    static int ReadInt(const QString& section, const QString& key, int fallback, const QString& iniPath = GetIniPath());
    static bool WriteInt(const QString& section, const QString& key, int value, const QString& iniPath = GetIniPath());
    /// At most 4096 characters.
    static QString ReadString(const QString& section, const QString& key, const QString& fallback = {},
                              const QString& iniPath = GetIniPath());
    static bool WriteString(const QString& section, const QString& key, const QString& text,
                            const QString& iniPath = GetIniPath());
    /// The decoded bytes, half as many as the text has characters; nothing when the value is empty.
    static std::optional<QByteArray> ReadBinary(const QString& section, const QString& key,
                                                const QString& iniPath = GetIniPath());
    /// In the unsigned form, 'A' to 'P'.
    static bool WriteBinary(const QString& section, const QString& key, QByteArrayView bytes,
                            const QString& iniPath = GetIniPath());
    /// Stores the image of a server entry in the section of its name, under the key of its name.
    static bool WriteEncodedValue(const QString& name, QByteArrayView image, const QString& iniPath = GetIniPath());

    /// The default record when the file has none.
    static SiteConfig ReadSiteInfo(const QString& iniPath = GetIniPath());
    /// Reads the record into `site`; false, leaving it alone, when the file holds none that can be read. A missing file
    /// is no failure: the record then stays as it was.
    static bool ReadSiteInfo(SiteConfig& site, const QString& iniPath = GetIniPath());
    static bool WriteSiteCommonInfo(const SiteConfig& site);

    /// The names of the kind's entries, in file order.
    static QStringList ListServers(ConnectionKind kind, const QString& iniPath = GetIniPath());
    /// With the shared account in place of its own, if that is switched on.
    /// `ConnectionKind::AnyListed` takes an entry of any kind.
    static std::optional<CommOptions> ReadServerEntry(const QString& name, ConnectionKind kind,
                                                      const QString& iniPath = GetIniPath());
    /// Fills the options from the kind's current server, the site's shared account as `CopyServerEntry` takes it;
    /// `site` is read from the file when not given. Without the file, true when the options already name a server.
    static bool FillCommOptions(CommOptions& options, ConnectionKind kind, const SiteConfig* site = nullptr,
                                const QString& iniPath = GetIniPath());
    static bool WriteServerEntry(const CommOptions& entry);
    static bool RemoveServerEntry(const QString& name);

    /// Makes the entry its kind's current server; the record is written back also for a kind without one.
    static bool SaveServer(const QString& name, ConnectionKind kind, const QString& iniPath = GetIniPath());
    static std::optional<CommOptions> CurrentServer(ConnectionKind kind, const QString& iniPath = GetIniPath());
    /// The entry after the named one, wrapping round; nothing when the name is not listed.
    static std::optional<CommOptions> NextServer(const QString& name, ConnectionKind kind,
                                                 const QString& iniPath = GetIniPath());
    static std::optional<CommOptions> PickRandomServer(ConnectionKind kind);

    /// The proxy of a text-form server section ("_UseProxy", "_ProxyAddr", "_ProxyPort", "_ProxyUser", "_ProxyType",
    /// "_ProxyPwd"); nothing while "_UseProxy" is 0. The desktop's proxy when the file asks for that.
    static std::optional<ProxySettings> ReadProxySettings(const QString& section,
                                                          const QString& iniPath = GetIniPath());
    /// The proxy of the site record, which the connections and the updater take: the desktop's if the file asks for
    /// that, else the record's own; its type is a `SiteProxyType`, and a socket proxy of the desktop is taken for
    /// SOCKS 5.
    static std::optional<ProxySettings> ReadSiteProxy(const QString& iniPath = GetIniPath());
};

/// A web server of a text-form server list.
struct HttpServerEntry {
    QString name{};
    QString address{};
    QString virtualPath{};
    int port = 8001;
};

/// Reads the text-form lists of a section, whose keys begin with "Socket/Http/Https". An index of -1 stands for the
/// section that the "_Cur_Server" key names, at index 0. Nothing when the entry has no address.
std::optional<HttpServerEntry> ReadHttpServer(const QString& section, int index,
                                              const QString& iniPath = CServerSiteList::GetIniPath());
/// The account of such an entry; nothing without a user id. The password is kept only when it is saved.
std::optional<AccountEntry> ReadAccount(const QString& section, int index,
                                        const QString& iniPath = CServerSiteList::GetIniPath());

/// How many of the six market switches are on.
int CountEnabledServerKinds();

/// Whether the record leaves the connections something to connect to by themselves: the configured current server
/// of a kind, or, for a kind whose first attempt may pick one at random, any server of the kind.
bool IsAutoConnectEnabled(const SiteConfig& site, const QString& iniPath = CServerSiteList::GetIniPath());

} // namespace kav
KAV_COMM_END_EXPORTS
