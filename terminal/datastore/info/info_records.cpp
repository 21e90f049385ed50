/*
 * Converts information titles, index records, requests and answers between their structures and
 * fixed binary layouts. Each `Write` puts out the fields in the order in which its `Read` takes
 * them, so the two must change together. The provider entry is carried as one text joined by
 * semicolons, both in index records and in requests.
 */
#include "datastore/info/info_records.h"

#include <QStringList>

#include <algorithm>

namespace kav {

namespace {

constexpr int kIndexProviderSize = 256;
constexpr int kRequestProviderSize = 128;
constexpr int kRequestPathSize = 192;
constexpr int kBlockHeaderSize = 16;

} // namespace

QString GetInfoKeyFormat(InfoKind kind)
{
    switch (kind) {
    case InfoKind::Company: return "%sF10资讯路径";
    case InfoKind::Intraday: return "%s分时资讯路径";
    case InfoKind::Special: return "%s特色资讯路径";
    case InfoKind::AfterClose: return "%s盘后资讯路径";
    case InfoKind::Report: return "%s报表资讯路径";
    }
    return {};
}

QString JoinInfoProviderEntry(const InfoProviderEntry& entry)
{
    QStringList fields{entry.keyFormat, entry.section, entry.key, entry.iniFile};
    // `SplitInfoProviderEntry` skips empty parts, so an empty section would let the key slip into
    // its place. A single space holds the position and is trimmed away when the text is split.
    std::ranges::replace(fields, QString(), QString(" "));
    return fields.join(';');
}

InfoProviderEntry SplitInfoProviderEntry(const QString& text)
{
    const QStringList fields = text.split(';', Qt::SkipEmptyParts);
    // The default file name stands in only for a missing fourth field; one that holds just a space
    // becomes empty.
    return {fields.value(0).trimmed(), fields.value(1).trimmed(), fields.value(2).trimmed(),
            fields.value(3, kInfoPathFile).trimmed()};
}

// The layout is packed: bytes 0 to 2 are single bytes, the date starts at 3, the title at 11, the
// file name at 75 and the text offset at 155. The 91 bytes from 163 on and the last two complete
// the 256.
InfoTitleRecord InfoTitleRecord::Read(ByteReader& in)
{
    InfoTitleRecord record;
    record.serverBytes[0] = char(in.U8());
    record.more = in.U8();
    record.serverBytes[1] = char(in.U8());
    record.date = in.I32();
    record.time = in.I32();
    record.title = in.Text(kTitleSize);
    record.fileName = in.Text(kFileNameSize);
    record.textOffset = in.U32();
    record.textLength = in.U32();
    std::ranges::copy(in.Bytes(std::ssize(record.serverBytes) - 2), record.serverBytes.begin() + 2);
    record.sourceServer = in.I16();
    return record;
}

void InfoTitleRecord::Write(ByteWriter& out) const
{
    const QByteArrayView kept(serverBytes.data(), std::ssize(serverBytes));
    out.U8(quint8(kept[0])).U8(more).U8(quint8(kept[1])).I32(date).I32(time);
    out.FullText(title, kTitleSize).FullText(fileName, kFileNameSize).U32(textOffset).U32(textLength);
    out.Bytes(kept.sliced(2)).I16(sourceServer);
}

InfoIndexRecord InfoIndexRecord::Read(ByteReader& in)
{
    // Braced initialisers are evaluated from left to right, which keeps these reads in file order.
    // Arguments of an ordinary function call would not guarantee that.
    return {InfoTitleRecord::Read(in), StockCode::Read(in), SplitInfoProviderEntry(in.Text(kIndexProviderSize))};
}

void InfoIndexRecord::Write(ByteWriter& out) const
{
    item.Write(out);
    stock.Write(out);
    out.Text(JoinInfoProviderEntry(provider), kIndexProviderSize);
}

std::vector<InfoTitleRecord> GetInfoIndexRecords(QByteArrayView block)
{
    const bool tagged = block.startsWith("qxinfo") || block.startsWith("BERANTOS") || block.startsWith("InfoFeed");
    ByteReader in(block);
    // A block of 528 bytes is two records of 256 and a header of 16. The tag test matters at other
    // lengths: a tagged block of 512 bytes leaves 496 after the header and is refused, instead of
    // its header being read as a title.
    if (tagged || block.size() % InfoTitleRecord::kSize == kBlockHeaderSize)
        in.Skip(kBlockHeaderSize);
    if (in.Remaining() % InfoTitleRecord::kSize != 0)
        return {};
    return ReadRecords<InfoTitleRecord>(in, in.Remaining() / InfoTitleRecord::kSize);
}

InfoRequest InfoRequest::Read(ByteReader& in)
{
    return {{in.U32(), in.U32(), in.U32(), in.U32()},
            SplitInfoProviderEntry(in.Text(kRequestProviderSize)),
            in.Text(InfoTitleRecord::kTitleSize),
            in.Text(kRequestPathSize)};
}

void InfoRequest::Write(ByteWriter& out) const
{
    for (quint32 word : state)
        out.U32(word);
    // An entry with default values is written as empty text, which splits back into the same
    // defaults. The parts add up to 400 bytes: 16 for the state, 128, 64 and 192.
    out.FullText(provider == InfoProviderEntry() ? QString() : JoinInfoProviderEntry(provider), kRequestProviderSize);
    out.FullText(title, InfoTitleRecord::kTitleSize).FullText(path, kRequestPathSize);
}

std::optional<InfoRequest> ParseInfoRequest(QByteArrayView packet)
{
    if (!HasEnoughBody(packet, InfoRequest::kSize))
        return std::nullopt;
    ByteReader in = ByteReader(packet).At(kBodyOffset);
    return InfoRequest::Read(in);
}

std::optional<InfoAnswer> ParseInfoAnswer(QByteArrayView packet)
{
    ByteReader in = ByteReader(packet).At(kEchoedHeadSize);
    InfoAnswer answer{InfoRequest::Read(in)};
    const qint64 length = in.U32();
    answer.data = in.Bytes(length).toByteArray();
    // The reads above are not checked one by one; completeness is decided here, once for all of
    // them.
    return IfComplete(in, std::move(answer));
}

QByteArray BuildInfoAnswer(const RequestHead& head, const InfoAnswer& answer)
{
    ByteWriter out = BeginPacket(head);
    answer.request.Write(out);
    // The closing zero byte is not counted in the length: 100 bytes of data are announced as 100
    // and followed by one more byte.
    return out.U32(quint32(answer.data.size())).Bytes(answer.data).U8(0).Take();
}

QString FileNamePart(const QString& path)
{
    // Without any separator both searches give -1, so `mid(0)` returns the whole path; a path that
    // ends in a separator gives an empty name.
    return path.mid(std::max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
}

QString GetInfoCacheFileName(const InfoRequest& request)
{
    return request.title + '-' + FileNamePart(request.path);
}

} // namespace kav
