#pragma once

#include "updater/export.h"

#include "updater/download/down_object.h"

#include <QHash>

KAV_UPDATER_BEGIN_EXPORTS
namespace kav {

class CHttpDownObject : public CDownObjectBase {
public:
    using CDownObjectBase::CDownObjectBase;

    std::optional<RemoteFileInfo> QueryFileInfo() override;
    bool Download(qint64 start, qint64 length, const DataSink& sink) override;

private:
    struct Response {
        int code = 0;
        QHash<QByteArray, QByteArray> headers = {}; ///< by their names in lower case

        bool IsSuccess() const { return code / 100 == 2; }
    };

    QByteArray BuildRequest(const QUrl& url, qint64 start, qint64 length, bool retry) const;
    Response SendAndReadHeader(CTimeoutSocket& socket, const QUrl& url, const QByteArray& request);
    /// Leaves the socket at the start of the body.
    Response RequestWithRedirects(CTimeoutSocket& socket, qint64 start, qint64 length);
};

} // namespace kav
KAV_UPDATER_END_EXPORTS
