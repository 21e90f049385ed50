/*
 * Binds the entry points of the download library on demand and passes requests on to it.
 */
#include "comm/web/download_library.h"

#include "platform/module.h"

namespace kav {

// The library stays mapped until the process ends, and its transfers end with the application object.
CDownloadDll::~CDownloadDll() = default;

bool CDownloadDll::LoadDll()
{
    // A failed load leaves m_loaded false, so the next call tries again.
    if (!m_loaded) {
        if (const Result<Module> module = Module::Load("Download.dll"))
            Bind([module = *module](const char* name) { return module.Find<void>(name); });
    }
    return m_loaded;
}

void CDownloadDll::Bind(const ExportLookup& find)
{
    m_start = reinterpret_cast<WekStartFunction*>(find("WekStart"));
    m_end = reinterpret_cast<WekEndFunction*>(find("WekEnd"));
    m_operatorA = reinterpret_cast<OperatorAFunction*>(find("OperatorA"));
    m_setOption = reinterpret_cast<WekSetOptionFunction*>(find("WekSetOption"));
    // Set even if a lookup gave null, which is why OperatorA tests its pointer.
    m_loaded = true;
}

int CDownloadDll::OperatorA(const DownloadRequest* request)
{
    return m_operatorA && request ? m_operatorA(request) : 0;
}

CDownloadDll& GetDownloadDll()
{
    static CDownloadDll binder;
    return binder;
}

} // namespace kav
