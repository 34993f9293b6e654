/*
 * Collects the code tables an import check compares against. CheckBaseData fetches one recordset
 * for each kind the fields use, and codeTableOf reduces it to codes and names. Trouble stays
 * within its kind: an exception or a null table leaves that kind unset while the remaining ones
 * are still read.
 */
#include "grid/checkbasedata.h"

#include "automation/conversions.h"
#include "automation/recordset.h"
#include "contract/projectserver.h"
#include "gateway/CSubmessage.h"
#include "grid/basedatasources.h"

#include <optional>

namespace R2OZAVurevuv {

using namespace automation;
namespace basedata = projectserver::basedata;

namespace {

// The codes and names of the recordset's records, all of them whatever its filter, of one
// assistant-data category when `lTypeID` is given.
std::shared_ptr<importcheck::CodeTable> codeTableOf(const Recordset &rsData, std::optional<qint32> lTypeID)
{
    const qsizetype number = rsData.fieldIndex(basedata::FNumber);
    const qsizetype name = rsData.fieldIndex(basedata::FName);
    const qsizetype typeId = lTypeID ? rsData.fieldIndex(basedata::FTypeID) : -1;
    // A negative index means a missing column, and the table is then given up as a whole. FTypeID
    // is demanded only when a category was asked for.
    if (number < 0 || name < 0 || (lTypeID && typeId < 0))
        return nullptr;
    auto codes = std::make_shared<importcheck::CodeTable>();
    for (const QList<Variant> &record : rsData.records()) {
        // The records are read past any filter, so the category is selected by hand: with 210
        // wanted, a record of 211 is skipped.
        if (lTypeID && CLng(record.at(typeId)) != *lTypeID)
            continue;
        const QString sNumber = CStr(record.at(number));
        // An empty optional never equals 210, so "ZH" is dropped in that category alone and kept
        // as a code everywhere else.
        if (lTypeID == 210 && sNumber == u"ZH")
            continue;
        codes->add(sNumber, CStr(record.at(name)));
    }
    codes->finish();
    return codes;
}

std::shared_ptr<importcheck::CodeTable> codeTableOf(const Variant &vData, std::optional<qint32> lTypeID = {})
{
    const auto rsData = vData.objectAs<Recordset>();
    return rsData ? codeTableOf(*rsData, lTypeID) : nullptr;
}

} // namespace

std::shared_ptr<importcheck::BaseData>
CheckBaseData(CSubmessage &objSubmessage, const QList<importcheck::CheckField> &fields, qint32 lProjectType)
{
    auto baseData = std::make_shared<importcheck::BaseData>();
    for (const importcheck::CodeKind &kind : importcheck::codeKindsOf(fields)) {
        try {
            // The assistant data comes from the same call for every category, and kind.typeId
            // picks the records; the other kinds have lookups of their own and need no category.
            const auto codes = kind.source == BaseDataSource::Submessage
                                   ? codeTableOf(objSubmessage.GetSubmessageData(0), kind.typeId)
                                   : codeTableOf(lookupBaseData(objSubmessage, kind.source));
            if (codes)
                baseData->setCodes(kind, codes);
        } catch (const std::exception &) {
            // A kind that cannot be read goes unchecked; the check tells the user so.
        }
    }
    if (lProjectType == 1) {
        try {
            // Unlike setCodes above, setItems is also called with a null table when the answer
            // cannot be turned into one.
            baseData->setItems(codeTableOf(objSubmessage.GetICItemData()));
        } catch (const std::exception &) {
            // As above: the children then go unchecked.
        }
    }
    return baseData;
}

} // namespace R2OZAVurevuv
