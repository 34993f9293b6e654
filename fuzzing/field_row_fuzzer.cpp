// Field-map rows as the database holds them: the fast reader of plain rows must read a text as
// the typed-JSON marshalling reads it, and a row read must store and read back as it was, with
// and without the previous row to share strings with.
#include "fuzzinput.h"

#include "automation/automationerror.h"
#include "automation/jsonmarshal.h"
#include "server/fieldrowcodec.h"
#include "server/fieldrowtext.h"

#include <QJsonDocument>

namespace {

QByteArray typed(const std::shared_ptr<automation::Dictionary> &row)
{
    return QJsonDocument(automation::toJson(row).toObject()).toJson(QJsonDocument::Compact);
}

// The row as the marshalling reads the text, or nullptr.
std::shared_ptr<automation::Dictionary> marshalled(const QString &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return nullptr;
    try {
        return automation::fromJson(document.object()).objectAs<automation::Dictionary>();
    } catch (const automation::AutomationError &) {
        return nullptr;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = fuzzing::textOf(data, size);
    if (const auto plain = server::readPlainRow(text, nullptr)) {
        // A zero written as a negative number reaches the marshalling as 0, since Qt's JSON keeps
        // no sign on zero; the plain reader keeps it. Either writer writes that zero as "-0", so
        // the two are compared with every zero unsigned.
        const auto withoutZeroSign = [](QByteArray json) { return json.replace(R"("value":"-0")", R"("value":0)"); };
        const auto other = marshalled(text);
        if (other && withoutZeroSign(typed(other)) != withoutZeroSign(typed(plain)))
            fuzzing::fail("the plain reader and the marshalling read the row differently",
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
