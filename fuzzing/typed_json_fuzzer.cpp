// Typed JSON values as another process sends them (automation/jsonmarshal.h): read from the
// text, and what is read writes back to JSON that reads as the same value.
#include "fuzzinput.h"

#include "automation/automationerror.h"
#include "automation/jsonmarshal.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Comparing bytes works because QJsonObject keeps its keys sorted, so equal objects give equal
// text. A value that is no object would be written as {}.
QByteArray compact(const QJsonValue &json)
{
    return QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QJsonDocument document = QJsonDocument::fromJson(fuzzing::bytesOf(data, size));
    // Text that does not parse leaves a null document, whose object() is empty, so fromJson is
    // then given {} instead of the run ending here.
    const QJsonValue json = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    automation::Variant value;
    try {
        value = automation::fromJson(json);
    } catch (const automation::AutomationError &) {
        return 0;
    }
    QByteArray written;
    try {
        written = compact(automation::toJson(value));
    } catch (const automation::AutomationError &refused) {
        fuzzing::fail("a value that was read cannot be written", refused.description());
    }
    QByteArray again;
    try {
        // The second writing is compared with the first, not with the input, whose blanks and key
        // order may differ from the compact form.
        again = compact(automation::toJson(automation::fromJson(QJsonDocument::fromJson(written).object())));
    } catch (const automation::AutomationError &refused) {
        // fail() does not return, so the comparison below runs only when both writings succeeded.
        fuzzing::fail("a written value cannot be read",
                      QString::fromUtf8(written) + u'\n' + refused.description());
    }
    if (again != written)
        fuzzing::fail("a value changed on its way back",
                      QString::fromUtf8(written) + u'\n' + QString::fromUtf8(again));
    return 0;
}
