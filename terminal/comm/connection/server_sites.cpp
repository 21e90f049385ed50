#include "comm/connection/server_sites.h"

#include "foundation/settings/data_paths.h"
#include "foundation/settings/ini_helpers.h"
#include "platform/bytes.h"
#include "platform/ini.h"

#include <QFileInfo>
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
constexpr int kEntrySaveMarker = 352;
constexpr int kEntryTypeWord = 354;
constexpr int kEntryLoginData = 490;

// Offsets in the site record.
constexpr int kSiteSwitchesEnd = 782;
constexpr int kSiteUseProxy = 914;
constexpr int kSiteOldProxy = 915;
constexpr int kOldAddressSize = 17;
constexpr int kSiteAccount = 1068;
constexpr int kSiteAccountEnd = 1197;
constexpr int kSiteProxyVersion = 1210;
constexpr int kSiteNewBlock = 1214;
constexpr int kOldBlockTexts = 128;
constexpr int kOldBlockValues = kSiteOldProxy + kOldBlockTexts + kOldAddressSize;
constexpr int kNewBlockValues = kSiteNewBlock + kOldBlockTexts + kAddressSize;

/// It holds passwords, in a form that is easily read back.
IniFile SiteFile(const QString& iniPath = CServerSiteList::GetIniPath())
{
    return IniFile(iniPath, {.ownerOnly = true});
}

/// Exactly `size` bytes; empty when absent.
QByteArray ReadRecord(const QString& name, int size, const QString& iniPath = CServerSiteList::GetIniPath())
{
    const std::optional<QByteArray> bytes = CServerSiteList::ReadBinary(name, name, iniPath);
    return bytes ? bytes->leftJustified(size, '\0', true) : QByteArray();
}

/// A record of block version 0 has only the old form of the site's server block: the new one becomes its copy.
void UpgradeServerBlock(QByteArray& image)
{
    if (ByteReader(image).Seek(kSiteProxyVersion).U32() != 0)
        return;
    ByteWriter out;
    out.U32(1).Bytes(image.sliced(kSiteOldProxy, kOldBlockTexts));
    out.Bytes(image.sliced(kSiteOldProxy + kOldBlockTexts, kOldAddressSize)).Zeros(kAddressSize - kOldAddressSize);
    out.Bytes(image.sliced(kOldBlockValues, 8));
    image.replace(kSiteProxyVersion, out.Size(), out.Data());
    Q_ASSERT(kSiteProxyVersion + out.Size() == kNewBlockValues + 8);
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
    return {CServerSiteList::ReadString(section, TextFormKey("_Cur_Server"), {}, iniPath), 0};
}

