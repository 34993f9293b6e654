/*
 * Converts between the package a client passes or receives and the structures ProjectStore works
 * with. On the way in, the dictionary's entries are checked one after another, and the first bad
 * one raises an error naming its key or row, so a ReceivedPackage comes back complete or not at
 * all. On the way out, fresh dictionaries and vectors are filled from stored values without
 * further checks.
 */
#include "projectpackage.h"

#include "arguments.h"
#include "automation/vector.h"
#include "contract/projectserver.h"

namespace server {

namespace package = projectserver::package;
using automation::Dictionary;
using automation::Variant;

namespace {

const QString &source()
{
    return projectserver::ProjectProgId;
}

// The database's text columns cannot hold a lone surrogate, PostgreSQL's none a U+0000, and SQLite
// takes a leading U+FEFF for a byte-order mark and drops it: such texts are refused on either
// database rather than stored changed.
QString textEntry(const Dictionary &dictionary, const QString &key)
{
    // An absent key reads as an empty string, which passes the checks below.
    const QString text =
        textArgument(dictionary.value(key, QString()), QStringLiteral("The package's %1").arg(key), source());
    if (text.startsWith(QChar(0xFEFF)))
        raiseWrongArgument(
            source(), QStringLiteral("The package's %1 cannot be stored: it begins with U+FEFF").arg(key));
    // Walks UTF-16 code units, not characters, as surrogates can only be judged by their
    // neighbours.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        // A high unit directly followed by a low one is a valid pair; the bound keeps a high unit
        // at the very end from reading past the text, so it falls through to the refusal.
        if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            // Skips the low half, which would be taken for a lone surrogate if the loop met it by
            // itself.
            ++i;
        } else if (unit.isNull() || unit.isSurrogate()) {
            // The position is 1-based and counts code units: in a text of one surrogate pair
            // followed by U+0000, the zero stands at index 2 and is reported at position 3.
            raiseWrongArgument(
                source(),
                QStringLiteral("The package's %1 cannot be stored: it holds %2 at position %3")
                    .arg(key, unit.isNull() ? QStringLiteral("U+0000") : QStringLiteral("a lone surrogate"))
                    .arg(i + 1));
        }
    }
    return text;
}

// An absent key gives 0, which for FInterID means a new project when the package is saved.
qint32 longEntry(const Dictionary &dictionary, const QString &key)
{
    return longArgument(dictionary.value(key, qint32(0)), QStringLiteral("The package's %1").arg(key),
                        source());
}

// No value and an empty list mean different things to ProjectStore::save: without a value it
// leaves the stored rows alone, with an empty list it replaces them by none.
std::optional<FieldRows> rowsEntry(const Dictionary &dictionary)
{
    const Variant fieldMap = dictionary.value(package::FieldMap, Variant::nothing());
    if (fieldMap.isNothing())
        return std::nullopt;
    const auto vector = fieldMap.objectAs<automation::Vector>();
    if (!vector)
        raiseWrongArgument(
            source(), QStringLiteral("The package's FieldMap must be a Vector of rows or Nothing, not %1")
                          .arg(fieldMap.typeName()));
    FieldRows rows;
    rows.reserve(vector->count());
    for (const Variant &item : vector->items()) {
        auto fieldRow = item.objectAs<Dictionary>();
        // Earlier items were all appended, so the size plus one is this item's 1-based number:
        // with two rows gathered, a bad third item is reported as row 3.
        if (!fieldRow)
            raiseWrongArgument(source(),
                               QStringLiteral("Row %1 of the package's FieldMap must be a Dictionary, not %2")
                                   .arg(rows.size() + 1)
                                   .arg(item.typeName()));
        rows.append(std::move(fieldRow));
    }
    return rows;
}

} // namespace

ReceivedPackage readProjectPackage(const Variant &packageValue)
{
    const auto dictionary = packageValue.objectAs<Dictionary>();
    if (!dictionary)
        raiseWrongArgument(
            source(),
            QStringLiteral("The project package must be a Dictionary, not %1").arg(packageValue.typeName()));
    ReceivedPackage received;
    received.record.name = textEntry(*dictionary, package::ProjectName);
    received.record.description = textEntry(*dictionary, package::Description);
    received.record.id = longEntry(*dictionary, package::FInterID);
    received.record.type = longEntry(*dictionary, package::ProjectType);
    received.record.templatePath = textEntry(*dictionary, package::TemplatePath);
    received.record.source = textEntry(*dictionary, package::Source);
    received.rows = rowsEntry(*dictionary);
    return received;
}

Variant makeFieldMapPackage(const FieldRows &rows)
{
    auto vector = automation::Vector::create();
    for (const auto &fieldRow : rows)
        vector->add(fieldRow);
    return vector;
}

Variant makeProjectPackage(const StoredProject &project)
{
    auto dictionary = Dictionary::create();
    dictionary->setValue(package::ProjectName, project.record.name);
    dictionary->setValue(package::Description, project.record.description);
    dictionary->setValue(package::FInterID, project.record.id);
    dictionary->setValue(package::ProjectType, project.record.type);
    dictionary->setValue(package::TemplatePath, project.record.templatePath);
    dictionary->setValue(package::Source, project.record.source);
    dictionary->setValue(package::FieldMap, makeFieldMapPackage(project.rows));
    return dictionary;
}

} // namespace server
