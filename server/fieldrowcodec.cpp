#include "fieldrowcodec.h"

#include "plainrowreader.h"
#include "sqlstatement.h"

#include "automation/automationerror.h"
#include "automation/jsonwire.h"

#include <algorithm>

namespace server {

namespace {

// How deep a stored row may nest objects and arrays: as deep as the rows a request can carry.
constexpr int rowDepthLimit = automation::JsonReader::DepthLimit;

// True when no value of the row is a Date or an object (Nothing counts as none).
bool holdsPlainValues(const automation::Dictionary &row)
{
    return std::ranges::none_of(row.items(), [](const automation::Variant &value) {
        return value.type() == automation::Variant::Type::Date || (value.isObject() && !value.isNothing());
    });
}

// About how long the row's text is: the layout's own characters per entry, and the texts'
// characters as they are when none needs an escape.
qsizetype expectedLength(const automation::Dictionary &row)
{
    qsizetype expected = 64 + 48 * row.count();
    for (qsizetype entry = 0; entry < row.count(); ++entry) {
        const automation::Variant &value = row.items().at(entry);
        expected += row.keys().at(entry).size() + (value.isString() ? value.string().size() : 0);
    }
    return expected;
}

} // namespace

QString encodeFieldRow(const std::shared_ptr<automation::Dictionary> &row)
{
    // Rows of plain values have always been stored in the field-row form, the others in the
    // wire form; either stays as it was written, so that a save of an unchanged row finds it
    // equal to the stored text.
    if (holdsPlainValues(*row)) {
        automation::JsonTextWriter writer(automation::JsonForm::FieldRow);
        writer.reserve(expectedLength(*row));
        automation::writeTyped(writer, row);
        return writer.take();
    }
    const QByteArray json = automation::typedJson(row);
    // A row nested deeper than a stored row is read is refused here rather than stored unreadable.
    automation::JsonReader(json, rowDepthLimit);
    return QString::fromUtf8(json);
}

std::shared_ptr<automation::Dictionary> decodeFieldRow(const QString &text,
                                                       const automation::Dictionary *previous)
{
    // Kept beside the codec: LoadProject of 300 rows 2343 -> 1776 us; goes once loads splice stored texts.
    if (auto plain = readPlainRow(text, previous))
        return plain;
    // Read by the wire format's own reader, which keeps a U+FEFF that begins a key or a text
    // (QJsonDocument drops it).
    std::shared_ptr<automation::Dictionary> row;
    try {
        row = automation::typedFromJson(text.toUtf8(), rowDepthLimit).objectAs<automation::Dictionary>();
    } catch (const automation::AutomationError &) {
        row = nullptr;
    }
    if (!row)
        raiseStorageError(QStringLiteral("A stored field-map row is damaged and cannot be read"));
    return row;
}

} // namespace server
