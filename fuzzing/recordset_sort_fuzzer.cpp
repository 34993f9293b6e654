// Sort text as a caller sets it on a recordset, with and without a filter in force: a sort
// accepted orders the same records the view held before.
#include "fuzzinput.h"
#include "samplerecordset.h"

#include "automation/automationerror.h"

#include <algorithm>

namespace {

void checkSort(const QString &sort, const QString &filter)
{
    const auto recordset = fuzzing::sampleRecordset();
    recordset->setFilter(filter);
    std::vector<qint32> before = fuzzing::viewOf(*recordset);
    try {
        recordset->setSort(sort);
    } catch (const automation::AutomationError &) {
        return;
    }
    std::vector<qint32> after = fuzzing::viewOf(*recordset);
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    if (before != after)
        fuzzing::fail("the sort changed which records the view holds", sort);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString sort = fuzzing::textOf(data, size);
    checkSort(sort, QString());
    checkSort(sort, QStringLiteral("FTypeID = 210 OR FActive = 0"));
    return 0;
}
