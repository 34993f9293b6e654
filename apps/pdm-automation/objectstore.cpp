/*
 * Keeps a hash from names to objects, where an unknown name raises an error in both lookup and
 * removal.
 */
#include "objectstore.h"

#include "badrequest.h"

namespace automationhost {

namespace {
[[noreturn]] void raiseUnknownName(const QString &name)
{
    raiseBadRequest(QStringLiteral("No object is stored under the name \"%1\"").arg(name));
}
} // namespace

void ObjectStore::store(const QString &name, automation::ObjectPtr object)
{
    // Inserting under a name in use replaces the object: after storing A and then B as "p", find
    // gives B.
    m_objects.insert(name, std::move(object));
}

automation::ObjectPtr ObjectStore::find(const QString &name) const
{
    const auto it = m_objects.constFind(name);
    if (it == m_objects.constEnd())
        raiseUnknownName(name);
    return it.value();
}

void ObjectStore::release(const QString &name)
{
    if (!m_objects.remove(name))
        raiseUnknownName(name);
}

} // namespace automationhost
