#include "platform/owner_token.h"

#include <atomic>

namespace kav {
namespace {

// The reserved values (0, 0x0502, 0x6A36) all fit into 16 bits.
constexpr quint32 kFirstToken = 0x10000;

std::atomic<quint32> g_nextToken = kFirstToken;

} // namespace

OwnerToken::OwnerToken() : m_value(g_nextToken++) {}

} // namespace kav
