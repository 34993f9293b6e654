/*
 * Routes the by-value conveniences through the virtual invoke() and throws the errors that
 * dispatch raises.
 */
#include "object.h"

#include "automationerror.h"

namespace automation {

Object::~Object() = default;

Variant Object::call(const QString &member, Arguments args)
{
    // invoke() may change this local list; the caller never sees that.
    return invoke(member, CallKind::Method, args);
}

Variant Object::get(const QString &member, Arguments args)
{
    return invoke(member, CallKind::PropertyGet, args);
}

void Object::put(const QString &member, const Variant &value, Arguments args)
{
    invoke(member, CallKind::PropertyPut, args, value);
}

void Object::putRef(const QString &member, const Variant &value, Arguments args)
{
    // Dispatchable tries only the member's putRef here, without falling back to put.
    invoke(member, CallKind::PropertyPutRef, args, value);
}

// Raised also for a known member lacking the accessor asked for.
void raiseMemberNotFound(const QString &typeName)
{
    throw AutomationError::runtime(error::MemberNotFound, typeName);
}

void raiseWrongArgumentCount(const QString &typeName)
{
    throw AutomationError::runtime(error::WrongArgumentCount, typeName);
}

} // namespace automation
