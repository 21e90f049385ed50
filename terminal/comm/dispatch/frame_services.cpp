#include "comm/dispatch/frame_services.h"

#include "comm/connection/comm_data_manager.h"

namespace kav {
namespace {

bool g_hiddenMode = false;

AccountTexts& Texts()
{
    static AccountTexts texts;
    return texts;
}

const CommOptions* OptionsOf(const CCommDataManager& manager, ConnectionKind kind)
{
    const CCommConnection* connection =
        manager.GetConnection(kind == ConnectionKind::NotSet ? ConnectionKind::Quote : kind);
    return connection ? &connection->options : nullptr;
}

} // namespace

void SetHiddenModeFlag(bool on)
{
    g_hiddenMode = on;
}

bool IsManagerMode(QByteArrayView buildMarker)
{
    return g_hiddenMode || buildMarker == QByteArrayView(kHiddenModeWord, sizeof kHiddenModeWord);
}

const AccountTexts& GetAccountTexts()
{
    return Texts();
}

void SetAccountTexts(const QString& text)
{
    // The first two fields; a third, if a server sends one, is no account text.
    const QStringList fields = text.split(',');
    Texts() = AccountTexts{fields.value(0), fields.value(1)};
}

QString GetServerSiteName(const CCommDataManager& manager, ConnectionKind kind)
{
    const CommOptions* options = OptionsOf(manager, kind);
    return options ? options->name : QString();
}

QString GetServerAddress(const CCommDataManager& manager, ConnectionKind kind)
{
    const CommOptions* options = OptionsOf(manager, kind);
    return options ? options->address : QString();
}

qint16 GetConnectionCount(const CCommDataManager& manager)
{
    return qint16(manager.ConnectionCount());
}

} // namespace kav
