// Field-map rows as the database holds them: the fast reader of plain rows must read a text as
// the typed-JSON reader of the wire format reads it, and either as Qt's JSON parser and the typed
// rules read it whenever both take it (but for what Qt is known to change: a raw U+FEFF at the
// start of a string, which it drops, and a negative zero number, which it reads as 0); and a row
// read stores and reads back as it was, with and without the previous row to share strings
// with, in a text that Qt reads as the same row.
#include "fuzzinput.h"

#include "automation/automationerror.h"
#include "automation/jsonmarshal.h"
#include "automation/jsonwire.h"
#include "server/fieldrowcodec.h"
#include "server/plainrowreader.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <utility>

namespace {

QByteArray typed(const std::shared_ptr<automation::Dictionary> &row)
{
    return automation::typedJson(row);
}

// The row as the wire format's reader reads the text, or nullptr.
std::shared_ptr<automation::Dictionary> readByCodec(const QString &text)
{
    try {
        return automation::typedFromJson(text.toUtf8()).objectAs<automation::Dictionary>();
    } catch (const automation::AutomationError &) {
        return nullptr;
    }
}

// The row as Qt's JSON parser and the typed rules read the text, or nullptr.
std::shared_ptr<automation::Dictionary> readByQt(const QString &text)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return nullptr;
    try {
        return automation::fromJson(document.object()).objectAs<automation::Dictionary>();
    } catch (const automation::AutomationError &) {
        return nullptr;
    }
}

bool qtChangesIt(const QString &text)
{
    return text.contains(QChar(0xFEFF));
}

// The typed text with every zero as the typed writer writes a positive one.
QByteArray signedZerosAsZero(QByteArray typedText)
{
    return typedText.replace(R"("value":"-0")", R"("value":0)");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = fuzzing::textOf(data, size);
    const auto plain = server::readPlainRow(text, nullptr);
    const auto codec = readByCodec(text);
    if (plain && codec && typed(plain) != typed(codec))
        fuzzing::fail("the plain reader and the typed-JSON reader read the row differently",
                      QString::fromUtf8(typed(plain)) + u'\n' + QString::fromUtf8(typed(codec)));
    const auto byQt = (plain || codec) && !qtChangesIt(text) ? readByQt(text) : nullptr;
    for (const auto &[difference, read] :
         {std::pair{"the plain reader and Qt read the row differently", plain},
          std::pair{"the codec and Qt read the row differently", codec}}) {
        if (read && byQt && signedZerosAsZero(typed(byQt)) != signedZerosAsZero(typed(read)))
            fuzzing::fail(difference,
                          QString::fromUtf8(typed(read)) + u'\n' + QString::fromUtf8(typed(byQt)));
    }

    std::shared_ptr<automation::Dictionary> row;
    try {
        row = server::decodeFieldRow(text);
    } catch (const automation::AutomationError &) {
        return 0;
    }

    QString stored;
    try {
        stored = server::encodeFieldRow(row);
    } catch (const automation::AutomationError &) {
        return 0;
    }
    const QByteArray expected = typed(row);
    if (!qtChangesIt(stored)) {
        const auto qt = readByQt(stored);
        if (!qt || typed(qt) != expected)
            fuzzing::fail("Qt reads a stored row otherwise", stored + u'\n' + QString::fromUtf8(expected));
    }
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
