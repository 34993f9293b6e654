#pragma once

#include "automation/object.h"

#include <QMutex>

namespace suite {

// The suite's shared property store: named values per process id, published by the host
// after the login ("PropsString", the login property string; "RBLogin", the login object) and
// read by every component of the process. Names compare without regard to letter case.
class SharedPropertyStore
{
public:
    static SharedPropertyStore &instance();

    void publish(qint64 processId, const QString &name, const automation::Variant &value);
    // Publishes for the calling process.
    void publish(const QString &name, const automation::Variant &value);
    // The value, or Empty when nothing was published under the name for that process.
    automation::Variant property(qint64 processId, const QString &name) const;
    // Forgets everything published for the process (the host logs out).
    void clear(qint64 processId);

    static qint64 currentProcessId();

private:
    SharedPropertyStore() = default;

    mutable QMutex m_mutex;
    QHash<qint64, QHash<QString, automation::Variant>> m_properties;
};

// The login of this process in the store for as long as the guard lives: publishes
// "PropsString" and "RBLogin", and forgets the process's properties when it ends.
class PublishedLogin
{
public:
    PublishedLogin(const QString &propsString, const automation::Variant &loginObject);
    ~PublishedLogin();
    PublishedLogin(const PublishedLogin &) = delete;
    PublishedLogin &operator=(const PublishedLogin &) = delete;
};

// "PropsMgr.ShareProps": GetProperty(process id, name) reads the store; Empty when absent.
class ShareProps : public automation::Dispatchable<ShareProps>
{
public:
    static constexpr auto progId = u"PropsMgr.ShareProps";
    static const automation::MemberTable<ShareProps> &members();

    QString typeName() const override { return QStringLiteral("ShareProps"); }
};

} // namespace suite
