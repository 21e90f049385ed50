#pragma once

#include <QString>
#include <cstdint>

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

} // namespace kav
