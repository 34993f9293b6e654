// Base data CSV files as an administrator imports them: the first byte picks the kind of base
// data, the rest is the file. What is accepted has a number on every entry, once per class.
#include "fuzzinput.h"

#include "automation/automationerror.h"
#include "server/basedatacsv.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QStringList kinds = server::BaseDataStore::kindNames();
    const auto kind = server::BaseDataStore::kindNamed(kinds.at(data[0] % kinds.size()));
    QList<server::BaseDataEntry> entries;
    try {
        entries =
            server::parseBaseDataCsv(fuzzing::bytesOf(data + 1, size - 1), *kind, QStringLiteral("fuzz.csv"));
    } catch (const automation::AutomationError &) {
        return 0;
    }
    QSet<QString> seen;
    for (const server::BaseDataEntry &entry : entries) {
        const QString key = QString::number(entry.classId) + u'\n' + entry.number;
        if (entry.number.isEmpty() || entry.number != entry.number.trimmed() || seen.contains(key))
            fuzzing::fail("an accepted entry has no number, blanks around it or a repeated one", key);
        seen.insert(key);
    }
    return 0;
}
