/*
 * Keeps named values per process id in one store for the whole process, guarded by a mutex.
 * PublishedLogin fills it for the current process and empties it again when destroyed, while
 * ShareProps lets automation callers read it by process id and name.
 */
#include "sharedproperties.h"

#include "automation/conversions.h"

#include <QCoreApplication>

namespace suite {

using namespace automation;

SharedPropertyStore &SharedPropertyStore::instance()
{
    static SharedPropertyStore store;
    return store;
}

void SharedPropertyStore::publish(qint64 processId, const QString &name, const Variant &value)
{
    QMutexLocker locker(&m_mutex);
    // The name is case-folded here and in property(), so "RBLogin" and "rblogin" share one entry.
    // Publishing again replaces the value.
    m_properties[processId].insert(name.toCaseFolded(), value);
}

void SharedPropertyStore::publish(const QString &name, const Variant &value)
{
    // Takes no lock itself: the overload it calls locks the mutex, which is not recursive.
    publish(currentProcessId(), name, value);
}

Variant SharedPropertyStore::property(qint64 processId, const QString &name) const
{
    QMutexLocker locker(&m_mutex);
    // QHash::value() gives a default for a missing key without inserting it, so an unknown process
    // or name yields a default Variant.
    return m_properties.value(processId).value(name.toCaseFolded());
}

void SharedPropertyStore::clear(qint64 processId)
{
    QMutexLocker locker(&m_mutex);
    m_properties.remove(processId);
}

qint64 SharedPropertyStore::currentProcessId()
{
    return QCoreApplication::applicationPid();
}

PublishedLogin::PublishedLogin(const QString &propsString, const Variant &loginObject)
{
    SharedPropertyStore &store = SharedPropertyStore::instance();
    store.publish(QStringLiteral("PropsString"), propsString);
    store.publish(QStringLiteral("RBLogin"), loginObject);
}

PublishedLogin::~PublishedLogin()
{
    // Removes everything stored for this process, including values that were published outside
    // this guard.
    SharedPropertyStore::instance().clear(SharedPropertyStore::currentProcessId());
}

const MemberTable<ShareProps> &ShareProps::members()
{
    static const MemberTable<ShareProps> table = [] {
        MemberTable<ShareProps> t;
        t.method(QStringLiteral("GetProperty"), 2, 2, [](ShareProps &, Arguments &args) {
            return SharedPropertyStore::instance().property(CLng(args.at(0)), CStr(args.at(1)));
        });
        return t;
    }();
    return table;
}

} // namespace suite
