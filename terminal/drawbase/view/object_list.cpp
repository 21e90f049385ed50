/*
 * Keeps weak pointers to drawing objects in order; both ways of adding purge the dead entries
 * first and then insert only an object not yet listed, so adding one again leaves it at its old
 * place.
 */
#include "drawbase/view/object_list.h"

namespace kav {

void ObjectList::AddFirst(CQXBase& object)
{
    // A QPointer whose object has died reads null, so removing null purges the dead entries.
    Remove(nullptr);
    if (!Contains(&object))
        m_objects.emplace(m_objects.begin(), &object);
}

void ObjectList::AddLast(CQXBase& object)
{
    Remove(nullptr);
    if (!Contains(&object))
        m_objects.emplace_back(&object);
}

void ObjectList::Remove(const CQXBase* object)
{
    std::erase_if(m_objects, [object](const QPointer<CQXBase>& entry) { return entry.data() == object; });
}

bool ObjectList::Contains(const CQXBase* object) const
{
    return object && std::any_of(m_objects.begin(), m_objects.end(),
                                 [object](const QPointer<CQXBase>& entry) { return entry.data() == object; });
}

std::vector<CQXBase*> ObjectList::Objects() const
{
    std::vector<CQXBase*> living;
    for (const QPointer<CQXBase>& object : m_objects) {
        if (object)
            living.push_back(object);
    }
    return living;
}

} // namespace kav
