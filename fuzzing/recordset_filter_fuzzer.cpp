// Filter criteria as a caller sets them on a recordset: parsed, bound to the fields and
// selected once through the index and once by a scan, which must give the same view.
#include "fuzzinput.h"
#include "samplerecordset.h"

#include "automation/automationerror.h"

#include <QStringList>

namespace {

struct Outcome
{
    std::vector<qint32> view;
    qint32 error = 0;
};

Outcome filtered(const QString &criteria, bool indexed)
{
    const auto recordset = fuzzing::sampleRecordset();
    recordset->setIndexingEnabled(indexed);
    Outcome outcome;
    try {
        recordset->setFilter(criteria);
        outcome.view = fuzzing::viewOf(*recordset);
    } catch (const automation::AutomationError &refused) {
        outcome.error = refused.number();
    }
    return outcome;
}

QString keysText(const std::vector<qint32> &keys)
{
    QStringList texts;
    for (const qint32 key : keys)
        texts.append(QString::number(key));
    return texts.join(u',');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString criteria = fuzzing::textOf(data, size);
    const Outcome indexed = filtered(criteria, true);
    const Outcome scanned = filtered(criteria, false);
    if (indexed.error != scanned.error || indexed.view != scanned.view)
        fuzzing::fail("the index and the scan select differently",
                      QStringLiteral("indexed: error %1, records %2; scanned: error %3, records %4")
                          .arg(indexed.error)
                          .arg(keysText(indexed.view))
                          .arg(scanned.error)
                          .arg(keysText(scanned.view)));
    return 0;
}
