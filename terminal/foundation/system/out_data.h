#pragma once

#include "foundation/export.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

/// A new zero-filled buffer of `size` bytes for an outside library; null for a size below 1 or a kind other than 0.
void* AllocByKind(std::int32_t size, std::int32_t kind = 0);
void FreeByKind(void* buffer, std::int32_t kind = 0);

/// The record exchanged with a data-output library, which gets buffers for it from `allocate`.
struct [[gnu::packed]] OutDataRequest {
    std::int32_t length = 0;
    char* buffer = nullptr;
    bool ownsBuffer = true;
    void* (*allocate)(std::int32_t size, std::int32_t kind) = AllocByKind;

    explicit OutDataRequest(bool owns = true) : ownsBuffer(owns) {}
    ~OutDataRequest() { FreeBuffer(); }
    Q_DISABLE_COPY_MOVE(OutDataRequest)

    bool HasData() const { return buffer && length > 0; }
    /// A buffer that has this size already is kept as it is.
    void Resize(std::int32_t size);
    /// In GBK, with a terminating zero.
    bool SetText(const QString& text);
    void FreeBuffer();
};

/// An outside library that exports `GetOutData`.
class OutDataDll {
public:
    explicit OutDataDll(const QString& name) { Load(name); }

    /// Keeps a library that is loaded already.
    bool Load(const QString& name);
    void Unload() { m_export = nullptr; }
    bool IsLoaded() const { return m_export != nullptr; }
    /// The library's result; 0 without one.
    int GetOutData(OutDataRequest& input, OutDataRequest& output, int command) const;

private:
    int (*m_export)(OutDataRequest*, OutDataRequest*, int) = nullptr;
};

/// Outside libraries by the path they were asked for under.
using OutDllMap = std::map<QString, std::unique_ptr<OutDataDll>>;
/// The library of that path, loaded by its file name from the program's own library folder and entered on first use;
/// null when it cannot be loaded or lacks GetOutData.
OutDataDll* GetOrLoadOutDll(OutDllMap& map, const QString& path);
/// Unloads every library of the map and empties it.
void ReleaseOutDlls(OutDllMap& map);
/// The libraries that the program's links and external programs have loaded; released when the program ends.
OutDllMap& ProgramOutDlls();
/// Hands the parameters to the GetOutData of the program-wide library of that path, with the number of the kind text
/// as its command: the library's result, or 0 without parameters, without a numbered kind or without the library.
int CallOutDll(const QString& path, const QStringList& parameters, const QString& kindText);

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
