/*
 * Creates the special values Null and Nothing, compares values, and describes them as text. What a
 * method may read from m_value depends on the type it holds, so the type is checked before each
 * std::get, which throws on a mismatch.
 */
#include "variant.h"

#include "automationerror.h"
#include "object.h"

namespace automation {

Variant Variant::null()
{
    return Variant(NullTag{});
}

// Nothing is an object value holding a null pointer, distinct from both Empty and Null.
Variant Variant::nothing()
{
    return Variant(ObjectPtr());
}

// Dates and strings do not count, even where a conversion to a number might succeed.
bool Variant::isNumeric() const
{
    switch (type()) {
    case Type::Boolean:
    case Type::Integer:
    case Type::Long:
    case Type::Single:
    case Type::Double:
        return true;
    default:
        return false;
    }
}

QString Variant::typeName() const
{
    switch (type()) {
    case Type::Empty:
        return QStringLiteral("Empty");
    case Type::Null:
        return QStringLiteral("Null");
    case Type::Boolean:
        return QStringLiteral("Boolean");
    case Type::Integer:
        return QStringLiteral("Integer");
    case Type::Long:
        return QStringLiteral("Long");
    case Type::Single:
        return QStringLiteral("Single");
    case Type::Double:
        return QStringLiteral("Double");
    case Type::Date:
        return QStringLiteral("Date");
    case Type::String:
        return QStringLiteral("String");
    case Type::Object:
        if (const ObjectPtr &held = std::get<ObjectPtr>(m_value))
            return held->typeName();
        return QStringLiteral("Nothing");
    }
    return {};
}

// Only non-objects raise. Nothing passes and yields a null pointer, which the caller must be ready
// for.
ObjectPtr Variant::object() const
{
    if (!isObject())
        throw AutomationError::runtime(error::ObjectRequired);
    return std::get<ObjectPtr>(m_value);
}

// Compares identity, not content; two Nothing values count as the same object.
bool Variant::sameObject(const Variant &other) const
{
    return isObject() && other.isObject() &&
           std::get<ObjectPtr>(m_value) == std::get<ObjectPtr>(other.m_value);
}

// No conversion takes place: values of different types are unequal, so an Integer 1 differs from a
// Long 1.
bool Variant::operator==(const Variant &other) const
{
    return m_value == other.m_value;
}

QString Variant::debugString() const
{
    switch (type()) {
    case Type::Empty:
    case Type::Null:
        return typeName();
    case Type::Boolean:
        return QStringLiteral("Boolean(%1)")
            .arg(boolean() ? QStringLiteral("True") : QStringLiteral("False"));
    case Type::Integer:
        return QStringLiteral("Integer(%1)").arg(integer());
    case Type::Long:
        return QStringLiteral("Long(%1)").arg(longValue());
    // 9 digits for Single and 17 for Double are enough to tell any two values apart, at the price
    // of output such as 0.10000000000000001 for 0.1.
    case Type::Single:
        return QStringLiteral("Single(%1)").arg(double(single()), 0, 'g', 9);
    case Type::Double:
        return QStringLiteral("Double(%1)").arg(doubleValue(), 0, 'g', 17);
    case Type::Date:
        return QStringLiteral("Date(%1)").arg(date().toString(Qt::ISODateWithMs));
    case Type::String:
        return QStringLiteral("String(\"%1\")").arg(string());
    case Type::Object:
        return isNothing() ? typeName() : QStringLiteral("Object(%1)").arg(typeName());
    }
    return {};
}

} // namespace automation
