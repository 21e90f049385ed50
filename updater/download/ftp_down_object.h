#pragma once

#include "updater/export.h"

#include "updater/download/down_object.h"

KAV_UPDATER_BEGIN_EXPORTS
namespace kav {

class CFtpDownObject : public CDownObjectBase {
public:
    using CDownObjectBase::CDownObjectBase;

    std::optional<RemoteFileInfo> QueryFileInfo() override;
    bool Download(qint64 start, qint64 length, const DataSink& sink) override;

private:
    /// The connection, then the greeting and the log-in.
    bool Connect(CTimeoutSocket& control) override;
    bool OpenPassive(CTimeoutSocket& control, CTimeoutSocket& data);
};

/// The code of a reply line: the run of digits at its start, 0 without one.
int FtpReplyCode(const QByteArray& line);

/// The size and the time in a line of a Unix-style long listing.
std::optional<RemoteFileInfo> ParseListLine(const QByteArray& line);

} // namespace kav
KAV_UPDATER_END_EXPORTS
