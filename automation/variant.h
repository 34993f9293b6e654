#pragma once

#include <QDateTime>
#include <QString>

#include <memory>
#include <variant>

namespace automation {

class Object;
using ObjectPtr = std::shared_ptr<Object>;

// A value as late-bound calls pass it. Objects are held by shared reference: copying a
// Variant that holds an object copies the reference, never the object. Nothing is an
// Object variant without an object.
class Variant
{
public:
    enum class Type
    {
        Empty,
        Null,
        Boolean,
        Integer,
        Long,
        Single,
        Double,
        Date,
        String,
        Object
    };

    Variant() = default;
    Variant(bool value) : m_value(value) {}
    Variant(qint16 value) : m_value(value) {}
    Variant(qint32 value) : m_value(value) {}
    Variant(float value) : m_value(value) {}
    Variant(double value) : m_value(value) {}
    Variant(const QDateTime &value) : m_value(value) {}
    Variant(const QString &value) : m_value(value) {}
    Variant(QString &&value) : m_value(std::move(value)) {}
    Variant(const char16_t *value) : m_value(QString::fromUtf16(value)) {}
    Variant(const char *value) : m_value(QString::fromUtf8(value)) {}
    Variant(ObjectPtr value) : m_value(std::move(value)) {}
    template <class T>
    requires std::is_base_of_v<Object, T> Variant(std::shared_ptr<T> value)
        : m_value(ObjectPtr(std::move(value)))
    {}

    static Variant null();
    static Variant nothing();

    Type type() const { return static_cast<Type>(m_value.index()); }
    bool isEmpty() const { return type() == Type::Empty; }
    bool isNull() const { return type() == Type::Null; }
    bool isObject() const { return type() == Type::Object; }
    bool isNothing() const { return isObject() && !std::get<ObjectPtr>(m_value); }
    bool isString() const { return type() == Type::String; }
    bool isNumeric() const;

    // The Basic name of the kind ("Long", "String", "Nothing"), or the class name of an object.
    QString typeName() const;

    // Direct access to the stored value; the kind must match (no conversion).
    bool boolean() const { return std::get<bool>(m_value); }
    qint16 integer() const { return std::get<qint16>(m_value); }
    qint32 longValue() const { return std::get<qint32>(m_value); }
    float single() const { return std::get<float>(m_value); }
    double doubleValue() const { return std::get<double>(m_value); }
    const QDateTime &date() const { return std::get<QDateTime>(m_value); }
    const QString &string() const { return std::get<QString>(m_value); }

    // The object held, or nullptr for Nothing; raises 424 "Object required" for other kinds.
    ObjectPtr object() const;
    // The object held when it is of class T, otherwise nullptr (never raises).
    template <class T> std::shared_ptr<T> objectAs() const
    {
        if (!isObject())
            return nullptr;
        return std::dynamic_pointer_cast<T>(std::get<ObjectPtr>(m_value));
    }

    // True when both hold the very same object (both Nothing counts as the same).
    bool sameObject(const Variant &other) const;

    // Strict equality: same kind and same value (objects by identity).
    bool operator==(const Variant &other) const;

    // A readable form for messages and test output, e.g. Long(5) or String("a").
    QString debugString() const;

private:
    struct NullTag
    {
        bool operator==(const NullTag &) const = default;
    };
    explicit Variant(NullTag tag) : m_value(tag) {}

    std::variant<std::monostate, NullTag, bool, qint16, qint32, float, double, QDateTime, QString, ObjectPtr>
        m_value;
};

using Arguments = QList<Variant>;

} // namespace automation
