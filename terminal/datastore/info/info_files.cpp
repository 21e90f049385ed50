#include "datastore/info/info_files.h"

#include "comm/request_head.h"
#include "datastore/answers/stored_type.h"
#include "datastore/files/file_io.h"
#include "datastore/info/commentary.h"
#include "datastore/info/info_config.h"
#include "foundation/settings/data_paths.h"
#include "foundation/settings/guarded_settings.h"
#include "foundation/settings/ini_helpers.h"
#include "foundation/system/text_utils.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/paths.h"

#include <QFileInfo>
#include <QSet>

namespace kav {

namespace {

constexpr char kDownloadStateFile[] = "DownLoadCfg.cfg";
constexpr int kGroupedTitleBytes = 62;
constexpr int kQuoteConnection = 1;
constexpr int kInfoConnection = 3;
bool IsOneOf(const QString& name, const QStringList& names)
{
    return names.contains(name, Qt::CaseInsensitive);
}

int ConnectionOf(const InfoQuery& query)
{
    return IsOneOf(query.provider.iniFile, {"secrettree.ini", "baseinfotree.ini"}) ? kInfoConnection : kQuoteConnection;
}

/// A real-time commentary item goes to the server that it came from.
bool FollowsItsSource(const InfoQuery& query)
{
    return query.item && (query.type == RequestType::InfoText || query.type == RequestType::InfoAttachment) &&
           query.provider.section == kCommentaryName && query.provider.iniFile.isEmpty();
}

std::optional<InfoRequest> BodyOf(const InfoQuery& query)
{
    if (query.type == RequestType::InfoIndex || query.type == RequestType::InfoPath) {
        if (const auto location = ResolveInfoPath(query.stock, query.provider))
            return InfoRequest{.provider = query.provider, .path = location->path};
        if (query.withoutPath && query.type == RequestType::InfoPath)
            return InfoRequest{.provider = query.provider};
    } else if (query.item && (query.type == RequestType::InfoText || query.type == RequestType::InfoAttachment)) {
        const InfoTitleRecord& item = *query.item;
        if (const auto location = ResolveInfoItemPath(query.stock, item, query.provider))
            return InfoRequest{
                {0, item.textOffset, item.textOffset + item.textLength, 0}, query.provider, item.title, location->path};
    } else if (query.item && query.type == RequestType::InfoUserFile) {
        return InfoRequest{.title = query.item->title, .path = query.provider.keyFormat};
    }
    return std::nullopt;
}

QSet<QString>& ReportInfoSet()
{
    static QSet<QString> codes;
    return codes;
}

/// Where the answer to a request of type 0x0501-0x0504 is kept.
QString LocalCopyPath(RequestType type, const StockCode& stock, const InfoRequest& request)
{
    if (type < RequestType::InfoIndex || type > RequestType::InfoUserFile)
        return {};
    const auto folder = type == RequestType::InfoUserFile ? std::optional(GetUserInfoDir())
                                                          : ResolveInfoFolder(stock, request.provider);
    QString name = type == RequestType::InfoText ? GetInfoCacheFileName(request) : FileNamePart(request.path);
    // A title is free text.
    name.replace('/', '_').replace('\\', '_').replace("..", "__");
    return folder && IsSafeName(name) ? MakeValidFileName(*folder + name) : QString();
}

QString ReceivedFilePath(const QString& relativePath)
{
    const QString name = FileNamePart(relativePath);
    const QFileInfo file(name);
    if (!IsSafeRelativePath(relativePath) || IsOneOf(name.trimmed(), {"welcome.htm", kDownloadStateFile}) ||
        IsUserOnlySettingsFile(name))
        return {};
    const bool setting = IsOneOf(file.suffix(), {"cfg", "htm", "ini", "chm"}) ||
                         IsOneOf(file.completeBaseName(), {"sysblock"}) || IsOneOf(name, {"hkstatic.dat"});
    return GetDataPath(setting ? DataPathKind::Setting : DataPathKind::DownloadDataTemp) + relativePath;
}

std::optional<QByteArray> ReadIfPresent(const QString& path)
{
    const Result<QByteArray> content = ReadFile(path);
    return content && !content->isEmpty() ? std::optional(*content) : std::nullopt;
}

} // namespace

QByteArray GetInfoFilePath(const InfoQuery& query)
{
    const auto body = BodyOf(query);
    if (!body)
        return {};
    ByteWriter out;
    query.stock.Write(
        out.U16(quint16(query.type)).U8(query.requestId).U8(quint8(ConnectionOf(query) << 2)).U32(query.owner));
    body->Write(out.U32(InfoRequest::kSize / kBodyUnit));
    QByteArray request = out.Take();
    if (FollowsItsSource(query))
        SetRequestConnectionKind(request, quint16(query.item->sourceServer));
    return request;
}

QByteArray InfoFileRequest::Write() const
{
    ByteWriter out;
    InfoRequest{.state = state, .path = path}.Write(out.U16(quint16(RequestType::FileUpdate))
                                                        .U8(requestId)
                                                        .PadTo(kEchoedHeadSize)
                                                        .U32(InfoRequest::kSize / kBodyUnit + 1));
    return out.Zeros(2 * kBodyUnit).Take();
}

QByteArray LoadDownloadConfig(const QString& path, quint8 requestId, bool skipState, quint32 firstWord)
{
    if (path.isEmpty())
        return {};
    InfoFileRequest request{.requestId = requestId, .path = path};
    if (!skipState) {
        const QString name = FileNamePart(path);
        const QByteArray state =
            ReadPathValue16(path.chopped(name.size()), name, kDownloadStateFile).value_or(QByteArray());
        ByteReader in(state);
        request.state = {in.U32(), in.U32(), in.U32(), 1};
    }
    if (firstWord != 0)
        request.state[0] = firstWord;
    return request.Write();
}

std::vector<InfoTitleRecord> GetStockInfoItems(InfoKind kind, QByteArrayView answer)
{
    return ReadStockInfoItems(kind, answer).value_or(std::vector<InfoTitleRecord>{});
}

std::optional<std::vector<InfoTitleRecord>> ReadStockInfoItems(InfoKind kind, QByteArrayView answer)
{
    const auto type = TypeOfPacket(answer);
    const auto parsed =
        type == RequestType::InfoIndex || type == RequestType::InfoPath ? ParseInfoAnswer(answer) : std::nullopt;
    const QString format = GetInfoKeyFormat(kind);
    if (!parsed || format.isEmpty() || !IsOneOf(parsed->request.provider.keyFormat, {format}))
        return std::nullopt;
    return GetInfoIndexRecords(parsed->data);
}

std::vector<InfoDateGroup> GroupInfoItemsByDate(std::span<const InfoTitleRecord> items)
{
    std::vector<InfoDateGroup> groups;
    for (InfoTitleRecord item : items) {
        if (item.date == 0)
            continue;
        if (groups.empty() || groups.back().date != item.date)
            groups.push_back({item.date});
        item.title = CutToGbkLength(item.title, kGroupedTitleBytes);
        groups.back().items.push_back(std::move(item));
    }
    return groups;
}

bool LoadReportInfoSet(QByteArrayView text)
{
    if (text.empty())
        return false;
    const QStringList lines = SplitString(FromGbkField(text), "\r\n");
    ReportInfoSet() = {lines.begin(), lines.end()};
    return true;
}

bool IsInReportInfoSet(const QString& code)
{
    return ReportInfoSet().contains(code);
}

std::optional<QByteArray> ReadInfoFile(RequestType type, const StockCode& stock, const InfoRequest& request)
{
    if (type <= RequestType::InfoPath && request.provider.keyFormat == GetInfoKeyFormat(InfoKind::Report))
        return std::nullopt;
    auto content = ReadIfPresent(LocalCopyPath(type, stock, request));
    if (content || type != RequestType::InfoText)
        return content;
    // The item may lie inside the data file that it was listed in.
    content = ReadIfPresent(LocalCopyPath(RequestType::InfoIndex, stock, request));
    if (!content)
        return std::nullopt;
    const qint64 length = qint64(request.TextEnd()) - request.TextStart();
    return content->mid(request.TextStart() < content->size() ? request.TextStart() : 0, length < 1 ? -1 : length);
}

QString SaveInfoFile(RequestType type, const StockCode& stock, const InfoAnswer& answer)
{
    const QString path = type == RequestType::FileUpdate ? ReceivedFilePath(answer.request.path)
                                                         : LocalCopyPath(type, stock, answer.request);
    // The same file sent again, as at each start, is left as it was, its time included.
    if (!SaveCacheFile(path, answer.data, true))
        return {};
    ByteWriter state;
    for (quint32 word : answer.request.state)
        state.U32(word);
    const QString name = FileNamePart(path);
    WritePathValue16(state.Data(), path.chopped(name.size()), name, kDownloadStateFile);
    return path;
}

} // namespace kav
