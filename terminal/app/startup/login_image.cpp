#include "app/startup/login_image.h"

#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "platform/http.h"

#include <QSaveFile>
#include <QUrlQuery>

namespace kav {
namespace {

constexpr char kSection[] = "Advert";
constexpr char kStatusKey[] = "LoginImageDownloadStatus";
constexpr char kPictureFile[] = "login_top.bmp";
constexpr qint64 kLargestAnswer = 64 * 1024;

void SavePicture(const QByteArray& bytes)
{
    QSaveFile file(GetSettingFile(kPictureFile));
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        file.commit();
}

} // namespace

LoginImageAnswer ParseLoginImageAnswer(QString answer)
{
    answer = answer.trimmed();
    while (answer.startsWith('?'))
        answer.remove(0, 1);
    while (answer.endsWith('?'))
        answer.chop(1);
    const qsizetype bar = answer.lastIndexOf('|');
    if (bar < 0)
        return {.url = answer.trimmed()};
    return {.url = answer.left(bar).trimmed(), .status = answer.mid(bar + 1).trimmed()};
}

QUrl LoginImageRequest()
{
    QUrl page(GetProfileString(kSection, "LoginImagePage").trimmed());
    if (!IsWebUrl(page))
        return {};
    QUrlQuery query(page);
    query.addQueryItem("aid", "8");
    query.addQueryItem("tid", "14");
    if (const QString status = GetProfileString(kSection, kStatusKey); !status.isEmpty())
        query.addQueryItem("status", status);
    page.setQuery(query);
    return page;
}

void DownloadLoginImage(QObject* receiver)
{
    const QUrl request = LoginImageRequest();
    if (request.isEmpty())
        return;
    HttpGet(request, receiver,
            [receiver](const Result<QByteArray>& answer) {
                if (!answer)
                    return;
                const LoginImageAnswer image = ParseLoginImageAnswer(QString::fromUtf8(*answer));
                if (!image.status.isEmpty())
                    WriteProfileString(kSection, kStatusKey, image.status);
                // Only a web address is fetched; the picture always goes to the same file.
                const QUrl picture(image.url);
                if (!IsWebUrl(picture))
                    return;
                HttpGet(picture, receiver, [](const Result<QByteArray>& bytes) {
                    if (bytes && !bytes->isEmpty())
                        SavePicture(*bytes);
                });
            },
            {.maxBytes = kLargestAnswer});
}

} // namespace kav