/// What a connection takes of the entry: with the shared account, when the site switches it on.
std::optional<CommOptions> WithSiteAccount(std::optional<CommOptions> entry, const QString& iniPath)
{
    if (entry) {
        const SiteConfig site = CServerSiteList::ReadSiteInfo(iniPath);
        CopyServerEntry(*entry, &*entry, &site);
    }
    return entry;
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

bool CopyServerEntry(CommOptions& options, const CommOptions* entry, const SiteConfig* site)
{
    if (!entry)
        return false;
    options.name = entry->name;
    options.address = entry->address;
    options.port = entry->port;
    options.typeWord = entry->typeWord;
    options.account = site && site->useSharedAccount ? site->sharedAccount : entry->account;
    return true;
}

QByteArray CommOptions::ToImage() const
{
    ByteWriter out;
    out.Text(name, kNameSize).PadTo(kEntryAccount).U8(account.savePassword);
    out.Text(account.userId, kAccountTextSize).Text(PasswordToStore(account), kAccountTextSize);
    out.PadTo(kEntryPort).U16(port).U16(flags).PadTo(kEntrySaveMarker).U16(saveMarker);
    out.U32(quint32(typeWord)).Text(address, kAddressSize);
    // The address of the log-in data means nothing outside this run.
    out.PadTo(kEntryLoginData).I16(qint16(loginData.size())).U32(0);
    return out.PadTo(kSize).Take();
}

SiteConfig SiteConfig::Read(const QByteArray& image)
{
    SiteConfig site{.image = image.leftJustified(kSize, '\0', true)};
    UpgradeServerBlock(site.image);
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
    site.proxy = ReadProxy(in.Seek(kSiteNewBlock), kAddressSize);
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
    // The trading kind's current server is kept behind the site's server block.
    constexpr int kTradingServer = 1478;
    if (kind == ConnectionKind::Trading)
        return ByteReader(site.image).At(kTradingServer).Text(kNameSize);
    const KindInfo* info = FindKindInfo(kind);
    return info ? site.currentServers[info - kKindInfos] : QString();
}

QString CServerSiteList::GetIniPath()
{
    return GetDataPath(DataPathKind::Setting) + "Communication.ini";
}

int CServerSiteList::ReadInt(const QString& section, const QString& key, int fallback, const QString& iniPath)
{
    return ReadIniInt(section, key, iniPath).value_or(fallback);
}

bool CServerSiteList::WriteInt(const QString& section, const QString& key, int value, const QString& iniPath)
{
    return WriteString(section, key, QString::number(value), iniPath);
}

QString CServerSiteList::ReadString(const QString& section, const QString& key, const QString& fallback,
                                    const QString& iniPath)
{
    constexpr int kMostCharacters = 4096;
    return ReadIniString(section, key, iniPath, fallback).left(kMostCharacters);
}

bool CServerSiteList::WriteString(const QString& section, const QString& key, const QString& text,
                                  const QString& iniPath)
{
    return SiteFile(iniPath).Set(section, key, text);
}

std::optional<QByteArray> CServerSiteList::ReadBinary(const QString& section, const QString& key,
                                                      const QString& iniPath)
{
    const QString text = ReadString(section, key, {}, iniPath);
    return text.isEmpty() ? std::nullopt : std::optional(DecodeProfileString(text));
}

bool CServerSiteList::WriteBinary(const QString& section, const QString& key, QByteArrayView bytes,
                                  const QString& iniPath)
{
    return WriteString(section, key, EncodeProfileBinary(bytes), iniPath);
}

bool CServerSiteList::WriteEncodedValue(const QString& name, QByteArrayView image, const QString& iniPath)
{
    return WriteString(name, name, EncodeProfileString(image), iniPath);
}

SiteConfig CServerSiteList::ReadSiteInfo(const QString& iniPath)
{
    return SiteConfig::Read(ReadRecord(kSiteSection, SiteConfig::kSize, iniPath));
}

bool CServerSiteList::ReadSiteInfo(SiteConfig& site, const QString& iniPath)
{
    if (!QFileInfo::exists(iniPath))
        return true;
    const QByteArray image = ReadRecord(kSiteSection, SiteConfig::kSize, iniPath);
    if (image.isEmpty())
        return false;
    site = SiteConfig::Read(image);
    return true;
}

bool CServerSiteList::WriteSiteCommonInfo(const SiteConfig& site)
{
    return WriteString(kSiteSection, kSiteSection, EncodeProfileString(site.ToImage()));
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
    // The trading kind has entries of its own, but no connection.
    constexpr char kTradingWord[] = "交易";
    const bool anyKind = kind == ConnectionKind::AnyListed;
    const KindInfo* info = FindKindInfo(kind);
    const char* word = info ? info->word : kind == ConnectionKind::Trading ? kTradingWord : nullptr;
    if ((!word && !anyKind) || name.isEmpty() || name.compare(kSiteSection, Qt::CaseInsensitive) == 0 ||
        name.startsWith("代理"))
        return std::nullopt;
    const QByteArray image = ReadRecord(name, CommOptions::kSize, iniPath);
    if (image.isEmpty())
        return std::nullopt;
    CommOptions entry = CommOptions::Read(image);
    if (anyKind) {
        const KindInfo* found =
            std::ranges::find_if(kKindInfos, [&](const KindInfo& each) { return entry.name.startsWith(each.word); });
        info = found == std::end(kKindInfos) ? nullptr : found;
    } else if (!entry.name.startsWith(word))
        return std::nullopt;
    if (info)
        entry.typeWord = info->typeWord;
    return entry;
}

bool CServerSiteList::FillCommOptions(CommOptions& options, ConnectionKind kind, const SiteConfig* site,
                                      const QString& iniPath)
{
    if (!QFileInfo::exists(iniPath))
        return options.IsConfigured();
    const SiteConfig read = site ? *site : ReadSiteInfo(iniPath);
    const std::optional<CommOptions> entry = ReadServerEntry(GetCurrentServerName(read, kind), kind, iniPath);
    return entry && CopyServerEntry(options, &*entry, &read);
}

bool CServerSiteList::WriteServerEntry(const CommOptions& entry)
{
    return WriteEncodedValue(entry.name, entry.ToImage());
}

bool CServerSiteList::RemoveServerEntry(const QString& name)
{
    return SiteFile().RemoveSection(name);
}

bool CServerSiteList::SaveServer(const QString& name, ConnectionKind kind, const QString& iniPath)
{
    SiteConfig site = ReadSiteInfo(iniPath);
    if (const KindInfo* info = FindKindInfo(kind))
        site.currentServers[info - kKindInfos] = name;
    return WriteString(kSiteSection, kSiteSection, EncodeProfileString(site.ToImage()), iniPath);
}

std::optional<CommOptions> CServerSiteList::CurrentServer(ConnectionKind kind, const QString& iniPath)
{
    CommOptions options;
    if (!QFileInfo::exists(iniPath) || !FillCommOptions(options, kind, nullptr, iniPath))
        return std::nullopt;
    return options;
}

std::optional<CommOptions> CServerSiteList::NextServer(const QString& name, ConnectionKind kind, const QString& iniPath)
{
    const QStringList names = ListServers(kind, iniPath);
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return WithSiteAccount(ReadServerEntry(names[(i + 1) % names.size()], kind, iniPath), iniPath);
    }
    return std::nullopt;
}

