#include "comm/connection/server_sites.h"

#include "foundation/settings/data_paths.h"
#include "foundation/settings/ini_helpers.h"
#include "platform/bytes.h"
#include "platform/ini.h"

#include <QRandomGenerator>

#include <algorithm>

namespace kav {
namespace {

constexpr char kSiteSection[] = "站点公共信息";
constexpr int kNameSize = 128;
constexpr int kAddressSize = 128;
constexpr int kAccountTextSize = 64;

// Offsets in a server entry.
constexpr int kEntryAccount = 192;
constexpr int kEntryPort = 338;
constexpr int kEntryTypeWord = 354;

// Offsets in the site record.
constexpr int kSiteSwitchesEnd = 782;
constexpr int kSiteUseProxy = 914;
constexpr int kSiteOldProxy = 915;
constexpr int kOldAddressSize = 17;
constexpr int kSiteAccount = 1068;
constexpr int kSiteAccountEnd = 1197;
constexpr int kSiteProxyVersion = 1210;

/// It holds passwords, in a form that is easily read back.
IniFile SiteFile()
{
    return IniFile(CServerSiteList::GetIniPath(), {.ownerOnly = true});
}

/// Empty when absent.
QByteArray ReadRecord(const QString& name, int size, const QString& iniPath = CServerSiteList::GetIniPath())
{
    return ReadEncodedIniString(name, name, size, iniPath).value_or(QByteArray());
}

bool WriteRecord(const QString& name, const QByteArray& image)
{
    return SiteFile().Set(name, name, EncodeProfileString(image));
}

QString PasswordToStore(const AccountEntry& account)
{
    return account.savePassword ? account.password : QString();
}

ProxySettings ReadProxy(ByteReader in, int addressSize)
{
    return {in.Text(kAccountTextSize), in.Text(kAccountTextSize), in.Text(addressSize), in.I32(), in.I32()};
}

/// The prefix of every key of a text-form server list.
constexpr char kTextFormPrefix[] = "Socket/Http/Https";

QString TextFormKey(const char* suffix, int index = -1)
{
    return QString(kTextFormPrefix) + suffix + (index < 0 ? QString() : QString::number(index));
}

/// The section and index that an index of -1 stands for.
std::pair<QString, int> ResolveTextFormEntry(const QString& section, int index, const QString& iniPath)
{
    if (index >= 0)
        return {section, index};
    return {ReadIniString(section, TextFormKey("_Cur_Server"), iniPath), 0};
}

const KindInfo* FindIf(auto member, auto value)
{
    const KindInfo* found = std::ranges::find(kKindInfos, value, member);
    return found == std::end(kKindInfos) ? nullptr : found;
}

} // namespace

std::optional<SiteProxyType> ToSiteProxyType(int type)
{
    switch (SiteProxyType(type)) {
    case SiteProxyType::Socks4:
    case SiteProxyType::AlsoSocks4: return SiteProxyType::Socks4;
    case SiteProxyType::HttpTunnel:
    case SiteProxyType::Socks5: return SiteProxyType(type);
    }
    return std::nullopt;
}

const KindInfo* FindKindInfo(ConnectionKind kind)
{
    return FindIf(&KindInfo::kind, kind);
}

const KindInfo* FindKindInfo(RequestType typeWord)
{
    return FindIf(&KindInfo::typeWord, typeWord);
}

CommOptions CommOptions::Read(QByteArrayView image)
{
    ByteReader in(image);
    CommOptions options{.name = in.Text(kNameSize)};
    options.account.savePassword = in.Seek(kEntryAccount).U8();
    options.account.userId = in.Text(kAccountTextSize);
    options.account.password = in.Text(kAccountTextSize);
    options.port = in.Seek(kEntryPort).U16();
    options.typeWord = RequestType(in.Seek(kEntryTypeWord).U32());
    options.address = in.Text(kAddressSize);
    return options;
}

QByteArray CommOptions::ToImage() const
{
    ByteWriter out;
    out.Text(name, kNameSize).PadTo(kEntryAccount).U8(account.savePassword);
    out.Text(account.userId, kAccountTextSize).Text(PasswordToStore(account), kAccountTextSize);
    out.PadTo(kEntryPort).U16(port).PadTo(kEntryTypeWord).U32(quint32(typeWord)).Text(address, kAddressSize);
    return out.PadTo(kSize).Take();
}

SiteConfig SiteConfig::Read(const QByteArray& image)
{
    SiteConfig site{.image = image.leftJustified(kSize, '\0', true)};
    ByteReader in(site.image);
    for (QString& name : site.currentServers)
        name = in.Text(kNameSize);
    site.randomFirst = in.U8();
    site.useSharedAccount = in.U8();
    for (bool& flag : site.randomFirstOfKind)
        flag = in.U8();
    for (bool& flag : site.marketSwitches)
        flag = in.U8();
    site.marketSwitches[0] |= std::ranges::count(site.marketSwitches, true) == 0;
    site.sharedAccount = {in.Seek(kSiteAccount).Text(kAccountTextSize), in.Text(kAccountTextSize), in.U8() != 0};
    site.useProxy = in.Seek(kSiteUseProxy).U8() != 0;
    const bool hasNewForm = in.Seek(kSiteProxyVersion).U32() != 0;
    site.proxy = hasNewForm ? ReadProxy(in, kAddressSize) : ReadProxy(in.At(kSiteOldProxy), kOldAddressSize);
    return site;
}

QByteArray SiteConfig::ToImage() const
{
    ByteWriter out;
    const auto keepUpTo = [&](int offset) { out.Bytes(image.sliced(out.Size(), offset - out.Size())); };
    for (const QString& name : currentServers)
        out.Text(name, kNameSize);
    out.U8(randomFirst).U8(useSharedAccount);
    for (bool flag : randomFirstOfKind)
        out.U8(flag);
    for (bool flag : marketSwitches)
        out.U8(flag);
    Q_ASSERT(out.Size() == kSiteSwitchesEnd);
    keepUpTo(kSiteUseProxy);
    out.U8(useProxy && !proxy.host.isEmpty());
    keepUpTo(kSiteAccount);
    out.Text(sharedAccount.userId, kAccountTextSize).Text(PasswordToStore(sharedAccount), kAccountTextSize);
    out.U8(sharedAccount.savePassword);
    Q_ASSERT(out.Size() == kSiteAccountEnd);
    keepUpTo(kSiteProxyVersion);
    out.U32(1).Text(proxy.user, kAccountTextSize).Text(proxy.password, kAccountTextSize);
    out.Text(proxy.host, kAddressSize).I32(proxy.port).I32(proxy.type);
    keepUpTo(kSize);
    return out.Take();
}

QString GetCurrentServerName(const SiteConfig& site, ConnectionKind kind)
{
    const KindInfo* info = FindKindInfo(kind);
    return info ? site.currentServers[info - kKindInfos] : QString();
}

QString CServerSiteList::GetIniPath()
{
    return GetDataPath(DataPathKind::Setting) + "Communication.ini";
}

SiteConfig CServerSiteList::ReadSiteInfo(const QString& iniPath)
{
    return SiteConfig::Read(ReadRecord(kSiteSection, SiteConfig::kSize, iniPath));
}

bool CServerSiteList::WriteSiteCommonInfo(const SiteConfig& site)
{
    return WriteRecord(kSiteSection, site.ToImage());
}

QStringList CServerSiteList::ListServers(ConnectionKind kind, const QString& iniPath)
{
    QStringList names = IniFile(iniPath).Sections();
    names.removeIf([&](const QString& name) { return !ReadServerEntry(name, kind, iniPath); });
    return names;
}

std::optional<CommOptions> CServerSiteList::ReadServerEntry(const QString& name, ConnectionKind kind,
                                                            const QString& iniPath)
{
    const KindInfo* info = FindKindInfo(kind);
    if (!info || name.isEmpty() || name == kSiteSection || name.startsWith("代理"))
        return std::nullopt;
    CommOptions entry = CommOptions::Read(ReadRecord(name, CommOptions::kSize, iniPath));
    if (!entry.name.startsWith(info->word))
        return std::nullopt;
    if (const SiteConfig site = ReadSiteInfo(iniPath); site.useSharedAccount)
        entry.account = site.sharedAccount;
    entry.typeWord = info->typeWord;
    return entry;
}

bool CServerSiteList::WriteServerEntry(const CommOptions& entry)
{
    return WriteRecord(entry.name, entry.ToImage());
}

bool CServerSiteList::RemoveServerEntry(const QString& name)
{
    return SiteFile().RemoveSection(name);
}

bool CServerSiteList::SaveServer(const QString& name, ConnectionKind kind)
{
    const KindInfo* info = FindKindInfo(kind);
    if (!info)
        return false;
    SiteConfig site = ReadSiteInfo();
    site.currentServers[info - kKindInfos] = name;
    return WriteSiteCommonInfo(site);
}

std::optional<CommOptions> CServerSiteList::CurrentServer(ConnectionKind kind, const QString& iniPath)
{
    return ReadServerEntry(GetCurrentServerName(ReadSiteInfo(iniPath), kind), kind, iniPath);
}

std::optional<CommOptions> CServerSiteList::NextServer(const QString& name, ConnectionKind kind, const QString& iniPath)
{
    const QStringList names = ListServers(kind, iniPath);
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return ReadServerEntry(names[(i + 1) % names.size()], kind, iniPath);
    }
    return std::nullopt;
}

