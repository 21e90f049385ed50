#pragma once

#include "platform/export.h"

#include <QByteArray>

// The code in which ini files keep records and passwords: two letters for each byte, its low half first. It hides
// nothing from whoever can read the file.

KAV_PLATFORM_BEGIN_EXPORTS
namespace kav {

/// Bytes are taken with their sign, so those from 0x80 give characters below 'A'.
QByteArray EncodeNibbleText(QByteArrayView bytes);
QByteArray DecodeNibbleText(QByteArrayView text);

} // namespace kav
KAV_PLATFORM_END_EXPORTS
