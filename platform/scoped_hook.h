#pragma once

#include "platform/export.h"

#include <QtGlobal>

#include <type_traits>
#include <utility>

// The hooks of the lower folders (a query, a factory, a channel) are set once, where the program joins its folders.
// Each setter gives back the hook that it replaces, so that a test can put in its own for a while:
//
//     const ScopedHook delayed(SetHongKongDelayQuery, [] { return true; });
KAV_PLATFORM_BEGIN_EXPORTS
namespace kav {

/// Sets a process-wide hook while it lives, and then puts back the one before.
template <typename Hook>
class ScopedHook {
public:
    using Setter = Hook (*)(Hook);

    ScopedHook(Setter set, std::type_identity_t<Hook> hook) : m_set(set), m_previous(set(std::move(hook))) {}
    ~ScopedHook() { m_set(std::move(m_previous)); }
    Q_DISABLE_COPY_MOVE(ScopedHook)

private:
    Setter m_set;
    Hook m_previous;
};

template <typename Hook>
ScopedHook(Hook (*)(Hook), std::type_identity_t<Hook>) -> ScopedHook<Hook>;

} // namespace kav
KAV_PLATFORM_END_EXPORTS
