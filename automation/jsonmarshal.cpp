#include "jsonmarshal.h"

#include "automationerror.h"
#include "dictionary.h"
#include "recordset.h"
#include "vector.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <limits>

namespace automation {

namespace {

[[noreturn]] void raise(const QString &description)
{
    throw AutomationError(error::InvalidProcedureCall, description, QStringLiteral("JSON"));
}

// A JSON value as compact text, for error descriptions.
QString jsonText(const QJsonValue &value)
{
    if (value.isUndefined())
        return QStringLiteral("nothing");
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

QJsonValue floatingToJson(double number, const QString &kind)
{
    if (!std::isfinite(number))
        raise(QStringLiteral("A %1 that is not finite (%2) cannot travel").arg(kind).arg(number));
    if (number == 0 && std::signbit(number))
        return QStringLiteral("-0");
    return number;
}

double floatingFromJson(const QJsonValue &value, const QString &kind)
{
    if (value.isDouble())
        return value.toDouble();
    if (value == QJsonValue(QStringLiteral("-0")))
        return -0.0;
    raise(QStringLiteral("%1 value %2 is not a number").arg(kind, jsonText(value)));
}

qint64 wholeNumber(const QJsonValue &value, const QString &what, qint64 minimum, qint64 maximum)
{
    const double number = value.toDouble(std::numeric_limits<double>::quiet_NaN());
    if (!value.isDouble() || number != std::trunc(number) || number < double(minimum) ||
        number > double(maximum))
        raise(QStringLiteral("%1 %2 is not a whole number from %3 to %4")
                  .arg(what, jsonText(value))
                  .arg(minimum)
                  .arg(maximum));
    return qint64(number);
}

template <class T> T wholeNumber(const QJsonValue &value, const QString &what)
{
    return T(wholeNumber(value, what, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

QString dateToText(const QDateTime &date)
{
    if (!date.isValid())
        raise(QStringLiteral("A Date without a valid value cannot travel"));
    return date.date().toString(QStringLiteral("yyyy-MM-dd")) + u'T' +
           date.time().toString(QStringLiteral("HH:mm:ss.zzz"));
}

QDateTime dateFromJson(const QJsonValue &value)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:T(\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d{3}))?)?$"));
    const QRegularExpressionMatch match = pattern.match(value.toString());
    const auto part = [&match](int index) { return match.captured(index).toInt(); };
    const QDate date(part(1), part(2), part(3));
    const QTime time(part(4), part(5), part(6), part(7));
    if (!value.isString() || !match.hasMatch() || !date.isValid() || !time.isValid())
        raise(QStringLiteral("Date value %1 is not a date as yyyy-MM-ddTHH:mm:ss.zzz").arg(jsonText(value)));
    return QDateTime(date, time, Qt::UTC);
}

QJsonObject typed(const QString &type)
{
    return QJsonObject{{QStringLiteral("type"), type}};
}

QJsonObject typed(const QString &type, const QJsonValue &value)
{
    return QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("value"), value}};
}

QJsonObject objectOf(const QJsonValue &json, const QString &what)
{
    if (!json.isObject())
        raise(QStringLiteral("%1 %2 is not a JSON object").arg(what, jsonText(json)));
    return json.toObject();
}

QJsonValue member(const QJsonObject &json, const QString &name, QJsonValue::Type type, const QString &what)
{
    const QJsonValue value = json.value(name);
    if (value.type() != type)
        raise(QStringLiteral("%1 has no valid \"%2\": %3").arg(what, name, jsonText(value)));
    return value;
}

QJsonArray arrayMember(const QJsonObject &json, const QString &name, const QString &what)
{
    return member(json, name, QJsonValue::Array, what).toArray();
}

QString stringMember(const QJsonObject &json, const QString &name, const QString &what)
{
    return member(json, name, QJsonValue::String, what).toString();
}

// Writes values, objects by value; remembers the objects being written to refuse cycles.
class Writer
{
public:
    QJsonObject write(const Variant &value)
    {
        if (!value.isObject() || value.isNothing())
            return scalarToJson(value);
        const ObjectPtr object = value.object();
        if (m_path.contains(object.get()))
            raise(QStringLiteral("A %1 that holds itself cannot travel").arg(object->typeName()));
        m_path.insert(object.get());
        QJsonObject json = writeObject(*object);
        m_path.remove(object.get());
        json.insert(QStringLiteral("type"), QStringLiteral("Object"));
        json.insert(QStringLiteral("class"), object->typeName());
        return json;
    }

private:
    QJsonObject writeObject(const Object &object)
    {
        if (const auto *dictionary = dynamic_cast<const Dictionary *>(&object))
            return writeDictionary(*dictionary);
        if (const auto *vector = dynamic_cast<const Vector *>(&object))
            return QJsonObject{{QStringLiteral("items"), writeAll(vector->items())}};
        if (const auto *recordset = dynamic_cast<const Recordset *>(&object))
            return writeRecordset(*recordset);
        raise(QStringLiteral("Objects of class %1 cannot travel by value").arg(object.typeName()));
    }

