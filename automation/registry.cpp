/*
 * Keeps one process-wide map from ProgIDs to factories behind a read-write lock. Names pass
 * through keyOf() on every access, so lookups and changes agree on case. ScopedFactory builds on
 * the same public methods to swap an entry and later put it back.
 */
#include "registry.h"

#include "automationerror.h"

namespace automation {

namespace {
QString keyOf(const QString &progId)
{
    return progId.toCaseFolded();
}
} // namespace

Registry &Registry::instance()
{
    static Registry registry;
    return registry;
}

void Registry::registerClass(const QString &progId, Factory factory, const QString &classId)
{
    QWriteLocker locker(&m_lock);
    m_entries.insert(keyOf(progId), Entry{std::move(factory), classId});
}

Registry::Entry Registry::take(const QString &progId)
{
    QWriteLocker locker(&m_lock);
    return m_entries.take(keyOf(progId));
}

void Registry::restore(const QString &progId, Entry entry)
{
    QWriteLocker locker(&m_lock);
    // An entry without a factory stands for "nothing was registered", so the ProgID is removed
    // rather than stored empty.
    if (entry.factory)
        m_entries.insert(keyOf(progId), std::move(entry));
    else
        m_entries.remove(keyOf(progId));
}

bool Registry::contains(const QString &progId) const
{
    QReadLocker locker(&m_lock);
    return m_entries.contains(keyOf(progId));
}

QString Registry::classId(const QString &progId) const
{
    QReadLocker locker(&m_lock);
    return m_entries.value(keyOf(progId)).classId;
}

ObjectPtr Registry::create(const QString &progId) const
{
    Factory factory;
    {
        QReadLocker locker(&m_lock);
        // Copies the factory, so it stays callable if another thread replaces the entry after the
        // lock is released.
        factory = m_entries.value(keyOf(progId)).factory;
    }
    // The factory runs unlocked: it may create further objects through the registry.
    ObjectPtr created = factory ? factory() : nullptr;
    if (!created)
        throw AutomationError::runtime(error::CannotCreateObject, progId);
    return created;
}

ObjectPtr CreateObject(const QString &progId)
{
    return Registry::instance().create(progId);
}

ScopedFactory::ScopedFactory(QString progId, Registry::Factory factory) : m_progId(std::move(progId))
{
    Registry &registry = Registry::instance();
    // Must be read before take() removes the entry; the substitute then keeps the original class
    // ID.
    const QString classId = registry.classId(m_progId);
    m_previous = registry.take(m_progId);
    registry.registerClass(m_progId, std::move(factory), classId);
}

ScopedFactory::~ScopedFactory()
{
    // Guards on the same ProgID must end in reverse order of creation, or an earlier substitute
    // comes back.
    Registry::instance().restore(m_progId, std::move(m_previous));
}

} // namespace automation
