#pragma once

#include "app/export.h"

#include "comm/web/download_library.h"
#include "foundation/system/system_settings.h"

#include <QString>

#include <functional>
#include <optional>

KAV_APP_BEGIN_EXPORTS
class QWidget;

// The download, chat and trading-window libraries are outside the terminal and may well be missing. Each binder
// loads its library when first asked; without the library, or without one of its entry points, a call does nothing
// and answers 0 or null. Main thread only.
namespace kav {

/// The address of an export by its name, or null.
using ExportLookup = std::function<void*(const char*)>;

/// The binder of the chat library "qxwin.dll". Its texts are GBK.
class CChatDll {
public:
    using QwRegisterDialogFunction = void();
    using QwAutoLogginFunction = void(const char* userId, const char* password, int proxyKind, const char* proxyAddress,
                                      const char* proxyPort, const char* proxyUser, const char* proxyPassword);
    using QwUnRegisterFunction = void();
    using QwChannalRoomFunction = void(int room);

    virtual ~CChatDll();

    /// Whether the library is usable; else the reason is in `Message`.
    bool Load();
    /// Logs in with the saved account of the quote servers, or has the user register when there is none. Whether
    /// that went well; else the reason is in `Message` and the library is let go.
    bool Start();
    /// Signs off and lets the library go.
    void Unload();
    const QString& Message() const { return m_message; }

    /// Binds the entry points of a loaded library; false, with the reason, when it lacks one that is needed.
    bool Bind(const ExportLookup& find);

private:
    void Release();

    bool m_loaded = false;
    QwRegisterDialogFunction* m_registerDialog = nullptr;
    QwAutoLogginFunction* m_autoLogin = nullptr;
    QwUnRegisterFunction* m_unregister = nullptr;
    QwChannalRoomFunction* m_channelRoom = nullptr;
    QString m_message;
};

/// How the chat library names a proxy: 0 none, 1 SOCKS 4, 3 an HTTP tunnel, 2 any other.
int ChatProxyKind(const std::optional<ProxySettings>& proxy);

/// The binder of the trading-window library "qxjy.dll".
class CTradeWindowDll {
public:
    using CreateJyWindowFunction = QWidget*(QWidget* parent, int);

    virtual ~CTradeWindowDll() = default;

    /// Loads the library once and binds its entry point; whether it is loaded.
    bool LoadDll();
    /// Makes the trading window the first time; null when the library cannot.
    QWidget* CreateJyWindow(QWidget* parent);
    /// The window that the library made, if any.
    QWidget* Window() const { return m_window; }

    void Bind(const ExportLookup& find);

private:
    bool m_loaded = false;
    CreateJyWindowFunction* m_createWindow = nullptr;
    QWidget* m_window = nullptr;
};

} // namespace kav
KAV_APP_END_EXPORTS
