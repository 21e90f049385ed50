/*
 * Reads lists of stock entries out of an answer and passes answers on to the registered windows.
 * The entries carry no length of their own, so one walk over the list serves several layouts, each
 * with its own rule for passing what follows a code. What the finders return are views into the
 * answer's bytes, good only as long as those bytes. Delivery works on a snapshot of the
 * registrations, so the list may change while windows are being called.
 */
#include "comm/answer.h"

#include "foundation/codes/market_info.h"

#include <memory>

namespace kav {
namespace {

/// Takes what follows an entry's code from the reader.
using SkipEntry = void (*)(ByteReader&, const StockCode&);

std::vector<QByteArrayView> FindEntries(const Answer& answer, const StockCode& stock, SkipEntry skip)
{
    std::vector<QByteArrayView> found;
    ByteReader in = answer.Body();
    // A count of zero or less gives no entries, and a reader that has run out ends the walk
    // whatever the count says.
    for (qint32 left = in.I32(); left > 0 && in.Ok(); --left) {
        const qsizetype start = in.Position();
        const StockCode code = StockCode::Read(in);
        skip(in, code);
        // The test comes after the skip, so an entry cut short by the end of the bytes is left
        // out.
        if (in.Ok() && IsSameStockCode(code, stock))
            found.push_back(answer.bytes.sliced(start, in.Position() - start));
    }
    return found;
}

std::optional<QByteArrayView> First(const std::vector<QByteArrayView>& entries)
{
    return entries.empty() ? std::nullopt : std::optional(entries.front());
}

using Registrations = std::vector<std::shared_ptr<AnswerReceiver*>>;

/// Never destroyed, since receivers with static lifetime unregister at exit.
Registrations& AnswerWindows()
{
    static auto* windows = new Registrations;
    return *windows;
}

} // namespace

Answer::Answer(QByteArrayView packet, bool fromLocalStore) : bytes(packet), isLocal(fromLocalStore)
{
    ByteReader in(packet);
    if (packet.size() >= RequestHead::kEchoedSize)
        head = RequestHead::ReadEchoed(in);
}

bool IsCurrentAnswer(const Answer& answer)
{
    // A push passes whatever request id it carries.
    return answer.head.type != RequestType::None &&
           (IsPushFamily(answer.head.type) || answer.head.requestId == NextRequestId(0));
}

bool IsCodeListAnswer(const Answer& answer, RequestType type)
{
    return answer.head.type == type;
}

bool IsType0A06Answer(const Answer& answer)
{
    return answer.head.type == RequestType::TickPush;
}

bool IsMyAnswer(const Answer& answer, std::uint32_t owner)
{
    return answer.head.owner == owner;
}

bool IsAnswerForMyStock(const Answer& answer, const StockCode& stock)
{
    return answer.head.stock.marketType != 0 && IsSameStockCode(answer.head.stock, stock);
}

std::optional<QByteArrayView> FindStockEntryBlocks(const Answer& answer, const StockCode& stock)
{
    constexpr int kBlockSize = 24;
    // A count of 3 passes 72 bytes. The count is widened before the product, so a large one does
    // not overflow 32 bits.
    return First(FindEntries(answer, stock,
                             [](ByteReader& in, const StockCode&) { in.Skip(qsizetype(in.I32()) * kBlockSize); }));
}

std::optional<QByteArrayView> FindStockEntryItems(const Answer& answer, const StockCode& stock)
{
    constexpr int kBytesBeforeCount = 8;
    constexpr int kItemSize = 8;
    return First(FindEntries(answer, stock, [](ByteReader& in, const StockCode&) {
        // The inner skip hands back the reader, now at the count; a count of 2 then passes 16
        // bytes more.
        in.Skip(qsizetype(in.Skip(kBytesBeforeCount).I32()) * kItemSize);
    }));
}

std::vector<QByteArrayView> FindRealTimeEntries(const Answer& answer, const StockCode& stock)
{
    constexpr int kCommonBlockSize = 24;
    return FindEntries(answer, stock, [](ByteReader& in, const StockCode& code) {
        in.Skip(kCommonBlockSize + GetRealTimeRecordSize(code));
    });
}

AnswerReceiver::~AnswerReceiver()
{
    UnregisterAnswerWindow(this);
}

void RegisterAnswerWindow(AnswerReceiver* window)
{
    if (window)
        AnswerWindows().push_back(std::make_shared<AnswerReceiver*>(window));
}

void UnregisterAnswerWindow(AnswerReceiver* window)
{
    // Erasing frees the shared pointer, which is how a delivery under way learns that the window
    // is gone.
    std::erase_if(AnswerWindows(), [window](const auto& entry) { return *entry == window; });
}

void SendToAnswerWindows(const Answer& answer)
{
    // Only weak pointers are kept: a window unregistered by an earlier receiver fails to lock and
    // is passed over, and one registered meanwhile waits for the next answer.
    const std::vector<std::weak_ptr<AnswerReceiver*>> windows(AnswerWindows().rbegin(), AnswerWindows().rend());
    for (const auto& entry : windows) {
        if (const auto window = entry.lock())
            (*window)->OnAnswer(answer);
    }
}

} // namespace kav
