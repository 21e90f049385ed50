#pragma once

#include "app/export.h"

#include "platform/result.h"

#include <QByteArrayView>
#include <QRect>

// A page file (".qte") holds the layout of one page: the number of its views and the format as 16-bit words, each
// view's own record (the page, then the right-hand column of a chart page), and the frame's placement as eleven 32-bit
// integers. It has no magic number.
KAV_APP_BEGIN_EXPORTS
namespace kav {

class CQXChildFrame;
class CViewCutPage;
class CViewRight;
struct CPageEntry;

/// Why a frame that has no page to write saves nothing; shown to the user as it stands.
inline constexpr char kNoPageToSave[] = "未知错误！";

/// Writes what the frame shows to a page file of the user's choice.
Status SavePageFile(const CQXChildFrame& frame, const QString& path);

/// How `SavePage` treats the entry: 1 refuses one that may not be overwritten, 2 writes it all the same, 4 saves as 1
/// and then closes the page (and succeeds whatever came of the save). Any other mode saves nothing.
enum class PageSaveMode { Replace = 1, Always = 2, ReplaceAndClose = 4 };

/// Stores what the frame shows as the user page `entry`: its page file, its description and its key.
Status SavePage(CQXChildFrame& frame, const CPageEntry& entry, PageSaveMode mode = PageSaveMode::Replace);

/// The normal rectangle of a frame's placement as a page file keeps it, put back on the screen: a left edge before 0
/// or past 1024 (800 on a small screen) makes it 0 to 984 (760), a top edge before 0 or past 768 (600) makes it
/// 0 to 638 (470).
QRect CorrectFramePlacement(QRect normal, bool smallScreen);

/// The kind of page that wrote the file, from the class name in its first view's record.
std::optional<int> ReadPageFileViewId(QByteArrayView content);

/// An empty file leaves the view as it is. After a failure the view is of no further use. A file written with the
/// page's right-hand column brings back the column's tab, and is refused without a column to read it into.
/// The normal rectangle of the frame's placement, which follows the views' records, is put into `placement` when
/// it is there.
Status ReadPageFile(QByteArrayView content, CViewCutPage& view, CViewRight* column = nullptr,
                    QRect* placement = nullptr);

} // namespace kav
KAV_APP_END_EXPORTS
