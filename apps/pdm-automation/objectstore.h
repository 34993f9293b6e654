#pragma once

#include "automation/object.h"

#include <QHash>

namespace automationhost {

// The objects a client has named. A name holds one object until it is released or reused.
class ObjectStore
{
public:
    void store(const QString &name, automation::ObjectPtr object);
    // The object under the name; raises 5 when nothing is stored there.
    automation::ObjectPtr find(const QString &name) const;
    // Drops the name; raises 5 when nothing is stored there.
    void release(const QString &name);

private:
    QHash<QString, automation::ObjectPtr> m_objects;
};

} // namespace automationhost
