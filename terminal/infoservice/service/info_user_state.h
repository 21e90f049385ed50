#pragma once

#include "infoservice/export.h"

#include <QString>

// The account that the information service reports for the user.
KAV_INFOSERVICE_BEGIN_EXPORTS
namespace kav {

struct InfoUserState {
    int departNo = 0;
    QString gradeNo{};
    QString gradeName{};
    QString userNo{};
    QString userName{};
    int assetApplication = -1;      ///< 1 allowed, -1 not yet known, else not allowed
    int membershipApplication = -1; ///< the same
    QString highestGrade{};         ///< the grade's name, CR LF, its number
    QString researchBase{};         ///< the research server's base address; none is built in
    int researchStockLimit = 0;
    int researchReportLimit = 0;
};

/// The process-wide record; main thread only.
InfoUserState& GetInfoUserState();

/// The user name of the quote connection's current server entry; empty when there is none.
QString GetConnectionUserName();

} // namespace kav
KAV_INFOSERVICE_END_EXPORTS
