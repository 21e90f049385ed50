#include "datastore/info/commentary.h"

#include "datastore/files/file_io.h"
#include "datastore/info/info_config.h"
#include "datastore/info/info_index.h"
#include "foundation/settings/data_paths.h"
#include "foundation/settings/ini_helpers.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/paths.h"

namespace kav {

namespace {

constexpr int kSections[] = {263, 264, 265, 258, 267, 266};
constexpr char kSettingsFile[] = "serversetting.ini";

QString SectionName(int section)
{
    return QString("%1-%2").arg(kCommentaryName).arg(section);
}

QString FirstField(const QString& value)
{
    return value.split(';', Qt::SkipEmptyParts).value(0).trimmed();
}

} // namespace

CommentaryAnswer ParseCommentaryAnswer(QByteArrayView packet)
{
    ByteReader in = ByteReader(packet).At(kEchoedHeadSize);
    CommentaryAnswer answer{.sourceCode = in.U16()};
    for (int left = in.I16(); left > 0; --left) {
        CommentaryItem item{in.I32(), in.I32(), in.Text(InfoTitleRecord::kTitleSize), in.U16()};
        const int length = in.U16();
        item.content = in.Bytes(length).toByteArray();
        if (!in.Ok())
            break;
        answer.items.push_back(std::move(item));
        in.Skip(length == 0 ? 1 : 0);
    }
    return answer;
}

QByteArray BuildCommentaryAnswer(const RequestHead& head, const CommentaryAnswer& answer)
{
    ByteWriter out = BeginPacket(head);
    out.U16(quint16(answer.sourceCode)).I16(qint16(answer.items.size()));
    for (const CommentaryItem& item : answer.items) {
        out.I32(item.date).I32(item.time).FullText(item.title, InfoTitleRecord::kTitleSize).U16(quint16(item.kind));
        out.U16(quint16(item.content.size())).Bytes(item.content).Zeros(item.content.isEmpty() ? 1 : 0);
    }
    return out.Take();
}

CommentaryFolder FindCommentaryFolder(int sourceCode)
{
    for (int section : kSections) {
        const QString name =
            FirstField(ReadIniString(SectionName(section), QString::number(sourceCode), GetSettingFile(kSettingsFile)));
        if (!name.isEmpty())
            return {name, section};
    }
    return {};
}

QString GetRealtimeCategoryName(int categoryId)
{
    return FindCommentaryFolder(categoryId).name;
}

QStringList ListCommentaryFolders()
{
    QStringList names;
    for (int section : kSections) {
        for (const QString& value : ReadIniSectionValues(SectionName(section), GetSettingFile(kSettingsFile)))
            names += FirstField(value);
    }
    names.removeAll(QString());
    return names;
}

QString GetCommentaryIndexPath(const QString& folderName)
{
    return IsSafeName(folderName) ? GetFavoritesDir(kCommentaryName) + folderName + ".fav" : QString();
}

bool SaveCommentaryItem(const CommentaryItem& item, const CommentaryFolder& folder)
{
    const QString name = folder.name.isEmpty() ? "none" : folder.name;
    const QString indexPath = GetCommentaryIndexPath(name);
    if (indexPath.isEmpty())
        return false;
    InfoTitleRecord title{.more = quint8(item.kind),
                          .date = item.date,
                          .time = item.time,
                          .title = item.title,
                          .sourceServer = qint16(folder.section)};
    const QString text = FromGbkField(item.content);
    if (item.kind == CommentaryItem::kShortText) {
        title.fileName = text;
    } else {
        if (title.title.isEmpty())
            title.title = CutToGbkLength(text, InfoTitleRecord::kTitleSize);
        title.fileName = QString("%1%2.cnt").arg(item.date).arg(item.time);
        if (!SaveCacheFile(GetFavoritesDir(kCommentaryName) + name + '/' + title.fileName, item.content))
            return false;
    }
    const std::vector<InfoIndexRecord> index = LoadInfoIndexFile(indexPath);
    if (index.empty() || index.front().item.date != item.date)
        RemoveFile(indexPath);
    return AddToInfoIndexFile(
        {.item = title, .provider = {GetInfoKeyFormat(InfoKind::Company), kCommentaryName, name, ""}}, indexPath);
}

} // namespace kav
