#pragma once

#include "platform/export.h"

#include <QtGlobal>

KAV_PLATFORM_BEGIN_EXPORTS
namespace kav {

/// Stands for the sender in the 32-bit owner field of a request, which the server echoes in its answer. Each object
/// has a value that no other has had, so a late answer never reaches a newcomer.
class OwnerToken {
public:
    OwnerToken();
    Q_DISABLE_COPY_MOVE(OwnerToken)

    /// Never 0, nor one of the values that have a meaning of their own in that field.
    quint32 Value() const { return m_value; }

private:
    quint32 m_value;
};

} // namespace kav
KAV_PLATFORM_END_EXPORTS