std::optional<CommOptions> CServerSiteList::PickRandomServer(ConnectionKind kind)
{
    const QStringList names = ListServers(kind);
    if (names.isEmpty())
        return std::nullopt;
    return ReadServerEntry(names[QRandomGenerator::global()->bounded(int(names.size()))], kind);
}

std::optional<ProxySettings> CServerSiteList::ReadProxySettings(const QString& section, const QString& iniPath)
{
    if (ReadIniInt("行情站点信息", "使用IE网络设置", iniPath).value_or(0) == 1)
        return ReadSystemProxy(ProxyKind::Any);
    if (ReadIniInt(section, TextFormKey("_UseProxy"), iniPath).value_or(0) == 0)
        return std::nullopt;
    ProxySettings proxy{.user = ReadIniString(section, TextFormKey("_ProxyUser"), iniPath),
                        .host = ReadIniString(section, TextFormKey("_ProxyAddr"), iniPath),
                        .port = ReadIniInt(section, TextFormKey("_ProxyPort"), iniPath).value_or(1080),
                        .type = ReadIniInt(section, TextFormKey("_ProxyType"), iniPath).value_or(0)};
    if (!proxy.user.isEmpty())
        proxy.password = DecodePassword(ReadIniString(section, TextFormKey("_ProxyPwd"), iniPath));
    return proxy;
}

