#include "foundation/system/out_data.h"

#include "platform/gbk.h"
#include "platform/module.h"
#include <algorithm>
#include <cstdlib>

namespace kav {

void* AllocByKind(std::int32_t size, std::int32_t kind)
{
    return kind == 0 && size > 0 ? std::calloc(size, 1) : nullptr;
}

void FreeByKind(void* buffer, std::int32_t kind)
{
    if (kind == 0)
        std::free(buffer);
}

void OutDataRequest::Resize(std::int32_t size)
{
    if (size > 0 && size == length)
        return;
    FreeBuffer();
    if (size > 0) {
        buffer = static_cast<char*>(allocate ? allocate(size, 0) : AllocByKind(size));
        length = buffer ? size : 0;
    }
}

bool OutDataRequest::SetText(const QString& text)
{
    const QByteArray bytes = ToGbk(text) + '\0';
    Resize(static_cast<std::int32_t>(bytes.size()));
    if (HasData())
        std::ranges::copy(bytes, +buffer);
    return HasData();
}

void OutDataRequest::FreeBuffer()
{
    if (!ownsBuffer)
        return;
    FreeByKind(buffer);
    buffer = nullptr;
    length = 0;
}

bool OutDataDll::Load(const QString& name)
{
    if (m_export)
        return true;
    if (const Result<Module> module = Module::Load(name))
        m_export = module->Find<std::remove_pointer_t<decltype(m_export)>>("GetOutData");
    return m_export != nullptr;
}

int OutDataDll::GetOutData(OutDataRequest& input, OutDataRequest& output, int command) const
{
    return m_export ? m_export(&input, &output, command) : 0;
}

} // namespace kav
