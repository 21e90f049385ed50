#pragma once

#include "app/export.h"

#include "platform/result.h"

#include <QByteArrayView>

// A page file (".qte") holds the layout of one page: the number of its views and the format as 16-bit words, each
// view's own record (the page, then the right-hand column of a chart page), and the frame's placement as eleven 32-bit
// integers. It has no magic number.
KAV_APP_BEGIN_EXPORTS
namespace kav {

class CQXChildFrame;
class CViewCutPage;
class CViewRight;
struct CPageEntry;

/// Writes what the frame shows to a page file of the user's choice.
Status SavePageFile(const CQXChildFrame& frame, const QString& path);

/// Stores what the frame shows as the user page `entry`: its page file, its description and its key.
Status SavePage(const CQXChildFrame& frame, const CPageEntry& entry);

/// The kind of page that wrote the file, from the class name in its first view's record.
std::optional<int> ReadPageFileViewId(QByteArrayView content);

/// An empty file leaves the view as it is. After a failure the view is of no further use. A file written with the
/// page's right-hand column brings back the column's tab, and is refused without a column to read it into.
Status ReadPageFile(QByteArrayView content, CViewCutPage& view, CViewRight* column = nullptr);

} // namespace kav
KAV_APP_END_EXPORTS