std::optional<ProxySettings> CServerSiteList::ReadSiteProxy(const QString& iniPath)
{
    if (ReadIniInt("行情站点信息", "使用IE网络设置", iniPath).value_or(0) == 1) {
        std::optional<ProxySettings> system = ReadSystemProxy();
        if (system)
            system->type =
                int(ProxyKind(system->type) == ProxyKind::Http ? SiteProxyType::HttpTunnel : SiteProxyType::Socks5);
        return system;
    }
    const SiteConfig site = ReadSiteInfo(iniPath);
    return site.useProxy && !site.proxy.host.isEmpty() ? std::optional(site.proxy) : std::nullopt;
}

std::optional<HttpServerEntry> ReadHttpServer(const QString& section, int index, const QString& iniPath)
{
    const auto [name, at] = ResolveTextFormEntry(section, index, iniPath);
    if (name.isEmpty())
        return std::nullopt;
    HttpServerEntry entry{.name = ReadIniString(name, TextFormKey("_Name", at), iniPath),
                          .address = ReadIniString(name, TextFormKey("_Address", at), iniPath),
                          .virtualPath = ReadIniString(name, TextFormKey("_HttpVirtualPath", at), iniPath),
                          .port = ReadIniInt(name, TextFormKey("_Port", at), iniPath).value_or(8001)};
    return entry.address.isEmpty() ? std::nullopt : std::optional(std::move(entry));
}

std::optional<AccountEntry> ReadAccount(const QString& section, int index, const QString& iniPath)
{
    const auto [name, at] = ResolveTextFormEntry(section, index, iniPath);
    AccountEntry account{.userId = ReadIniString(name, TextFormKey("_UserID", at), iniPath)};
    if (name.isEmpty() || account.userId.isEmpty())
        return std::nullopt;
    account.savePassword = ReadIniInt(name, TextFormKey("_SavePwd", at), iniPath).value_or(0) != 0;
    if (account.savePassword)
        account.password = DecodePassword(ReadIniString(name, TextFormKey("_Pwd", at), iniPath));
    return account;
}

int CountEnabledServerKinds()
{
    return int(std::ranges::count(CServerSiteList::ReadSiteInfo().marketSwitches, true));
}

} // namespace kav
