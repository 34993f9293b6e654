/*
 * Replaces the objects behind a ProgID with scripted ones that log each call and answer from a
 * table. A FakeObject and the instances its factory makes share one script, so answers set later
 * also reach objects already created.
 */
#include "scriptedobject.h"

#include "automation/automationerror.h"

using namespace automation;

Variant ScriptedObject::invoke(const QString &member, CallKind kind, Arguments &args, const Variant &value)
{
    // Logged before the lookup, so calls that end in an error are recorded too.
    m_script->calls.append(Call{member, kind, args, value});
    // Names are case-folded here and in answer(); both must fold alike or no answer is found.
    const auto handler = m_script->answers.constFind(member.toCaseFolded());
    if (handler == m_script->answers.constEnd())
        throw AutomationError::runtime(error::MemberNotFound, m_script->typeName);
    return (*handler)(args);
}

FakeObject::FakeObject(const QString &progId, const QString &typeName)
    : m_script(std::make_shared<ScriptedObject::Script>()),
      m_factory(progId, [script = m_script, refusing = m_refusing]() -> ObjectPtr {
          // A null result makes CreateObject fail, and the refused attempt is not counted as an
          // instance.
          if (*refusing)
              return nullptr;
          ++script->instances;
          return std::make_shared<ScriptedObject>(script);
      })
{
    m_script->typeName = typeName;
}

void FakeObject::answer(const QString &member, const Variant &fixed)
{
    answer(member, [fixed](Arguments &) { return fixed; });
}

void FakeObject::answer(const QString &member, ScriptedObject::Handler handler)
{
    // A second answer for the same member replaces the first.
    m_script->answers.insert(member.toCaseFolded(), std::move(handler));
}

void FakeObject::fail(const QString &member, qint32 number, const QString &description)
{
    answer(member, [number, description, source = m_script->typeName](Arguments &) -> Variant {
        throw AutomationError(number, description, source);
    });
}

void FakeObject::refuseCreation()
{
    *m_refusing = true;
}

QStringList FakeObject::calledMembers() const
{
    QStringList members;
    for (const auto &call : m_script->calls)
        members.append(call.member);
    return members;
}
