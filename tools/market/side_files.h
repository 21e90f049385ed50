#pragma once

#include "tools/market/export.h"

#include "tools/market/instruments.h"

KAV_MARKET_BEGIN_EXPORTS
namespace kav {

/// The Hong Kong side files of the settings folder: "hkstatic.dat", with the static data of the shares and warrants
/// and the warrants of each share, and "broker.ini", with made-up brokers and their seats.
bool WriteHongKongFiles(const std::vector<Instrument>& instruments);

/// "infopath.ini", which says where the sample server keeps the information of Shanghai and Shenzhen stocks: the
/// titles of each stock for the intraday and the daily charts, and the codes of the stocks with report information.
bool WriteInfoPathFile();

/// The system blocks as a server hands them out: "sysblock.ini" (each block's first item and count), "sysblock.dat"
/// (12-byte items) and the archive "sysblock" that holds the two. The blocks are those of the block files.
bool WriteSystemBlocks(const QStringList& blocks);

} // namespace kav
KAV_MARKET_END_EXPORTS
