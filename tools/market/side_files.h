#pragma once

#include "tools/market/instruments.h"

namespace kav {

/// The Hong Kong side files of the settings folder: "hkstatic.dat", with the static data of the shares and warrants
/// and the warrants of each share, and "broker.ini", with made-up brokers and their seats.
bool WriteHongKongFiles(const std::vector<Instrument>& instruments);

} // namespace kav
