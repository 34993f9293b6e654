#include "automation/automationerror.h"
#include "automation/conversions.h"
#include "automation/object.h"
#include "contract/projectserver.h"
#include "grid/gridcells.h"
#include "model/CProject.h"
#include "platform/MMTS.h"
#include "platform/proclogscope.h"
#include "suite/messagebox.h"
#include "templates/templatereader.h"
#include "window/frmPDMProject.h"

// The template workbook: its sheets in the field-source box and the chosen sheet's column
// names as the choices of the PDM data column; the update column's check boxes.
namespace R2OZAVurevuv {

using namespace automation;
namespace row = projectserver::row;

namespace {

constexpr qint32 HeaderFieldSize = 255;

} // namespace

void frmPDMProject::RefreshSourceValue(const QString &sPath)
{
    ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.frmPDMProject.RefreshSourceValue"));
    try {
        logScope.info(QStringLiteral("TemplatePath={%1}").arg(sPath));
        // The list goes first, so that a workbook that cannot be read never shows the sheets of
        // the one before.
        cboSource->clear();
        const QStringList sheets = templates::sheetNames(sPath);
        for (const QString &sSheet : sheets) {
            cboSource->addItem(sSheet);
            if (sSheet == m_objProject->Source())
                cboSource->setText(sSheet);
        }
        if (cboSource->text().isEmpty())
            m_objProject->setSource(QString());
    } catch (const AutomationError &failure) {
        MMTS::MsgBox(MMTS::LoadLocalString(failure.description()), suite::messagebox::Information);
        logScope.fail();
    }
}

std::shared_ptr<Recordset> frmPDMProject::GetExcelFields(const QString &sFileName, const QString &sSheetTable,
                                                         const QString &sResourceType)
{
    Q_UNUSED(sResourceType);
    // An unreadable header goes to the caller untrapped; the log shows the scope unfinished.
    const ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.frmPDMProject.GetExcelFields"),
                                ProcLogScope::LeaveOpenOnError);
    const QStringList names = templates::headerNames(sFileName, sSheetTable);
    auto rsFields = Recordset::create();
    // Field names are told apart without regard to case, as a query on the sheet would; a
    // repeated name adds nothing the first one does not offer.
    for (const QString &sName : names) {
        if (rsFields->fieldIndex(sName) < 0)
            rsFields->appendField(sName, qint32(Recordset::FieldType::VarWChar), HeaderFieldSize);
    }
    rsFields->open();
    return rsFields;
}

void frmPDMProject::RefreshRelationColValue(const QString &sPath, const QString &sSheet)
{
    ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.frmPDMProject.RefreshRelationColValue"));
    ClearRelationColValue();
    m_lostMappings.clear();
    if (sSheet.isEmpty()) {
        logScope.leaveOpen(); // No sheet is chosen, so no columns are offered.
        return;
    }
    std::shared_ptr<Recordset> rsFields;
    if (cboSource->listIndex() != -1)
        rsFields = GetExcelFields(sPath, sSheet, QStringLiteral("Excel 8.0;"));
    const auto dctMappingColumn = m_vctColSetting->item(MappingColumn).objectAs<Dictionary>();
    dctMappingColumn->setValue(QStringLiteral("ControlType"), CellKind::ComboBox);
    dctMappingColumn->setValue(QStringLiteral("ValueList"), RefreshComboBoxColValue(rsFields));
    RestoreRelationColText(ShownFieldMap());
    // Without a header there is nothing the mappings could have lost.
    if (!rsFields)
        m_lostMappings.clear();
}

QString frmPDMProject::RefreshComboBoxColValue(const std::shared_ptr<Recordset> &rsFields)
{
    // An error goes to the caller untrapped; the log shows the scope unfinished.
    ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.frmPDMProject.RefreshComboBoxColValue"),
                          ProcLogScope::LeaveOpenOnError);
    if (!rsFields) {
        logScope.leaveOpen(); // No header was read, so the list is empty.
        return QString();
    }
    auto dctNames = Dictionary::create();
    const QList<Recordset::Field> &fields = rsFields->fields();
    for (qsizetype i = 0; i < fields.size(); ++i)
        dctNames->setValue(fields.at(i).name.trimmed(), qint32(i + 1));
    QString sList;
    for (const QString &sName : dctNames->keys())
        sList += QLatin1Char('\t') + sName;
    return sList;
}

void frmPDMProject::RestoreRelationColText(const std::shared_ptr<Vector> &vctFieldMap)
{
    if (!vctFieldMap)
        throw AutomationError::runtime(error::ObjectVariableNotSet, typeName());
    const auto dctMappingColumn = m_vctColSetting->item(MappingColumn).objectAs<Dictionary>();
    const QStringList offered =
        CStr(dctMappingColumn->value(QStringLiteral("ValueList"), QString())).split(QLatin1Char('\t'));
    vsMap->setCol(MappingColumn);
    for (qint32 i = 1; i <= qint32(vctFieldMap->count()); ++i) {
        const auto dctRow = fieldRowAt(*vctFieldMap, i);
        vsMap->setRow(i);
        // Only a name the template offers exactly comes back; anything else stays blank, as
        // for a column removed from the template.
        const QString sMapping = rowText(*dctRow, row::FMappingFieldName);
        if (sMapping.isEmpty())
            continue;
        if (offered.contains(sMapping))
            vsMap->setText(sMapping);
        else
            m_lostMappings.append({rowText(*dctRow, row::FCaption), sMapping});
    }
}

void frmPDMProject::ReportLostMappings()
{
    if (m_lostMappings.isEmpty())
        return;
    QStringList rows;
    for (const auto &[sCaption, sColumn] : std::as_const(m_lostMappings))
        rows.append(MMTS::FormatLocalString(QStringLiteral("[%1] 映射的列“%2”"), {sCaption, sColumn}));
    const ObjectPtr objDisplayer = NewMessageList();
    objDisplayer->call(QStringLiteral("Add"),
                       {QStringLiteral("|") +
                        MMTS::FormatLocalString(QStringLiteral("模板的数据源中已没有以下字段映射的列：%1"),
                                                {rows.join(MMTS::LoadLocalString(QStringLiteral("；")))})});
    objDisplayer->call(QStringLiteral("Show"), {1});
}

void frmPDMProject::ClearRelationColValue()
{
    ForgetAutoMatch();
    if (vsMap->maxRows() < 1)
        return;
    vsMap->setCol(MappingColumn);
    vsMap->setRow(1);
    vsMap->setCol2(MappingColumn);
    vsMap->setRow2(vsMap->maxRows());
    vsMap->setBlockMode(true);
    vsMap->setText(QString());
    vsMap->setBlockMode(false);
}

void frmPDMProject::RefreshUpdateColValue(const std::shared_ptr<Vector> &vctFieldMap)
{
    const ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.frmPDMProject.RefreshRelationColValue"));
    const qint32 lRows = vsMap->maxRows();
    if (lRows >= 1) {
        SetCellType(UpdateColumn, 1, UpdateColumn, lRows, CellKind::CheckBox);
        SetCellCheckCenter(UpdateColumn, 1, UpdateColumn, lRows, true);
    }
    vsMap->setCol(UpdateColumn);
    for (qint32 i = 1; i <= qint32(vctFieldMap->count()); ++i) {
        const auto dctRow = fieldRowAt(*vctFieldMap, i);
        vsMap->setRow(i);
        vsMap->setValue(CStr(dctRow->value(row::FIsUpdate, 0)));
    }
}

} // namespace R2OZAVurevuv
