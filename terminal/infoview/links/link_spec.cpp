#include "infoview/links/link_spec.h"

#include "comm/connection/server_sites.h"
#include "comm/info/info_tree.h"
#include "comm/sender.h"
#include "datastore/info/info_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/settings/data_paths.h"
#include "foundation/system/out_data.h"
#include "foundation/system/process_manager.h"
#include "foundation/system/run_log.h"
#include "infoview/html/html_views.h"
#include "infoview/info_views.h"
#include "infoview/pages/view_info.h"
#include "infoview/web/web_links.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/processes.h"
#include "views/page/cut_page.h"
#include "views/page_frame.h"
#include "views/view_id.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace kav {
namespace {

constexpr char kStockInfoItem[] = "网上个股资料";

/// A text of an external-program entry that holds nothing: empty or "无".
bool IsSet(const QString& text)
{
    return !text.trimmed().isEmpty() && text.trimmed() != "无";
}

bool StartLinkedProgram(const QString& relative, const QStringList& arguments, const QString& section,
                        const QString& folder = {}, const QString& kindText = {})
{
    // The server writes the entries of its section: they may point anywhere, so they start nothing.
    if (section == kInfoTreeSection) {
        WriteRunLog("资讯树的服务器条目不能启动程序: " + relative);
        return false;
    }
    // An outside library loads by its file name from the program's library folder, and nowhere else.
    if (QFileInfo(relative).suffix().compare("dll", Qt::CaseInsensitive) == 0)
        return RunExternalProgram(relative, arguments, folder, kindText) != 0;
    const std::optional<QString> path = ResolveProgramPath(relative);
    if (!path) {
        WriteRunLog("程序不在程序目录中: " + relative);
        return false;
    }
    const QString workFolder = IsSet(folder) && QFileInfo(folder).isDir() ? folder : QFileInfo(*path).absolutePath();
    return RunExternalProgram(*path, arguments, workFolder, kindText) > 32;
}

/// "name;xiadan;program;parameters;kind;folder;flags": the fields of an external-program entry. The user's trading
/// program may lie anywhere when the entry names it by its full path; a program named without one is the program
/// folder's file of that name.
bool StartTradingLink(const LinkSpec& spec, const QString& section)
{
    const QString title = spec.fields.value(0).trimmed();
    const QString program = spec.fields.value(2).trimmed();
    if (!IsSet(title) || !IsSet(program))
        return false;
    const QString parameters = spec.fields.value(3).trimmed();
    const QStringList arguments = IsSet(parameters) ? QProcess::splitCommand(parameters) : QStringList();
    const QString kindText = IsSet(spec.fields.value(4).trimmed()) ? spec.fields.value(4).trimmed() : QString();
    const QString folder = spec.fields.value(5).trimmed();
    const QString path = QString(program).replace('\\', '/');
    if (!QDir::isAbsolutePath(path) || QFileInfo(path).suffix().compare("dll", Qt::CaseInsensitive) == 0)
        return StartLinkedProgram(QFileInfo(path).fileName(), arguments, section, folder, kindText);
    if (section == kInfoTreeSection) {
        WriteRunLog("资讯树的服务器条目不能启动程序: " + program);
        return false;
    }
    if (!QFileInfo(path).isFile() || !QFileInfo(path).isExecutable()) {
        WriteRunLog("没有找到委托程序: " + program);
        return false;
    }
    const QString workFolder = IsSet(folder) && QFileInfo(folder).isDir() ? folder : QFileInfo(path).absolutePath();
    return RunExternalProgram(path, arguments, workFolder, kindText) > 32;
}

bool IsConfiguredHost(const QUrl& url)
{
    for (int host = int(WebHost::Main); host <= int(WebHost::ReportPage); ++host) {
        const QUrl configured(GetWebHost(WebHost(host)));
        if (!configured.host().isEmpty() && configured.host().compare(url.host(), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString CurrentCode(const PageFrame& frame)
{
    const CViewCutPage* page = frame.GetCurrentCutPage();
    const StockRecord* stock = page ? page->GetCurrentStock() : nullptr;
    return stock ? stock->stockCode.GetTrimmedCode() : QString();
}

} // namespace

QString LoadWebLinks(const QString& fileName, int index, const QString& keyName, QString* section)
{
    const std::vector<LinkEntry> entries = LoadLinkEntries(GetDataPath(DataPathKind::Setting) + fileName);
    const LinkEntry* found = nullptr;
    if (!keyName.isEmpty()) {
        const auto named = std::ranges::find_if(entries, [&keyName](const LinkEntry& entry) {
            return entry.key.compare(keyName, Qt::CaseInsensitive) == 0;
        });
        found = named == entries.end() ? nullptr : &*named;
    } else if (index >= 0 && index < std::ssize(entries)) {
        found = &entries[index];
    }
    if (section)
        *section = found ? found->section : QString();
    return found ? found->link : QString();
}

LinkSpec ParseLinkSpec(const QString& text)
{
    LinkSpec spec{.fields = text.split(';')};
    const QString kind = spec.fields.value(1).trimmed().toLower();
    if (spec.fields.size() < 2)
        return spec;
    if (kind == "exe")
        spec.kind = LinkKind::Program;
    else if (kind == "url")
        spec.kind = LinkKind::Url;
    else if (kind == "urlie")
        spec.kind = LinkKind::UrlIe;
    else if (kind == "txt")
        spec.kind = LinkKind::Text;
    else if (kind == "xiadan")
        spec.kind = LinkKind::Trading;
    return spec;
}

QString InfoTreePath()
{
    return GetDataPath(DataPathKind::Setting) + kInfoTreeFile;
}

std::vector<LinkEntry> LoadLinkEntries(const QString& iniPath, const QString& section)
{
    const IniFile file(iniPath);
    std::vector<LinkEntry> entries;
    const QStringList sections = section.isEmpty() ? file.Sections() : QStringList{section};
    for (const QString& name : sections) {
        for (const IniDocument::Entry& entry : file.Entries(name)) {
            if (!entry.value.trimmed().isEmpty())
                entries.push_back({name, entry.key, entry.value.trimmed()});
        }
    }
    return entries;
}

QString LinkEntryTitle(const LinkEntry& entry)
{
    // "number|name|colour|view|reservation|link|title"
    constexpr int kServerFields = 6;
    const QStringList fields = entry.link.split('|');
    if (entry.section != kInfoTreeSection || fields.size() < kServerFields || fields[1].trimmed().isEmpty())
        return entry.key;
    return fields[1].trimmed();
}

QString ServerEntryLink(const QString& line)
{
    constexpr int kLink = 5;
    const QStringList fields = line.split('|');
    if (fields.size() <= kLink)
        return line;
    const QString link = fields[kLink].trimmed();
    const QString scheme = QUrl(link).scheme().toLower();
    return scheme == "http" || scheme == "https" ? link + ";url" : line;
}

QString ReadIniLink(const QString& iniPath, const QString& section, int index, const QString& keyName)
{
    const std::vector<LinkEntry> entries = LoadLinkEntries(iniPath, section);
    if (!keyName.isEmpty()) {
        for (const LinkEntry& entry : entries) {
            if (entry.key.compare(keyName, Qt::CaseInsensitive) == 0)
                return entry.link;
        }
        return {};
    }
    return index >= 0 && index < std::ssize(entries) ? entries[index].link : QString();
}

QString FillLinkPlaceholders(QString address, const QString& user, const QString& password, const QString& code)
{
    const QUrl url(QString(address).replace("%%USER", "").replace("%%PASSWORD", "").replace("%s", ""));
    const bool trusted = IsConfiguredHost(url);
    const auto encoded = [&](const QString& value) {
        return trusted ? QString::fromLatin1(QUrl::toPercentEncoding(value)) : QString();
    };
    for (const auto& [mark, value] : {std::pair{QString("%%USER"), user}, {QString("%%PASSWORD"), password}}) {
        if (const qsizetype at = address.indexOf(mark); at >= 0)
            address.replace(at, mark.size(), encoded(value));
    }
    // The page may need the password; the address bar never shows it.
    if (trusted && address.contains(QString::fromLatin1(QUrl::toPercentEncoding(password))))
        HideInAddressBar(password);
    // The code only where the page has a stock; else the mark stays as it is.
    return code.isEmpty() ? address : address.replace("%s", QString::fromLatin1(QUrl::toPercentEncoding(code)));
}

std::optional<QString> ResolveProgramPath(const QString& relative)
{
    const QString folder = QDir(GetProgramDirectory()).canonicalPath();
    QString name = relative.trimmed();
    name.replace('\\', '/');
    if (name.isEmpty() || QDir::isAbsolutePath(name) || folder.isEmpty())
        return std::nullopt;
    const QString path = QFileInfo(folder + '/' + name).canonicalFilePath();
    if (path.isEmpty() || !path.startsWith(folder + '/') || !QFileInfo(path).isExecutable())
        return std::nullopt;
    return path;
}

bool RequestTreeItem(const QString& itemName, const QString& section)
{
    const QByteArray request = GetInfoFilePath(
        {.type = RequestType::InfoPath,
         .requestId = NextRequestId(),
         .provider = {.keyFormat = "%s特色资讯路径", .section = section, .key = itemName, .iniFile = kInfoTreeFile}});
    if (request.isEmpty())
        return false;
    SendPacket(request, send_flag::kAlsoLocal);
    return true;
}

bool ExecuteLinkSpec(PageFrame& frame, const QString& link, const QString& itemName, const QString& section)
{
    // The menus hand on the server's lines as the file has them.
    const LinkSpec spec = ParseLinkSpec(section == kInfoTreeSection ? ServerEntryLink(link) : link);
    const QString target = spec.fields.value(0).trimmed();
    switch (spec.kind) {
    case LinkKind::TreeItem: RequestTreeItem(itemName, section); return true;
    case LinkKind::Program:
        StartLinkedProgram(target, {}, section);
        RequestTreeItem(itemName, section);
        return true;
    case LinkKind::Trading: return StartTradingLink(spec, section);
    case LinkKind::Text:
        OpenAddressRequest(frame, {.kind = int(LinkKind::Text), .text = target});
        RequestTreeItem(itemName, section);
        return true;
    case LinkKind::Url:
    case LinkKind::UrlIe: break;
    }
    const std::optional<AccountEntry> account = ReadAccount("行情站点信息", -1);
    const QString address = FillLinkPlaceholders(target, account ? account->userId : QString(),
                                                 account ? account->password : QString(), CurrentCode(frame));
    DragDataInfo request{.kind = int(spec.kind), .text = address};
    if (itemName.contains(kStockInfoItem)) {
        const StockRecord* stock = frame.GetCurrentCutPage() ? frame.GetCurrentCutPage()->GetCurrentStock() : nullptr;
        PageFrame* page = frame.GetViewById(ViewId::Information, true);
        auto* view = page ? dynamic_cast<CViewInfo*>(page->GetCurrentCutPage()) : nullptr;
        if (!view)
            return false;
        page->ActivateFrame();
        view->SetMode(CViewInfo::Mode::Browser);
        if (stock)
            request.page = {.kind = PageKind::Information, .flags = 96, .stock = stock->stockCode};
        return view->OnCompileDragData(DragKind::Address, request) != 0;
    }
    return OpenAddressRequest(frame, request);
}

} // namespace kav
