#pragma once

#include "comm/export.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

KAV_COMM_BEGIN_EXPORTS
class QObject;

// The download library fetches files in the background for the information pages, the attachments and the
// information site list. It is a module of its own and may well be missing; then nothing is fetched.
namespace kav {

/// What a request asks the library to do.
enum class DownloadLibraryOperation : quint32 {
    None = 0,
    FrameList = 2,          ///< a list of texts that the page frame built
    FetchList = 0x10000,    ///< fetch every item from the information web server
    RegisterSite = 0xA0000, ///< sent once when the library is loaded
    FrameCommand = 0x800000,
};

/// One file to fetch: the name that it is kept under, and its address.
struct DownloadFileItem {
    QString name;
    QString url;

    bool operator==(const DownloadFileItem&) const = default;
};

/// How one item went; an empty path with the error text when it failed.
struct DownloadResult {
    QString name;
    QString path;
    QString error;
};

/// What the terminal hands the library. It stays the caller's: the library copies what it keeps.
struct DownloadRequest {
    QString text{};         ///< the address or name of what to fetch
    QString targetFolder{}; ///< where fetched files go
    int listFlag = 0;
    /// Told about every item that has arrived or failed, on the main thread, while it exists.
    QPointer<QObject> noticeWindow{};
    std::function<void(const DownloadResult&)> notice{};
    QString siteName{};
    QString siteGroup{};
    int listFlag2 = 0;
    QString programFolder{};
    QString secondFolder{};
    DownloadLibraryOperation operation = DownloadLibraryOperation::None;
    /// Only with `FetchList`.
    std::vector<DownloadFileItem> items{};
};

/// The binder of "Download.dll". Main thread only.
class CDownloadDll {
public:
    using OperatorAFunction = int(const DownloadRequest*);
    using WekStartFunction = int();
    using WekEndFunction = int();
    using WekSetOptionFunction = int(int option, int value);
    using ExportLookup = std::function<void*(const char*)>;

    virtual ~CDownloadDll();

    /// Loads the library once and binds its entry points; whether it is loaded.
    bool LoadDll();
    /// 0 when the library or the entry point is missing.
    int OperatorA(const DownloadRequest* request);

    void Bind(const ExportLookup& find);

private:
    bool m_loaded = false;
    WekStartFunction* m_start = nullptr;
    WekEndFunction* m_end = nullptr;
    OperatorAFunction* m_operatorA = nullptr;
    WekSetOptionFunction* m_setOption = nullptr;
};

/// Made by its first user.
CDownloadDll& GetDownloadDll();

} // namespace kav
KAV_COMM_END_EXPORTS
