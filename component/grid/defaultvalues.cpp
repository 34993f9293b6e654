#include "automation/automationerror.h"
#include "automation/conversions.h"
#include "contract/projectserver.h"
#include "gateway/CSubmessage.h"
#include "grid/basedatasources.h"
#include "grid/gridcells.h"
#include "platform/proclogscope.h"
#include "window/frmPDMProject.h"

// The editor each default-value cell gets: a list of base-data codes or a kind by data type.
namespace R2OZAVurevuv {

using namespace automation;
namespace row = projectserver::row;
namespace basedata = projectserver::basedata;

namespace {

// The cell kind of a free field by its data type.
qint32 cellKindOfValueType(const QString &sValueType)
{
    const QString sUpper = sValueType.toUpper();
    if (sUpper == u"DATETIME")
        return CellKind::Date;
    if (sUpper == u"INT" || sUpper == u"SMALLINT" || sUpper == u"BIT")
        return CellKind::Integer;
    if (sUpper.left(7) == u"DECIMAL")
        return CellKind::Decimal;
    return CellKind::Edit;
}

// TAB and FNumber for each record of the recordset's view, in its order.
QString codeList(Recordset &rsData)
{
    QString sList;
    if (rsData.recordCount() == 0)
        return sList;
    const qsizetype lNumber = rsData.fieldIndex(basedata::FNumber);
    for (rsData.moveFirst(); !rsData.eof(); rsData.moveNext()) {
        sList += QLatin1Char('\t');
        sList += CStr(rsData.value(lNumber));
    }
    return sList;
}

} // namespace

void frmPDMProject::RefreshDefaultColValue(const std::shared_ptr<Vector> &vctFieldMap)
{
    ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.frmPDMProject.RefreshDefaultColValue"));
    const auto dctDefaultColumn = m_vctColSetting->item(3).objectAs<Dictionary>();
    try {
        const Variant rsSubmessage = m_objSubmessage->GetSubmessageData(0);
        auto vctRowSettings = Vector::create();
        if (vsMap->maxRows() > 0)
            SetCellEdit(3, 1, 3, vsMap->maxRows());
        vsMap->setCol(3);
        for (qint32 i = 1; i <= qint32(vctFieldMap->count()); ++i) {
            const auto dctRow = fieldRowAt(*vctFieldMap, i);
            auto dctCell = Dictionary::create();
            vsMap->setRow(i);
            if (!rowText(*dctRow, row::FSrcFieldName).isEmpty()) {
                dctCell->setValue(QStringLiteral("ControlType"), CellKind::ComboBox);
                dctCell->setValue(QStringLiteral("ValueList"), DefaultValueList(*dctRow, rsSubmessage));
            } else {
                const qint32 lKind = cellKindOfValueType(rowText(*dctRow, row::FValueType));
                dctCell->setValue(QStringLiteral("ControlType"), lKind);
                if (lKind == CellKind::Date)
                    SetCellType(3, i, 3, i, CellKind::Date);
            }
            vctRowSettings->add(dctCell);
        }
        dctDefaultColumn->setValue(QStringLiteral("ControlType"), vctRowSettings);
        baseDataRecordset(rsSubmessage)->setFilter(QString());
    } catch (const std::exception &) {
        // Never leave the rows of another project's lists in force.
        dctDefaultColumn->setValue(QStringLiteral("ControlType"), CellKind::Edit);
        logScope.fail();
    }
}

// The item list of a row whose default comes from base data; the lists of a recordset and
// filter are built once and shared.
QString frmPDMProject::DefaultValueList(const Dictionary &dctRow, const Variant &rsSubmessage)
{
    const BaseDataSource source = baseDataSourceOf(rowText(dctRow, row::FSrcTableName));
    if (source == BaseDataSource::ItemUnit)
        return QStringLiteral("01\t02");
    if (source == BaseDataSource::None)
        return QString();
    QString sFilter;
    std::shared_ptr<Recordset> rsData;
    if (source == BaseDataSource::Submessage) {
        const std::optional<qint32> lTypeID = submessageTypeOf(dctRow.value(row::FSearch, QString()));
        if (!lTypeID)
            return QString();
        sFilter = QStringLiteral(" FTypeID = %1").arg(*lTypeID);
        if (*lTypeID == 210)
            sFilter += QStringLiteral(" AND FNumber<>'ZH' ");
        rsData = baseDataRecordset(rsSubmessage);
    } else {
        rsData = baseDataRecordset(lookupBaseData(*m_objSubmessage, source));
    }
    return m_valueLists.text(rsData, sFilter, [&] {
        rsData->setFilter(QString());
        if (!sFilter.isEmpty())
            rsData->setFilter(sFilter);
        rsData->setSort(basedata::FNumber);
        return codeList(*rsData);
    });
}

} // namespace R2OZAVurevuv
