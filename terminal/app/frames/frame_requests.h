#pragma once

#include "app/export.h"

#include "foundation/pages/drag_data.h"
#include "grid/table/grid_table.h"

#include <QByteArray>
#include <QString>
#include <QTime>

KAV_APP_BEGIN_EXPORTS
namespace kav {

class CMainFrame;
class CQXChildFrame;
class CStatusBarWnd;
struct PageParam;

/// Once a run, as the first page frame is made: the code tables, the connections, the former names and the user
/// blocks. False when it has run before.
bool InitOnFirstFrame(CQXChildFrame& frame);
/// A run of the program begins: its first page frame runs InitOnFirstFrame.
void ArmFirstFrameInit();

/// The 48-byte question for the quote server's time: a request head of type 0x0902 for the Shanghai and Shenzhen
/// connection, with one empty stock, then zeros.
QByteArray BuildServerTimeRequest(quint32 owner);
/// Asks the quote server for its time, which the answer dispatch keeps (AnswerDispatcher::ServerTime).
void RequestServerTime(CQXChildFrame& frame);

/// A stock dragged onto a page that shows another market goes to the chart page, which comes to the front. False
/// when the request is left to the page: another kind, a block text, an index, or a stock of the page's own market.
bool OpenStockInMatchingPage(CQXChildFrame& frame, DragKind kind, const DragDataInfo& info);
/// The page of a report's stock: the style's intraday page when asked for and the grid's frame is known, else the
/// chart page, opened with requests held. The page's window, or null when none opened or it holds no page view.
QWidget* OpenStockPage(CMainFrame& main, const GridStockPageOpening& opening);

/// The terminal's own id on this machine, at most 10 characters, which the research-report links send as "client_id".
/// It is made once from a new GUID and kept in a file of the program folder; the id is cut to `bufferSize` - 1
/// characters, as the file may hold more.
QString GetClientId(int bufferSize = 11);
/// The same id read through the system's code page, as the research-report address sends and signs it.
QString GetClientIdBstr();
/// The name of that file: the machine's number less 1234500001, in hexadecimal, and ".dat".
QString ClientIdFileName(quint32 machineNumber);

/// The kind of the report-analysis page that a calculation command of the child frame shows: 137 for 29864-29868,
/// 134 for 29870, 144 for 29872 and 29896, 135 for 29897, 136 for 29923-29926, -1 for any other command.
int GetBlockCommandIndex(int command);
/// Whether the clock has not yet reached the opening minute of Shanghai's market table (4352); false without one.
bool IsBeforeMarketStart(QTime now = QTime::currentTime());

/// Hands the value to the status bar's data indicator, when there is a status bar, and keeps it as the last value:
/// 0 before a request goes out, the part of an answer that has come, -1 when a connection fails or closes.
void SetStatusDataIndicator(float value);
float GetStatusDataIndicator();
/// The status bar that shows the values; the main frame names its own once its bars stand.
void SetDataIndicatorBar(CStatusBarWnd* bar);

} // namespace kav
KAV_APP_END_EXPORTS
