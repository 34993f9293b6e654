#pragma once

#include "automation/object.h"
#include "automation/registry.h"

#include <functional>

// A late-bound object for tests: every call is recorded, and each member answers from a table
// (a fixed value, a function of the arguments, or an error). Members without an answer raise
// 438, as a real object would.
class ScriptedObject : public automation::Object
{
public:
    using Handler = std::function<automation::Variant(automation::Arguments &)>;

    struct Call
    {
        QString member;
        automation::CallKind kind;
        automation::Arguments args;
        automation::Variant value;
    };

    // What all instances made by one FakeObject share: the answers and the call log.
    struct Script
    {
        QString typeName;
        QHash<QString, Handler> answers;
        QList<Call> calls;
        int instances = 0;
    };

    explicit ScriptedObject(std::shared_ptr<Script> script) : m_script(std::move(script)) {}

    QString typeName() const override { return m_script->typeName; }
    automation::Variant invoke(const QString &member, automation::CallKind kind, automation::Arguments &args,
                               const automation::Variant &value = {}) override;

private:
    std::shared_ptr<Script> m_script;
};

// Puts scripted objects in place of a ProgID for the lifetime of the fake: every CreateObject
// of that ProgID makes a new instance that shares the fake's answers and call log.
class FakeObject
{
public:
    explicit FakeObject(const QString &progId, const QString &typeName = QStringLiteral("Fake"));

    // Answers a member (name compared without regard to case) for get and call alike.
    void answer(const QString &member, const automation::Variant &fixed);
    void answer(const QString &member, ScriptedObject::Handler handler);
    void fail(const QString &member, qint32 number,
              const QString &description = QStringLiteral("scripted failure"));
    // Makes CreateObject of the ProgID fail with 429 from now on.
    void refuseCreation();

    const QList<ScriptedObject::Call> &calls() const { return m_script->calls; }
    QStringList calledMembers() const;
    int instancesCreated() const { return m_script->instances; }
    void clearCalls() { m_script->calls.clear(); }

private:
    std::shared_ptr<ScriptedObject::Script> m_script;
    std::shared_ptr<bool> m_refusing = std::make_shared<bool>(false);
    automation::ScopedFactory m_factory;
};
