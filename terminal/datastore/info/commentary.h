#pragma once

#include "datastore/export.h"

#include "datastore/info/info_records.h"

#include <QStringList>

// Real-time commentary as the server pushes it, kept for one day in a folder and an index file for each source.

KAV_DATASTORE_BEGIN_EXPORTS
namespace kav {

inline constexpr char kCommentaryName[] = "实时解盘";

struct CommentaryItem {
    static constexpr int kShortText = 1; ///< a kind whose text is kept in the index itself

    qint32 date = 0;
    qint32 time = 0;
    QString title{};
    int kind = 0;
    QByteArray content{};
};

/// The push 0x0A08.
struct CommentaryAnswer {
    int sourceCode = 0;
    std::vector<CommentaryItem> items{};
};
/// The items before the first one that is cut short.
CommentaryAnswer ParseCommentaryAnswer(QByteArrayView packet);
QByteArray BuildCommentaryAnswer(const RequestHead& head, const CommentaryAnswer& answer);

struct CommentaryFolder {
    QString name{};   ///< also the source's name for the user
    int section = -1; ///< the server that the source belongs to
};

/// From "serversetting.ini"; without a name for an unknown code.
CommentaryFolder FindCommentaryFolder(int sourceCode);
/// The display name of a commentary category: the name of its folder; empty for an unknown one.
QString GetRealtimeCategoryName(int categoryId);
QStringList ListCommentaryFolders();
/// Empty for a name that cannot be a file's.
QString GetCommentaryIndexPath(const QString& folderName);
/// False when the item is there already or cannot be stored.
bool SaveCommentaryItem(const CommentaryItem& item, const CommentaryFolder& folder);

} // namespace kav
KAV_DATASTORE_END_EXPORTS
