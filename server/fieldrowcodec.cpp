#include "fieldrowcodec.h"

#include "fieldrowtext.h"
#include "sqlstatement.h"

#include "automation/automationerror.h"
#include "automation/jsonwire.h"

namespace server {

namespace {

// How deep a stored row may nest objects and arrays: as deep as the rows a request can carry.
constexpr int rowDepthLimit = automation::JsonReader::DepthLimit;

} // namespace

QString encodeFieldRow(const std::shared_ptr<automation::Dictionary> &row)
{
    if (std::optional<QString> plain = writePlainRow(*row))
        return *std::move(plain);
    const QByteArray json = automation::typedJson(row);
    // A row nested deeper than a stored row is read is refused here rather than stored unreadable.
    automation::JsonReader(json, rowDepthLimit);
    return QString::fromUtf8(json);
}

std::shared_ptr<automation::Dictionary> decodeFieldRow(const QString &text, const automation::Dictionary *previous)
{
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
