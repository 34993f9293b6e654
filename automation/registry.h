#pragma once

#include "object.h"

#include <QHash>
#include <QReadWriteLock>

#include <functional>

namespace automation {

// Creates objects by ProgID (compared without regard to letter case), as CreateObject does.
// Every outside object is reached through here, so a test can put a fake in place of any
// ProgID. The registry is safe to use from several threads.
class Registry
{
public:
    using Factory = std::function<ObjectPtr()>;

    struct Entry
    {
        Factory factory;
        QString classId;
    };

    static Registry &instance();

    // Registers (or replaces) the factory of a ProgID; classId is "{...}" text or empty.
    void registerClass(const QString &progId, Factory factory, const QString &classId = {});
    // Registers class T under T::progId, each instance made with std::make_shared<T>().
    template <class T> void registerType(const QString &classId = {})
    {
        registerClass(
            QString::fromUtf16(T::progId), [] { return std::make_shared<T>(); }, classId);
    }
    // Removes a ProgID; returns what was registered under it (an empty Entry when nothing was).
    Entry take(const QString &progId);
    void restore(const QString &progId, Entry entry);

    bool contains(const QString &progId) const;
    QString classId(const QString &progId) const;

    // A new instance; raises 429 when the ProgID is unknown or its factory makes nothing.
    ObjectPtr create(const QString &progId) const;

private:
    Registry() = default;

    mutable QReadWriteLock m_lock;
    QHash<QString, Entry> m_entries;
};

// Creates a new instance of the class registered under progId (raises 429 when there is none).
ObjectPtr CreateObject(const QString &progId);

// Puts a factory in place of a ProgID for the lifetime of the guard and brings back what was
// registered before (or nothing) when it ends.
class ScopedFactory
{
public:
    ScopedFactory(QString progId, Registry::Factory factory);
    ~ScopedFactory();
    ScopedFactory(const ScopedFactory &) = delete;
    ScopedFactory &operator=(const ScopedFactory &) = delete;

private:
    QString m_progId;
    Registry::Entry m_previous;
};

} // namespace automation