std::optional<CommOptions> CServerSiteList::PickRandomServer(ConnectionKind kind)
{
    const QStringList names = ListServers(kind);
    if (names.isEmpty())
        return std::nullopt;
    return WithSiteAccount(ReadServerEntry(names[QRandomGenerator::global()->bounded(int(names.size()))], kind),
                           GetIniPath());
}

std::optional<ProxySettings> CServerSiteList::ReadProxySettings(const QString& section, const QString& iniPath)
{
    if (ReadIniInt("行情站点信息", "使用IE网络设置", iniPath).value_or(0) == 1)
        return ReadSystemProxy(ProxyKind::Any);
    if (CServerSiteList::ReadInt(section, TextFormKey("_UseProxy"), 0, iniPath) == 0)
        return std::nullopt;
    ProxySettings proxy{.user = CServerSiteList::ReadString(section, TextFormKey("_ProxyUser"), {}, iniPath),
                        .host = CServerSiteList::ReadString(section, TextFormKey("_ProxyAddr"), {}, iniPath),
                        .port = CServerSiteList::ReadInt(section, TextFormKey("_ProxyPort"), 1080, iniPath),
                        .type = CServerSiteList::ReadInt(section, TextFormKey("_ProxyType"), 0, iniPath)};
    if (!proxy.user.isEmpty())
        proxy.password = DecodePassword(CServerSiteList::ReadString(section, TextFormKey("_ProxyPwd"), {}, iniPath));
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
    HttpServerEntry entry{.name = CServerSiteList::ReadString(name, TextFormKey("_Name", at), {}, iniPath),
                          .address = CServerSiteList::ReadString(name, TextFormKey("_Address", at), {}, iniPath),
                          .virtualPath =
                              CServerSiteList::ReadString(name, TextFormKey("_HttpVirtualPath", at), {}, iniPath),
                          .port = CServerSiteList::ReadInt(name, TextFormKey("_Port", at), 8001, iniPath)};
    return entry.address.isEmpty() ? std::nullopt : std::optional(std::move(entry));
}

std::optional<AccountEntry> ReadAccount(const QString& section, int index, const QString& iniPath)
{
    const auto [name, at] = ResolveTextFormEntry(section, index, iniPath);
    AccountEntry account{.userId = CServerSiteList::ReadString(name, TextFormKey("_UserID", at), {}, iniPath)};
    if (name.isEmpty() || account.userId.isEmpty())
        return std::nullopt;
    account.savePassword = CServerSiteList::ReadInt(name, TextFormKey("_SavePwd", at), 0, iniPath) != 0;
    if (account.savePassword)
        account.password = DecodePassword(CServerSiteList::ReadString(name, TextFormKey("_Pwd", at), {}, iniPath));
    return account;
}

int CountEnabledServerKinds()
{
    return int(std::ranges::count(CServerSiteList::ReadSiteInfo().marketSwitches, true));
}

bool IsAutoConnectEnabled(const SiteConfig& site, const QString& iniPath)
{
    for (size_t i = 0; i < std::size(kKindInfos); ++i) {
        const ConnectionKind kind = kKindInfos[i].kind;
        const std::optional<CommOptions> current =
            CServerSiteList::ReadServerEntry(site.currentServers[i], kind, iniPath);
        if (current && current->IsConfigured())
            return true;
        if (site.randomFirst && site.randomFirstOfKind[i] && !CServerSiteList::ListServers(kind, iniPath).isEmpty())
            return true;
    }
    return false;
}

} // namespace kav
