#pragma once

#include "datastore/export.h"

#include "comm/records/packet_body.h"

#include <QString>

// The records in which information titles and texts travel and are kept.

KAV_DATASTORE_BEGIN_EXPORTS
namespace kav {

inline constexpr char kInfoPathFile[] = "infopath.ini";

/// What an information list is about. The values are those of the pages that show it.
enum class InfoKind { Company = 80, Intraday = 96, Special = 101, AfterClose = 105, Report = 130 };

/// "%sF10资讯路径" and the like; empty for another value.
QString GetInfoKeyFormat(InfoKind kind);

/// Says where in the ini files a kind of information is configured. It comes back in answers and index files, so it is
/// outside input.
struct InfoProviderEntry {
    QString keyFormat{}; ///< "%s" stands for the market's name
    QString section{};   ///< the provider; empty for the current one
    QString key{};       ///< empty for the filled `keyFormat`
    QString iniFile = kInfoPathFile;

    friend bool operator==(const InfoProviderEntry&, const InfoProviderEntry&) = default;
};
QString JoinInfoProviderEntry(const InfoProviderEntry& entry);
InfoProviderEntry SplitInfoProviderEntry(const QString& text);

struct InfoTitleRecord {
    static constexpr int kSize = 256;
    static constexpr int kTitleSize = 64;
    static constexpr int kFileNameSize = 80;

    quint8 more = 0; ///< 1 when the text was cut
    qint32 date = 0; ///< yyyymmdd; 0 when undated
    qint32 time = 0; ///< hhmmss
    QString title{};
    QString fileName{};     ///< a short commentary keeps its text here
    quint32 textOffset = 0; ///< in the data file
    quint32 textLength = 0;
    qint16 sourceServer = 0;            ///< of a commentary item
    std::array<char, 93> serverBytes{}; ///< bytes 0, 2 and 163-253, kept as they came

    static InfoTitleRecord Read(ByteReader& in);
    void Write(ByteWriter& out) const;
    friend bool operator==(const InfoTitleRecord&, const InfoTitleRecord&) = default;
};

/// The record of favourites, search results and commentary lists.
struct InfoIndexRecord {
    static constexpr int kSize = 520;

    InfoTitleRecord item{};
    StockCode stock{};
    InfoProviderEntry provider{};

    static InfoIndexRecord Read(ByteReader& in);
    void Write(ByteWriter& out) const;
};

/// The titles of an index data block, with or without its header; none when its length fits neither.
std::vector<InfoTitleRecord> GetInfoIndexRecords(QByteArrayView block);

/// The body of an information request (0x0501-0x0507), which its answer repeats.
struct InfoRequest {
    static constexpr int kSize = 400;

    /// Four words that the server keeps about the file. When an item's text is asked for, the second and third are its
    /// start and end in the file.
    std::array<quint32, 4> state{};
    InfoProviderEntry provider{};
    QString title{};
    QString path{};

    quint32 TextStart() const { return state[1]; }
    quint32 TextEnd() const { return state[2]; }

    static InfoRequest Read(ByteReader& in);
    void Write(ByteWriter& out) const;
};
std::optional<InfoRequest> ParseInfoRequest(QByteArrayView packet);

struct InfoAnswer {
    InfoRequest request{};
    QByteArray data{};
};
std::optional<InfoAnswer> ParseInfoAnswer(QByteArrayView packet);
QByteArray BuildInfoAnswer(const RequestHead& head, const InfoAnswer& answer);

/// The text after the last slash or backslash.
QString FileNamePart(const QString& path);
/// The title, "-" and the file name of the path.
QString GetInfoCacheFileName(const InfoRequest& request);

} // namespace kav
KAV_DATASTORE_END_EXPORTS
