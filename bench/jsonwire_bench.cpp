// Typed JSON of the 300-row project package both ways: the object-tree path values took before
// (a QJsonValue tree written and read by QJsonDocument) beside the wire codec, in one run.

#include "automation/jsonwire.h"
#include "benchpackage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

using automation::Dictionary;
using automation::Variant;
using automation::Vector;

namespace {

// The object-tree path for the kinds the package holds, as it was: every value a QJsonObject,
// Dictionary entries in key order; on reading, members looked up by name and checked for their
// kind, the value kinds tried in turn.
QJsonObject treeOf(const Variant &value)
{
    if (const auto dictionary = value.objectAs<Dictionary>()) {
        QJsonArray entries;
        for (const QString &key : dictionary->keys())
            entries.append(QJsonObject{{QStringLiteral("key"), key},
                                       {QStringLiteral("value"), treeOf(dictionary->value(key))}});
        return {{QStringLiteral("class"), QStringLiteral("Dictionary")},
                {QStringLiteral("entries"), entries},
                {QStringLiteral("type"), QStringLiteral("Object")}};
    }
    if (const auto vector = value.objectAs<Vector>()) {
        QJsonArray items;
        for (const Variant &item : vector->items())
            items.append(treeOf(item));
        return {{QStringLiteral("class"), QStringLiteral("Vector")},
                {QStringLiteral("items"), items},
                {QStringLiteral("type"), QStringLiteral("Object")}};
    }
    if (value.isString())
        return {{QStringLiteral("type"), QStringLiteral("String")},
                {QStringLiteral("value"), value.string()}};
    return {{QStringLiteral("type"), QStringLiteral("Long")}, {QStringLiteral("value"), value.longValue()}};
}

// A member of the kind asked for, as the object-tree reader looked members up.
QJsonValue member(const QJsonObject &json, const QString &name, QJsonValue::Type type)
{
    const QJsonValue value = json.value(name);
    return value.type() == type ? value : QJsonValue();
}

Variant fromTree(const QJsonValue &json)
{
    const QJsonObject object = json.toObject();
    if (object.value(QStringLiteral("type")) == QJsonValue(QStringLiteral("Object"))) {
        const QString className = member(object, QStringLiteral("class"), QJsonValue::String).toString();
        if (className == u"Dictionary") {
            const auto dictionary = Dictionary::create();
            for (const QJsonValue &item :
                 member(object, QStringLiteral("entries"), QJsonValue::Array).toArray()) {
                const QJsonObject entry = item.toObject();
                const QString key = member(entry, QStringLiteral("key"), QJsonValue::String).toString();
                if (dictionary->contains(key))
                    return {};
                dictionary->setValue(key, fromTree(entry.value(QStringLiteral("value"))));
            }
            return dictionary;
        }
        const auto vector = Vector::create();
        QList<Variant> items;
        const QJsonArray array = member(object, QStringLiteral("items"), QJsonValue::Array).toArray();
        items.reserve(array.size());
        for (const QJsonValue &item : array)
            items.append(fromTree(item));
        for (const Variant &item : items)
            vector->add(item);
        return vector;
    }
    const QString type = member(object, QStringLiteral("type"), QJsonValue::String).toString();
    const QJsonValue content = object.value(QStringLiteral("value"));
    // The kinds in the order the reader tried them.
    for (const char16_t *kind : {u"Empty", u"Null", u"Nothing", u"Boolean", u"Integer"}) {
        if (type == kind)
            return {};
    }
    if (type == u"Long")
        return qint32(content.toDouble());
    for (const char16_t *kind : {u"Single", u"Double", u"Date"}) {
        if (type == kind)
            return {};
    }
    return content.toString();
}

const Variant package = Variant(projectPackage(QStringLiteral("bench"), 7));

void encodeObjectTree(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument(treeOf(package)).toJson(QJsonDocument::Compact));
}
BENCHMARK(encodeObjectTree)->Unit(benchmark::kMicrosecond);

void encodeWire(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(automation::typedJson(package));
}
BENCHMARK(encodeWire)->Unit(benchmark::kMicrosecond);

void decodeObjectTree(benchmark::State &state)
{
    const QByteArray text = automation::typedJson(package);
    for (auto _ : state)
        benchmark::DoNotOptimize(fromTree(QJsonDocument::fromJson(text).object()));
    state.SetBytesProcessed(qint64(state.iterations()) * text.size());
}
BENCHMARK(decodeObjectTree)->Unit(benchmark::kMicrosecond);

void decodeWire(benchmark::State &state)
{
    const QByteArray text = automation::typedJson(package);
    for (auto _ : state)
        benchmark::DoNotOptimize(automation::typedFromJson(text));
    state.SetBytesProcessed(qint64(state.iterations()) * text.size());
}
BENCHMARK(decodeWire)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
