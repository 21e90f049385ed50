#pragma once

#include "drawbase/export.h"

#include <memory>

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

/// A pointer that turns null when its object dies; QPointer for classes that are mixed into a
/// widget and so cannot be a QObject themselves. `T` offers `Watched<T> Watch()`.
template <typename T>
class Watched {
public:
    Watched() = default;
    Watched(T* object) : Watched(object ? object->Watch() : Watched()) {}
    explicit Watched(std::shared_ptr<T*> cell) : m_cell(std::move(cell)) {}

    T* Get() const { return m_cell ? *m_cell : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    std::shared_ptr<T*> m_cell;
};

/// The member that hands out the Watched pointers of its object and clears them.
template <typename T>
class WatchSource {
public:
    explicit WatchSource(T* object) : m_cell(std::make_shared<T*>(object)) {}
    ~WatchSource() { Clear(); }
    WatchSource(const WatchSource&) = delete;
    WatchSource& operator=(const WatchSource&) = delete;

    Watched<T> Watch() const { return Watched<T>(m_cell); }
    void Clear() { *m_cell = nullptr; }

private:
    std::shared_ptr<T*> m_cell;
};

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
