#pragma once

#include <QString>

namespace kav {

/// Of the last disk that tells one, at most 20 characters; empty when none does.
QString GetDiskSerialNumber();

} // namespace kav
