#pragma once

#include "datastore/export.h"

#include "datastore/exchange/day_files.h"

KAV_DATASTORE_BEGIN_EXPORTS
namespace kav {

struct DfxBuildParams {
    int startDate = 0;
    /// From 10000000 on an end date; below that a number of days; 0 for every date that the files hold.
    int dayCountOrEndDate = 0;
    QString outputPath{};
    bool minutes = false;            ///< five-minute bars in place of days
    std::vector<StockCode> stocks{}; ///< none: all that have a file
};

/// Packs the K-line files of Shanghai and Shenzhen into one ".dfx" exchange file. Meant for a worker thread.
class CDfxFileBuilder {
public:
    explicit CDfxFileBuilder(TransferProgress progress = {}, std::stop_token stop = {});

    /// The result text for the user. A file of that name is replaced only by a finished one.
    QString BuildDfxFile(const DfxBuildParams& params) const;

    /// Valid dates up to today, in order; none for a count of 0 or less.
    static std::vector<int> BuildDateList(int startDate, int dayCountOrEndDate);

private:
    TransferProgress m_progress;
    std::stop_token m_stop;
};

} // namespace kav
KAV_DATASTORE_END_EXPORTS