    QJsonObject writeDictionary(const Dictionary &dictionary)
    {
        QJsonArray entries;
        for (const QString &key : dictionary.keys())
            entries.append(QJsonObject{{QStringLiteral("key"), key},
                                       {QStringLiteral("value"), write(dictionary.value(key))}});
        return QJsonObject{{QStringLiteral("entries"), entries}};
    }

    QJsonObject writeRecordset(const Recordset &recordset)
    {
        QJsonArray fields;
        for (const Recordset::Field &field : recordset.fields())
            fields.append(QJsonObject{{QStringLiteral("name"), field.name},
                                      {QStringLiteral("type"), field.type},
                                      {QStringLiteral("size"), field.definedSize}});
        QJsonArray records;
        for (const QList<Variant> &record : recordset.records())
            records.append(writeAll(record));
        return QJsonObject{{QStringLiteral("fields"), fields},
                           {QStringLiteral("records"), records},
                           {QStringLiteral("open"), recordset.isOpen()},
                           {QStringLiteral("filter"), recordset.filter()},
                           {QStringLiteral("sort"), recordset.sort()}};
    }

    QJsonArray writeAll(const QList<Variant> &values)
    {
        QJsonArray array;
        for (const Variant &value : values)
            array.append(write(value));
        return array;
    }

    QSet<const Object *> m_path;
};

QList<Variant> readAll(const QJsonArray &array)
{
    QList<Variant> values;
    values.reserve(array.size());
    for (const QJsonValue &item : array)
        values.append(fromJson(item));
    return values;
}

Variant readDictionary(const QJsonObject &json)
{
    const auto dictionary = Dictionary::create();
    for (const QJsonValue &item :
         arrayMember(json, QStringLiteral("entries"), QStringLiteral("Dictionary"))) {
        const QJsonObject entry = objectOf(item, QStringLiteral("Dictionary entry"));
        const QString key = stringMember(entry, QStringLiteral("key"), QStringLiteral("Dictionary entry"));
        if (dictionary->contains(key))
            raise(QStringLiteral("Dictionary key \"%1\" is there twice").arg(key));
        dictionary->setValue(key, fromJson(entry.value(QStringLiteral("value"))));
    }
    return dictionary;
}

Variant readVector(const QJsonObject &json)
{
    const auto vector = Vector::create();
    for (const Variant &item : readAll(arrayMember(json, QStringLiteral("items"), QStringLiteral("Vector"))))
        vector->add(item);
    return vector;
}

Variant readRecordset(const QJsonObject &json)
{
    const QString what = QStringLiteral("Recordset");
    const auto recordset = Recordset::create();
    for (const QJsonValue &item : arrayMember(json, QStringLiteral("fields"), what)) {
        const QString field = QStringLiteral("Recordset field");
        const QJsonObject entry = objectOf(item, field);
        recordset->appendField(
            stringMember(entry, QStringLiteral("name"), field),
            wholeNumber<qint32>(entry.value(QStringLiteral("type")), QStringLiteral("Recordset field type")),
            wholeNumber<qint32>(entry.value(QStringLiteral("size")), QStringLiteral("Recordset field size")));
    }
    const QJsonArray records = arrayMember(json, QStringLiteral("records"), what);
    const QString filter = stringMember(json, QStringLiteral("filter"), what);
    const QString sort = stringMember(json, QStringLiteral("sort"), what);
    if (!member(json, QStringLiteral("open"), QJsonValue::Bool, what).toBool()) {
        if (!records.isEmpty() || !filter.isEmpty() || !sort.isEmpty())
            raise(QStringLiteral("A closed Recordset has no records, filter or sort"));
        return recordset;
    }
    recordset->open();
    for (const QJsonValue &record : records) {
        if (!record.isArray() || record.toArray().size() != recordset->fields().size())
            raise(QStringLiteral("Recordset record %1 does not have one value per field")
                      .arg(jsonText(record)));
        recordset->appendRecord(readAll(record.toArray()));
    }
    // The filter goes last: setting it, even to nothing, moves to the first record of the view.
    recordset->setSort(sort);
    recordset->setFilter(filter);
    return recordset;
}

Variant readObject(const QJsonObject &json)
{
    const QString className = stringMember(json, QStringLiteral("class"), QStringLiteral("Object value"));
    if (className == u"Dictionary")
        return readDictionary(json);
    if (className == u"Vector")
        return readVector(json);
    if (className == u"Recordset")
        return readRecordset(json);
    raise(QStringLiteral("Objects of class %1 cannot travel by value").arg(className));
}

} // namespace

