/*
 * Calls GetOutData in outside libraries, which are loaded on first use and kept in a map by path.
 * CallOutDll checks its arguments, finds the library, writes the joined parameters into an input
 * record and passes an empty output record beside it. Each record frees the buffer it owns when it
 * goes out of scope.
 */
#include "foundation/system/out_data.h"

#include "platform/gbk.h"
#include "platform/module.h"
#include <QFileInfo>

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
        // A failed allocation leaves the length at 0, so HasData is false and SetText reports it.
        length = buffer ? size : 0;
    }
}

bool OutDataRequest::SetText(const QString& text)
{
    // The zero counts in the length: "ab" gives 3.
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
    // An owned buffer is freed with std::free whatever `allocate` points to, so a replacement must
    // return memory that fits it.
    FreeByKind(buffer);
    buffer = nullptr;
    length = 0;
}

bool OutDataDll::Load(const QString& name)
{
    // A second call keeps the first library even when it gives another name.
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

OutDataDll* GetOrLoadOutDll(OutDllMap& map, const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    // The key is the path as given: "x\a.dll" and "x/a.dll" get separate entries, though both load
    // "a.dll".
    auto entry = map.find(path);
    if (entry == map.end()) {
        // Stored paths may use either separator.
        auto library = std::make_unique<OutDataDll>(QFileInfo(QString(path).replace('\\', '/')).fileName());
        entry = map.emplace(path, std::move(library)).first;
    }
    // A library that did not load keeps its entry, so that it is not tried again for every call.
    return entry->second->IsLoaded() ? entry->second.get() : nullptr;
}

void ReleaseOutDlls(OutDllMap& map)
{
    for (auto& [path, library] : map)
        library->Unload();
    // Destroys the OutDataDll objects, so pointers from GetOrLoadOutDll must not be used
    // afterwards.
    map.clear();
}

OutDllMap& ProgramOutDlls()
{
    static OutDllMap libraries;
    return libraries;
}

int CallOutDll(const QString& path, const QStringList& parameters, const QString& kindText)
{
    bool numbered = false;
    // The whole text must be a number; "12a" ends the call with 0.
    const int command = kindText.toInt(&numbered);
    if (parameters.isEmpty() || !numbered)
        return 0;
    OutDataDll* library = GetOrLoadOutDll(ProgramOutDlls(), path);
    if (!library)
        return 0;
    OutDataRequest input;
    OutDataRequest output;
    if (!input.SetText(parameters.join(' ')))
        return 0;
    // Only the result code is returned; the output record and its data are dropped here.
    return library->GetOutData(input, output, command);
}

} // namespace kav
