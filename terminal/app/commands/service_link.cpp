#include "app/commands/service_link.h"

#include "app/frames/child_frame.h"
#include "app/frames/doc_manager.h"
#include "app/frames/main_frame.h"
#include "comm/connection/server_sites.h"
#include "comm/request_head.h"
#include "comm/sender.h"
#include "datastore/info/info_config.h"
#include "datastore/info/info_files.h"
#include "datastore/info/info_index.h"
#include "formula/language/host_tables.h"
#include "foundation/commands/command_id.h"
#include "infoview/info/info_browse.h"
#include "infoview/links/link_spec.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/library/compile_library.h"
#include "views/page/cut_page.h"

#include <QDir>

namespace kav {
namespace {

constexpr char kServiceFile[] = "ServiceTree.ini";
constexpr char kStoredInfoTitle[] = "实时解盘";

/// An address, a text or a trading call of the entry, handed to the page in front as "Compile Drag Data" does: the
/// quote account's name and password in place of the first "%%USER" and "%%PASSWORD", and the page's stock in place of
/// "%s" while it has one.
void OpenServiceAddress(CQXChildFrame& frame, int kind, const QString& target)
{
    CQXChildFrame* active = frame.MainFrame().Pages().GetActiveChildFrame();
    if (!active)
        return;
    const CViewCutPage* page = active->GetCurrentCutPage();
    const StockRecord* stock = page ? page->GetCurrentStock() : nullptr;
    // Without a stock "%s" stays as it is; it is kept from the filling by a character that no link holds.
    constexpr QChar kKeptMark(0xE000);
    QString text = target;
    if (!stock)
        text.replace("%s", kKeptMark);
    const std::optional<AccountEntry> account = ReadAccount("行情站点信息", -1);
    text = FillLinkPlaceholders(text, account ? account->userId : QString(), account ? account->password : QString(),
                                stock ? stock->stockCode.GetTrimmedCode() : QString());
    if (!stock)
        text.replace(kKeptMark, "%s");
    active->OnCompileDragData(DragKind::Address, {.kind = kind, .text = text});
}

/// The formula library on the stock of the page in front: its manager, an indicator or its picking.
void RunExpressLink(CQXChildFrame& frame, const QStringList& fields)
{
    CViewCutPage* page = frame.GetCurrentCutPage();
    const StockRecord* stock = page ? page->GetCurrentStock() : nullptr;
    if (!stock || (stock->stockCode.GetTrimmedCode() != "000001" && stock->name.isEmpty()))
        return;
    if (!page->GetTechAnalysis() && !page->GetStockTrend())
        page->ExecuteCommand(Command::TechPage);
    const QString name = fields.value(0).trimmed();
    if (fields.size() == 2) {
        GetCompileDll().OpenCompile(&frame, CompileMode::FormulaManager);
        return;
    }
    const QString sub = fields.value(2).trimmed();
    if (sub == "Tech") {
        if (const CExpression* formula = GetHostTables().FindFormula(FormulaKind::Tech, name))
            frame.OnDragFormula(DragKind::FormulaReplace, *formula);
    } else if (sub == "Select") {
        GetCompileDll().OpenExpress(ExpressKind::ConditionPicking, {.owner = &frame, .name = name});
    }
}

/// Every index file of the folder that the target names, in one browser.
void ShowStoredInfo(CQXChildFrame& frame, const QString& folder, const QString& title)
{
    std::vector<InfoIndexRecord> records;
    if (const QString dir = GetFavoritesDir(folder); !dir.isEmpty()) {
        for (const QString& file : QDir(dir).entryList({"*.fav"}, QDir::Files, QDir::Name)) {
            std::vector<InfoIndexRecord> read = LoadInfoIndexFile(dir + file);
            records.insert(records.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
        }
    }
    if (records.empty() || !ShowInfoDataBrowse(&frame, std::move(records), -1, kStoredInfoTitle))
        ShowMessageBox(&frame, "没有发现任何<" + title + ">数据!", "提示", {.icon = MessageIcon::Warning});
}

/// The server's information of the entry, as its section of the service file names it.
void RequestServiceInfo(const QString& title, const QString& section)
{
    const QByteArray request = GetInfoFilePath(
        {.type = RequestType::InfoPath,
         .requestId = NextRequestId(),
         .provider = {.keyFormat = "%s特色资讯路径", .section = section, .key = title, .iniFile = kServiceFile}});
    if (!request.isEmpty())
        SendPacket(request, send_flag::kAlsoLocal);
}

} // namespace

int ParseLinkKind(const QString& word)
{
    const QString kind = word.trimmed().toLower();
    constexpr const char* kKinds[] = {"url", "urlie", "txt", "xiadan"};
    for (int index = 0; index < int(std::size(kKinds)); ++index) {
        if (kind == kKinds[index])
            return index + 1;
    }
    return 0;
}

void ExecuteServiceLink(CQXChildFrame& frame, const QString& link, const QString& title, const QString& section)
{
    const QStringList fields = link.split(';');
    const QString word = fields.value(1).trimmed();
    if (const int kind = fields.size() >= 2 ? ParseLinkKind(word) : 0; kind != 0) {
        OpenServiceAddress(frame, kind, fields.value(0));
        return;
    }
    if (fields.size() >= 2 && word.compare("express", Qt::CaseInsensitive) == 0) {
        RunExpressLink(frame, fields);
        return;
    }
    if (fields.size() >= 2 && word.compare("info", Qt::CaseInsensitive) == 0) {
        ShowStoredInfo(frame, fields.value(0).trimmed(), title);
        return;
    }
    RequestServiceInfo(title, section);
}

} // namespace kav
