/*
 * Turns a Variant into typed JSON, appending to a writer that the caller owns. writeTyped() starts
 * a TypedWriter, which goes down recursively through the contents of Dictionary, Vector and
 * Recordset objects and leaves plain values and Nothing to writeTypedScalar(). Output goes
 * straight to the writer during the descent, so a fault deep inside is raised after the outer
 * parts are already written. typedJson() runs the same path on a writer of its own and returns the
 * bytes.
 */
#include "jsonwire.h"

#include "automationerror.h"
#include "dictionary.h"
#include "recordset.h"
#include "vector.h"

#include <QVarLengthArray>

#include <cmath>

namespace automation {

namespace {

[[noreturn]] void raise(const QString &description)
{
    throw AutomationError(error::InvalidProcedureCall, description, QStringLiteral("JSON"));
}

// JSON numbers have no form for infinity or NaN, so these raise. Negative zero goes out as the
// string "-0" to keep its sign; floatingNumber() in jsonwirereader.cpp accepts exactly that text.
// As -0.0 == 0 holds, the sign bit has to be tested too.
template <class Unit> void writeFloating(BasicJsonWriter<Unit> &writer, double number, QLatin1StringView kind)
{
    if (!std::isfinite(number))
        raise(QStringLiteral("A %1 that is not finite (%2) cannot travel").arg(kind).arg(number));
    if (number == 0 && std::signbit(number))
        writer.string(QLatin1StringView("-0"));
    else
        writer.number(number);
}

// Fills the digits from the last to the first, padding with zeros: 7 at width 3 gives "007". The
// value must not be negative and the width at most 4, the size of the buffer; digits beyond the
// width would be dropped.
void appendDigits(QString &text, int value, int width)
{
    char16_t digits[4];
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = char16_t(u'0' + value % 10);
        value /= 10;
    }
    text.append(QStringView(digits, width));
}

QString dateText(const QDateTime &date)
{
    if (!date.isValid())
        raise(QStringLiteral("A Date without a valid value cannot travel"));
    const QDate day = date.date();
    const QTime time = date.time();
    // The table below pads years to four digits, so a year outside 1 to 9999 is left to Qt's
    // formatting.
    if (day.year() < 1 || day.year() > 9999)
        return day.toString(QStringLiteral("yyyy-MM-dd")) + u'T' +
               time.toString(QStringLiteral("HH:mm:ss.zzz"));
    // Each part, its digits and the character before it.
    const struct
    {
        int value;
        int width;
        char16_t before;
    } parts[] = {{day.year(), 4, 0},     {day.month(), 2, u'-'},   {day.day(), 2, u'-'},
                 {time.hour(), 2, u'T'}, {time.minute(), 2, u':'}, {time.second(), 2, u':'},
                 {time.msec(), 3, u'.'}};
    QString text;
    // 17 digits and 6 separators make 23 characters, as in "2024-03-05T09:07:02.045".
    text.reserve(23);
    for (const auto &part : parts) {
        if (part.before != 0)
            text.append(QChar(part.before));
        appendDigits(text, part.value, part.width);
    }
    return text;
}

// Writes a typed value that has a "value" member: `opening` up to its colon, the value written
// by `value`, and the closing brace.
template <JsonPiece opening, class Unit, class WriteValue>
void writeTypedValue(BasicJsonWriter<Unit> &writer, WriteValue value)
{
    writer.template piece<opening>();
    // The opening is already in the writer here, so a value that raises leaves an unclosed object
    // behind.
    value();
    writer.endObject();
}

// Writes values, objects by value; remembers the objects being written to refuse cycles. The
// members of an object go in the order of their names, as QJsonObject keeps them.
template <class Unit> class TypedWriter
{
public:
    explicit TypedWriter(BasicJsonWriter<Unit> &writer) : m_writer(writer) {}

    void write(const Variant &value)
    {
        if (!value.isObject() || value.isNothing()) {
            writeTypedScalar(m_writer, value);
            return;
        }
        const ObjectPtr object = value.object();
        // Only objects still open around this one count as a cycle. If A holds B and B holds A,
        // the path is A, B when A comes up again, and that raises. A Vector holding one Dictionary
        // twice is fine: the first visit has left the path by then, and the contents are written
        // twice.
        if (m_path.contains(object.get()))
            raise(QStringLiteral("A %1 that holds itself cannot travel").arg(object->typeName()));
        m_path.append(object.get());
        m_writer.beginObject();
        if (const auto *dictionary = dynamic_cast<const Dictionary *>(object.get()))
            writeDictionary(*dictionary);
        else if (const auto *vector = dynamic_cast<const Vector *>(object.get()))
            writeVector(*vector);
        else if (const auto *recordset = dynamic_cast<const Recordset *>(object.get()))
            writeRecordset(*recordset);
        else
            raise(QStringLiteral("Objects of class %1 cannot travel by value").arg(object->typeName()));
        // "type" comes after the contents because the members stay in name order: "class", then
        // "entries", "items" or the Recordset's members, then "type".
        m_writer.template piece<R"("type":"Object")">();
        m_writer.endObject();
        m_path.removeLast();
    }

private:
    void writeDictionary(const Dictionary &dictionary)
    {
        m_writer.template piece<R"("class":"Dictionary","entries":)">();
        m_writer.beginArray();
        const QStringList &keys = dictionary.keys();
        // Keys and items are parallel lists: the item at an index belongs to the key at the same
        // index.
        for (qsizetype entry = 0; entry < keys.size(); ++entry) {
            m_writer.template piece<R"({"key":)">();
            m_writer.string(keys.at(entry));
            m_writer.template piece<R"("value":)">();
            write(dictionary.items().at(entry));
            m_writer.endObject();
        }
        m_writer.endArray();
    }

    void writeVector(const Vector &vector)
    {
        m_writer.template piece<R"("class":"Vector","items":)">();
        writeAll(vector.items());
    }

    // The members written here are the ones readRecordset() requires, in name order both for the
    // Recordset and for each field. A record is a bare array of typed values without field names,
    // so its values are matched to the fields by position.
    void writeRecordset(const Recordset &recordset)
    {
        m_writer.template piece<R"("class":"Recordset","fields":)">();
        m_writer.beginArray();
        for (const Recordset::Field &field : recordset.fields()) {
            m_writer.beginObject();
            m_writer.key(QLatin1StringView("name"));
            m_writer.string(field.name);
            m_writer.key(QLatin1StringView("size"));
            m_writer.integer(field.definedSize);
            m_writer.key(QLatin1StringView("type"));
            m_writer.integer(field.type);
            m_writer.endObject();
        }
        m_writer.endArray();
        m_writer.key(QLatin1StringView("filter"));
        m_writer.string(recordset.filter());
        m_writer.key(QLatin1StringView("open"));
        m_writer.boolean(recordset.isOpen());
        m_writer.key(QLatin1StringView("records"));
        m_writer.beginArray();
        for (const QList<Variant> &record : recordset.records())
            writeAll(record);
        m_writer.endArray();
        m_writer.key(QLatin1StringView("sort"));
        m_writer.string(recordset.sort());
    }

    void writeAll(const QList<Variant> &values)
    {
        m_writer.beginArray();
        for (const Variant &value : values)
            write(value);
        m_writer.endArray();
    }

    BasicJsonWriter<Unit> &m_writer;
    // The objects being written, outermost first.
    QVarLengthArray<const Object *, 8> m_path;
};

} // namespace

