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
        QByteArray statusLine = {};
        int code = 0;
        QHash<QByteArray, QByteArray> headers = {}; ///< by their names in lower case
    };

    QByteArray BuildRequest(qint64 start, qint64 length);
    /// Nothing when the header did not arrive whole.
    std::optional<Response> SendAndReadHeader(CTimeoutSocket& socket, const QByteArray& request);
    /// Leaves the socket at the start of the body of a success.
    std::optional<Response> RequestWithRedirects(CTimeoutSocket& socket, qint64 start, qint64 length);
    /// A success, or a redirect that has been followed in the object's address. False for anything else.
    bool ParseResponse(const Response& response, bool& redirect);

    /// The address up to its last "/", once it is first needed, and after a redirect.
    QString m_referer;
    /// Set after an answer that could not be used; the next request says that it is a retry.
    bool m_retry = false;
};

/// The time of an HTTP date such as "Wed, 17 Oct 2012 08:02:04 GMT"; invalid when it is not one.
QDateTime ParseHttpDate(const QByteArray& value);

/// The address that a relative redirect gives: each "../" drops the text before it and one more segment of the
/// address, and the address loses its file name.
QString ResolveRelativeLocation(const QString& address, QString location);

} // namespace kav
KAV_UPDATER_END_EXPORTS
