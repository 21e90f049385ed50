#pragma once

#include "drawbase/export.h"

#include "drawbase/objects/qx_base.h"

#include <QPointer>

#include <algorithm>
#include <vector>

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

/// Objects in order, each at most once. It owns none, and one that dies drops out.
class ObjectList {
public:
    void AddFirst(CQXBase& object);
    void AddLast(CQXBase& object);
    void Remove(const CQXBase* object);
    void Clear() { m_objects.clear(); }

    bool Contains(const CQXBase* object) const;
    std::vector<CQXBase*> Objects() const;
    bool IsEmpty() const { return Objects().empty(); }

    /// Calls `visit` for each object until it answers true. `visit` may change the list and delete objects.
    template <typename Visit>
    bool Offer(Visit visit) const
    {
        const std::vector<QPointer<CQXBase>> snapshot = m_objects;
        return std::any_of(snapshot.begin(), snapshot.end(),
                           [&](const QPointer<CQXBase>& object) { return object && visit(*object); });
    }

    template <typename Visit>
    void ForEach(Visit visit) const
    {
        Offer([&](CQXBase& object) {
            visit(object);
            return false;
        });
    }

private:
    std::vector<QPointer<CQXBase>> m_objects;
};

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