QJsonValue toJson(const Variant &value)
{
    return Writer().write(value);
}

Variant fromJson(const QJsonValue &json)
{
    const QJsonObject object = objectOf(json, QStringLiteral("Typed value"));
    if (object.value(QStringLiteral("type")) == QJsonValue(QStringLiteral("Object")))
        return readObject(object);
    return scalarFromJson(object);
}

QJsonObject scalarToJson(const Variant &value)
{
    switch (value.type()) {
    case Variant::Type::Empty:
    case Variant::Type::Null:
        return typed(value.typeName());
    case Variant::Type::Boolean:
        return typed(value.typeName(), value.boolean());
    case Variant::Type::Integer:
        return typed(value.typeName(), value.integer());
    case Variant::Type::Long:
        return typed(value.typeName(), value.longValue());
    case Variant::Type::Single:
        return typed(value.typeName(), floatingToJson(double(value.single()), value.typeName()));
    case Variant::Type::Double:
        return typed(value.typeName(), floatingToJson(value.doubleValue(), value.typeName()));
    case Variant::Type::Date:
        return typed(value.typeName(), dateToText(value.date()));
    case Variant::Type::String:
        return typed(value.typeName(), value.string());
    case Variant::Type::Object:
        if (!value.isNothing())
            raise(QStringLiteral("An object of class %1 is not a plain value").arg(value.typeName()));
        return typed(value.typeName());
    }
    raise(QStringLiteral("Unknown variant kind"));
}

Variant scalarFromJson(const QJsonObject &json)
{
    const QString type = stringMember(json, QStringLiteral("type"), QStringLiteral("Typed value"));
    const QJsonValue value = json.value(QStringLiteral("value"));
    if (type == u"Empty")
        return {};
    if (type == u"Null")
        return Variant::null();
    if (type == u"Nothing")
        return Variant::nothing();
    if (type == u"Boolean") {
        if (!value.isBool())
            raise(QStringLiteral("Boolean value %1 is not true or false").arg(jsonText(value)));
        return value.toBool();
    }
    if (type == u"Integer")
        return wholeNumber<qint16>(value, QStringLiteral("Integer value"));
    if (type == u"Long")
        return wholeNumber<qint32>(value, QStringLiteral("Long value"));
    if (type == u"Single") {
        const double number = floatingFromJson(value, type);
        if (std::fabs(number) > double(std::numeric_limits<float>::max()))
            raise(QStringLiteral("Single value %1 is out of range").arg(jsonText(value)));
        return float(number);
    }
    if (type == u"Double")
        return floatingFromJson(value, type);
    if (type == u"Date")
        return dateFromJson(value);
    if (type == u"String") {
        if (!value.isString())
            raise(QStringLiteral("String value %1 is not text").arg(jsonText(value)));
        return value.toString();
    }
    if (type == u"Object")
        raise(QStringLiteral("An object is not a plain value"));
    raise(QStringLiteral("Unknown value type \"%1\"").arg(type));
}

} // namespace automation
