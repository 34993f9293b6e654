#include "window/frmPDMProject.h"

#include "platform/MMTS.h"
#include "platform/modRBLogMsg.h"

#include "automation/conversions.h"
#include "automation/dictionary.h"

// The five columns of the field-map grid and the block procedures that set cell attributes.
namespace R2OZAVurevuv {

using namespace automation;
using namespace modRBLogMsg;

namespace {

constexpr qint32 CellKindEdit = 1;
constexpr qint32 CellKindComboBox = 8;
constexpr qint32 CellKindCheckBox = 10;

std::shared_ptr<Dictionary> columnDefinition(const QString &sCaption, const QString &sName, const Variant &vWidth,
                                             qint32 lControlType, bool bLock)
{
    auto dctColumn = Dictionary::create();
    dctColumn->setValue(QStringLiteral("Caption"), MMTS::LoadLocalString(sCaption));
    dctColumn->setValue(QStringLiteral("Name"), sName);
    dctColumn->setValue(QStringLiteral("Width"), vWidth);
    dctColumn->setValue(QStringLiteral("ControlType"), lControlType);
    dctColumn->setValue(QStringLiteral("Lock"), bLock);
    return dctColumn;
}

} // namespace

std::shared_ptr<Vector> frmPDMProject::GetDefaultColSetting()
{
    const qint32 hLog = BeginProcLog(QStringLiteral("R2OZAVurevuv.frmPDMProject.GetDefaultColSetting"));
    const float sUnit = float(vsMap->twipsToColWidth(m_lMapWidth)) / 5.0f - 1.0f;
    auto vctColumns = Vector::create();
    vctColumns->add(columnDefinition(QStringLiteral("W2数据列"), QStringLiteral("W2"), sUnit + 2.0f, CellKindEdit, true));
    vctColumns->add(columnDefinition(QStringLiteral("PDM数据列"), QStringLiteral("PDM"), sUnit + 2.0f, CellKindComboBox, false));
    vctColumns->add(columnDefinition(QStringLiteral("默认值"), QStringLiteral("Default"), sUnit, CellKindEdit, false));
    vctColumns->add(columnDefinition(QStringLiteral("默认值说明"), QStringLiteral("Desc"), sUnit + 4.0f, CellKindEdit, true));
    vctColumns->add(columnDefinition(QStringLiteral("参与更新"), QStringLiteral("Update"), qint16(7), CellKindCheckBox, false));
    EndProcLog(hLog, 0);
    return vctColumns;
}

void frmPDMProject::InitMap()
{
    const qint32 hLog = BeginProcLog(QStringLiteral("R2OZAVurevuv.frmPDMProject.InitMap"));
    m_vctColSetting = GetDefaultColSetting();
    vsMap->setMaxRows(0);
    vsMap->setMaxCols(int(m_vctColSetting->count()));
    for (qint32 i = 1; i <= qint32(m_vctColSetting->count()); ++i) {
        const auto dctColumn = m_vctColSetting->item(i).objectAs<Dictionary>();
        const qint32 lRows = vsMap->maxRows();
        vsMap->clearRange(i, 1, i, lRows, controls::ClearScope::TextAndFormat);
        SetCellLock(i, 1, i, lRows, CBool(dctColumn->value(QStringLiteral("Lock"), false)));
        SetCellResize(i, 1, i, lRows, CLng(dctColumn->value(QStringLiteral("Resize"), 0)));
        vsMap->setCellText(i, 0, CStr(dctColumn->value(QStringLiteral("Caption"), QStringLiteral(" "))));
        vsMap->setColWidth(i, CDbl(dctColumn->value(QStringLiteral("Width"), 20)));
    }
    EndProcLog(hLog, 0);
}

namespace {

// Selects the block and switches block mode on for one attribute, then off again.
template <class Apply>
void onBlock(controls::Spreadsheet &grid, qint32 lCol, qint32 lRow, qint32 lCol2, qint32 lRow2, Apply apply)
{
    grid.setCol(lCol);
    grid.setRow(lRow);
    grid.setCol2(lCol2);
    grid.setRow2(lRow2);
    grid.setBlockMode(true);
    apply();
    grid.setBlockMode(false);
}

} // namespace

void frmPDMProject::SetCellLock(qint32 lCol, qint32 lRow, qint32 lCol2, qint32 lRow2, bool bLock)
{
    onBlock(*vsMap, lCol, lRow, lCol2, lRow2, [&] { vsMap->setLock(bLock); });
}

void frmPDMProject::SetCellResize(qint32 lCol, qint32 lRow, qint32 lCol2, qint32 lRow2, qint32 lResize)
{
    onBlock(*vsMap, lCol, lRow, lCol2, lRow2, [&] { vsMap->setUserResize(lResize); });
}

void frmPDMProject::SetCellEdit(qint32 lCol, qint32 lRow, qint32 lCol2, qint32 lRow2)
{
    onBlock(*vsMap, lCol, lRow, lCol2, lRow2, [&] { vsMap->setCellType(CellKindEdit); });
}

void frmPDMProject::SetCellComboBox(qint32 lCol, qint32 lRow, qint32 lCol2, qint32 lRow2, const QString &sList)
{
    onBlock(*vsMap, lCol, lRow, lCol2, lRow2, [&] {
        vsMap->setCellType(CellKindComboBox);
        vsMap->setTypeComboBoxList(sList);
    });
}

void frmPDMProject::SetCellType(qint32 lCol, qint32 lRow, qint32 lCol2, qint32 lRow2, qint32 lType)
{
    onBlock(*vsMap, lCol, lRow, lCol2, lRow2, [&] { vsMap->setCellType(lType); });
}

} // namespace R2OZAVurevuv
