#pragma once

#include "datastore/export.h"

#include "comm/records/packet_body.h"
#include "comm/request_type.h"

// The families of packets that the store treats alike.
KAV_DATASTORE_BEGIN_EXPORTS
namespace kav {

inline RequestType TypeOfPacket(QByteArrayView packet)
{
    return RequestType(PacketTypeWord(packet));
}

constexpr bool IsKLine(RequestType type)
{
    return (quint16(type) & 0x0F00) == 0x0400;
}

constexpr bool IsInformation(RequestType type)
{
    return (quint16(type) & 0x1F00) == 0x0500;
}

/// The index minute series and their kin.
constexpr bool IsMinuteSeriesFamily(RequestType type)
{
    return (quint16(type) & 0x1F00) == 0x0700;
}

} // namespace kav
KAV_DATASTORE_END_EXPORTS
