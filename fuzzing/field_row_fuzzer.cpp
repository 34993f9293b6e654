// Field-map rows as the database holds them: the fast reader of plain rows must read a text as
// the typed-JSON reader of the wire format reads it, and a row read must store and read back as
// it was, with and without the previous row to share strings with.
#include "fuzzinput.h"

#include "automation/automationerror.h"
#include "automation/jsonwire.h"
#include "server/fieldrowcodec.h"
#include "server/fieldrowtext.h"

namespace {

QByteArray typed(const std::shared_ptr<automation::Dictionary> &row)
{
    return automation::typedJson(row);
}

// The row as the wire format's reader reads the text, or nullptr.
std::shared_ptr<automation::Dictionary> marshalled(const QString &text)
{
    try {
        return automation::typedFromJson(text.toUtf8()).objectAs<automation::Dictionary>();
    } catch (const automation::AutomationError &) {
        return nullptr;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = fuzzing::textOf(data, size);
    if (const auto plain = server::readPlainRow(text, nullptr)) {
        const auto other = marshalled(text);
        if (other && typed(other) != typed(plain))
            fuzzing::fail("the plain reader and the typed-JSON reader read the row differently",
                          QString::fromUtf8(typed(plain)) + u'\n' + QString::fromUtf8(typed(other)));
    }

    std::shared_ptr<automation::Dictionary> row;
    QString stored;
    try {
        row = server::decodeFieldRow(text);
        stored = server::encodeFieldRow(row);
    } catch (const automation::AutomationError &) {
        return 0;
    }
    const QByteArray expected = typed(row);
    for (const automation::Dictionary *previous : {static_cast<const automation::Dictionary *>(nullptr),
                                                   static_cast<const automation::Dictionary *>(row.get())}) {
        QByteArray back;
        try {
            back = typed(server::decodeFieldRow(stored, previous));
        } catch (const automation::AutomationError &refused) {
            fuzzing::fail("a stored row cannot be read back", stored + u'\n' + refused.description());
        }
        if (back != expected)
            fuzzing::fail("a stored row reads back changed",
                          stored + u'\n' + QString::fromUtf8(expected) + u'\n' + QString::fromUtf8(back));
    }
    return 0;
}
