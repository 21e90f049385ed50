#include "comm/dispatch/answer_unpack.h"

#include "comm/containers.h"
#include "comm/request_type.h"
#include "platform/bytes.h"
#include "platform/worker.h"

#include <algorithm>

namespace kav {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDeepestNesting = 4;
constexpr std::uint16_t kFirstAnswerType = 0x0100;
constexpr std::uint16_t kLastAnswerType = 0x8FFF;
constexpr int kUnpackedSizeOffset = 8;

bool Unpack(QByteArrayView packet, const InflateAdmission& admit, UnpackedAnswers& out, int depth)
{
    const quint16 typeWord = ByteReader(packet).U16();
    if (typeWord < kFirstAnswerType || typeWord > kLastAnswerType || depth > kDeepestNesting)
        return true;
    const auto type = RequestType(typeWord);
    if (type == RequestType::Compressed) {
        const qint32 size = ByteReader(packet).At(kUnpackedSizeOffset).I32();
        if (size <= 0 || size > kMaxAnswerSize)
            return true;
        if (!admit(size))
            return false;
        std::optional<QByteArray> unpacked = InflateAnswer(packet);
        if (!unpacked)
            return true;
        out.buffers.push_back(std::move(*unpacked));
        return Unpack(out.buffers.back(), admit, out, depth + 1);
    }
    if (type == RequestType::Batch) {
        for (QByteArrayView part : SplitBatch(packet).value_or(std::vector<QByteArrayView>())) {
            if (!Unpack(part, admit, out, depth + 1))
                return false;
        }
        return true;
    }
    out.answers.push_back(packet);
    return true;
}

} // namespace

bool UnpackAnswers(QByteArrayView packet, const InflateAdmission& admit, UnpackedAnswers& out)
{
    return Unpack(packet, admit, out, 0);
}

bool InlineInflateAllowance::Admit(qint64 bytes)
{
    const Clock::time_point now = Clock::now();
    if (now - m_windowStart >= std::chrono::seconds(1)) {
        m_windowStart = now;
        m_used = 0;
    }
    if (bytes > kMostAtOnce || m_used + bytes > kMostPerSecond)
        return false;
    m_used += bytes;
    return true;
}

bool InflateRate::Take(qint64 bytes, std::stop_token stop)
{
    using namespace std::chrono;
    const auto refill = [this] {
        const Clock::time_point now = Clock::now();
        m_available =
            std::min(double(kPerSecond), m_available + double(kPerSecond) * duration<double>(now - m_last).count());
        m_last = now;
    };
    refill();
    if (m_available < double(bytes)) {
        const auto wait = duration<double>((double(bytes) - m_available) / double(kPerSecond));
        if (!SleepFor(ceil<milliseconds>(wait), std::move(stop)))
            return false;
        refill();
    }
    m_available = std::max(0.0, m_available - double(bytes));
    return true;
}

} // namespace kav