template <class Unit> void writeTyped(BasicJsonWriter<Unit> &writer, const Variant &value)
{
    TypedWriter<Unit>(writer).write(value);
}

template <class Unit> void writeTypedScalar(BasicJsonWriter<Unit> &writer, const Variant &value)
{
    switch (value.type()) {
    case Variant::Type::Empty:
        writer.template piece<R"({"type":"Empty"})">();
        return;
    case Variant::Type::Null:
        writer.template piece<R"({"type":"Null"})">();
        return;
    case Variant::Type::Boolean:
        writeTypedValue<R"({"type":"Boolean","value":)">(writer, [&] { writer.boolean(value.boolean()); });
        return;
    case Variant::Type::Integer:
        writeTypedValue<R"({"type":"Integer","value":)">(writer, [&] { writer.integer(value.integer()); });
        return;
    case Variant::Type::Long:
        writeTypedValue<R"({"type":"Long","value":)">(writer, [&] { writer.integer(value.longValue()); });
        return;
    case Variant::Type::Single:
        // Every float is exactly representable as a double, so the widening loses nothing.
        writeTypedValue<R"({"type":"Single","value":)">(
            writer, [&] { writeFloating(writer, double(value.single()), QLatin1StringView("Single")); });
        return;
    case Variant::Type::Double:
        writeTypedValue<R"({"type":"Double","value":)">(
            writer, [&] { writeFloating(writer, value.doubleValue(), QLatin1StringView("Double")); });
        return;
    case Variant::Type::Date: {
        // The text is made before the opening is written, so an invalid date raises with nothing
        // of this value in the output.
        const QString text = dateText(value.date());
        writeTypedValue<R"({"type":"Date","value":)">(writer, [&] { writer.string(text); });
        return;
    }
    case Variant::Type::String:
        writeTypedValue<R"({"type":"String","value":)">(writer, [&] { writer.string(value.string()); });
        return;
    // Nothing is an object Variant without an object, and so the one object case that can be
    // written here; TypedWriter::write() sends it this way for that reason.
    case Variant::Type::Object:
        if (!value.isNothing())
            raise(QStringLiteral("An object of class %1 is not a plain value").arg(value.typeName()));
        writer.template piece<R"({"type":"Nothing"})">();
        return;
    }
    // Each case above returns or raises, so this is reached only by a type that none of them
    // names.
    raise(QStringLiteral("Unknown variant kind"));
}

// The templates are defined in this source file and the header only declares them, so other
// sources link against these instantiations. A writer with another unit type needs its own pair
// here.
template void writeTyped(JsonWriter &, const Variant &);
template void writeTyped(JsonTextWriter &, const Variant &);
template void writeTypedScalar(JsonWriter &, const Variant &);
template void writeTypedScalar(JsonTextWriter &, const Variant &);

// The writer is local, so when writing raises, the partial bytes are dropped with it and the
// caller gets the exception alone.
QByteArray typedJson(const Variant &value)
{
    JsonWriter writer;
    writeTyped(writer, value);
    return writer.take();
}

} // namespace automation
