#pragma once

#include "comm/export.h"

#include <QByteArray>

#include <chrono>
#include <functional>
#include <stop_token>
#include <vector>

// Taking a packet apart into the answers it holds, within bounds that a server cannot push the program past.
KAV_COMM_BEGIN_EXPORTS
namespace kav {

/// What one packet held.
struct UnpackedAnswers {
    /// In the order of the packet; they point into the packet or into `buffers`.
    std::vector<QByteArrayView> answers;
    /// The unpacked answers. Moving them keeps their bytes where they are.
    std::vector<QByteArray> buffers;
};

/// Asked before each compressed answer is unpacked, with the bytes that it will make; false stops the unpacking.
using InflateAdmission = std::function<bool(qint64 bytes)>;

/// Splits batches and unpacks compressed answers, to a depth of four, into the answers they hold; what is no answer, or
/// is damaged, is left out. False when the admission stopped it, with what was found before in `out`.
bool UnpackAnswers(QByteArrayView packet, const InflateAdmission& admit, UnpackedAnswers& out);

/// How much one connection may have unpacked on the main thread: a little at a time, so that no answer holds up the
/// windows; the rest goes to a worker.
class InlineInflateAllowance {
public:
    static constexpr qint64 kMostAtOnce = 1 << 20;
    static constexpr qint64 kMostPerSecond = 4 << 20;

    bool Admit(qint64 bytes);

private:
    std::chrono::steady_clock::time_point m_windowStart{};
    qint64 m_used = 0;
};

/// How much one connection may have unpacked on a worker: `kPerSecond`, and as much at once, so that a server that
/// sends small answers which unpack to a great deal only slows itself down. For one thread.
class InflateRate {
public:
    static constexpr qint64 kPerSecond = 128 << 20;

    /// Waits until the bytes fit; false when a stop cut the wait short.
    bool Take(qint64 bytes, std::stop_token stop);

private:
    double m_available = double(kPerSecond);
    std::chrono::steady_clock::time_point m_last = std::chrono::steady_clock::now();
};

} // namespace kav
KAV_COMM_END_EXPORTS
