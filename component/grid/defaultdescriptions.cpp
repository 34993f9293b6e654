/*
 * The code in a default cell becomes a filter on the base data of the row's source, and the name
 * found goes into the description column. SetDefaultDescColValue does this for one row; the two
 * refresh methods call it for all field rows or for a single changed cell. Results are kept in
 * m_descriptions by recordset and filter, so the filter text must carry everything that tells two
 * lookups apart.
 */
#include "automation/automationerror.h"
#include "automation/conversions.h"
#include "contract/projectserver.h"
#include "gateway/CSubmessage.h"
#include "grid/basedatasources.h"
#include "grid/gridcells.h"
#include "platform/MMTS.h"
#include "platform/proclogscope.h"
#include "window/frmPDMProject.h"

// The default-value descriptions: the name behind a base-data code.
namespace R2OZAVurevuv {

using namespace automation;
namespace row = projectserver::row;
namespace basedata = projectserver::basedata;

namespace {

// The name of the first record the filter selects; "" when none does.
QString nameOfFirstMatch(Recordset &rsData, const QString &sFilter)
{
    // The filter stays set on return, so later users of this recordset must set their own.
    rsData.setFilter(QString());
    rsData.setFilter(sFilter);
    return rsData.recordCount() > 0 ? CStr(rsData.value(basedata::FName)) : QString();
}

} // namespace

// Reads the code from lCol but writes to DescriptionColumn, and moves the grid's current cell on
// the way. Exceptions end here, so one bad row does not stop a refresh of all rows.
void frmPDMProject::SetDefaultDescColValue(qint32 lCol, qint32 lRow, const Dictionary &dctRow)
{
    try {
        const ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.frmPDMProject.SetDefaultDescColValue"));
        vsMap->setCol(lCol);
        vsMap->setRow(lRow);
        const QString sValue = vsMap->text();
        const QString sCodeFilter = QStringLiteral("FNumber = '%1'").arg(quotedFilterText(sValue));
        const BaseDataSource source = baseDataSourceOf(rowText(dctRow, row::FSrcTableName));
        switch (source) {
        case BaseDataSource::Submessage: {
            const std::optional<qint32> lTypeID = submessageTypeOf(dctRow.value(row::FSearch, QString()));
            // The category joins the filter because a code need not be unique across categories:
            // code 02 with type 210 gives "FNumber = '02' and FTypeID = 210". The arg call applies
            // to the second literal only, so a "%1" within the code stays as it is. A search value
            // that is no integer blanks the description without a lookup.
            const QString sName =
                lTypeID ? DefaultDescription(m_objSubmessage->GetSubmessageData(0),
                                             sCodeFilter + QStringLiteral(" and FTypeID = %1").arg(*lTypeID))
                        : QString();
            vsMap->setCellText(DescriptionColumn, lRow, sName);
            break;
        }
        case BaseDataSource::ItemUnit:
            // These two codes have fixed texts and need no lookup; any other code blanks the
            // description.
            if (sValue == u"01")
                vsMap->setCellText(DescriptionColumn, lRow,
                                   MMTS::LoadLocalString(QStringLiteral("取物料的基本计量单位")));
            else if (sValue == u"02")
                vsMap->setCellText(DescriptionColumn, lRow,
                                   MMTS::LoadLocalString(QStringLiteral("取物料的生产计量单位")));
            else
                vsMap->setCellText(DescriptionColumn, lRow, QString());
            break;
        case BaseDataSource::None:
            // Without a source the cell is not touched, whereas a code that finds no record blanks
            // it.
            break;
        default:
            vsMap->setCellText(DescriptionColumn, lRow,
                               DefaultDescription(lookupBaseData(*m_objSubmessage, source), sCodeFilter));
            break;
        }
    } catch (const std::exception &) {
        // The description is left as it was; the log shows the procedure failed.
    }
}

// The name a code filter selects in base data; the names of a recordset and filter are looked up
// once and kept.
QString frmPDMProject::DefaultDescription(const Variant &vData, const QString &sFilter)
{
    // Raises when the lookup gave no recordset; the catch in SetDefaultDescColValue then keeps the
    // old description.
    const std::shared_ptr<Recordset> rsData = baseDataRecordset(vData);
    return m_descriptions.text(rsData, sFilter, [&] { return nameOfFirstMatch(*rsData, sFilter); });
}

void frmPDMProject::RefreshDefaultDescCol(const std::shared_ptr<Vector> &vctFieldMap)
{
    for (qint32 i = 1; i <= qint32(vctFieldMap->count()); ++i) {
        const auto dctRow = fieldRowAt(*vctFieldMap, i);
        SetDefaultDescColValue(DefaultColumn, i, *dctRow);
    }
}

void frmPDMProject::RefreshDefaultDesc(qint32 lCol, qint32 lRow)
{
    try {
        const std::shared_ptr<Vector> vctFieldMap = ShownFieldMap();
        // Only the default column feeds the descriptions, so a change elsewhere, or one without a
        // field map, ends here.
        if (!vctFieldMap || lCol != DefaultColumn)
            return;
        SetDefaultDescColValue(DefaultColumn, lRow, *fieldRowAt(*vctFieldMap, lRow));
    } catch (const std::exception &) {
    }
}

} // namespace R2OZAVurevuv
