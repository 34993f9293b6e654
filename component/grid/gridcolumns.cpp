/*
 * Defines the columns of the field-map grid and applies them: GetDefaultColSetting builds one
 * dictionary per column, and InitMap stores the vector in m_vctColSetting and sets up the grid
 * from it. The vector stays in use afterwards, because entering a cell reads its ControlType and
 * choosing a sheet writes the mapping column's ValueList into it. InitMap therefore has to run
 * before either. The SetCell methods share onBlock, which moves the grid's current cell, so a
 * caller must set column and row again before reading or writing a single cell.
 */
#include "automation/conversions.h"
#include "automation/dictionary.h"
#include "grid/gridcells.h"
#include "platform/MMTS.h"
#include "platform/proclogscope.h"
#include "window/frmPDMProject.h"

// The five columns of the field-map grid and the block procedures that set cell attributes.
namespace R2OZAVurevuv {

using namespace automation;

namespace {

// The caption is localized here, while the name is stored as given. The width stays a Variant
// because the callers pass both float and 16-bit values; InitMap reads either with CDbl.
std::shared_ptr<Dictionary> columnDefinition(const QString &sCaption, const QString &sName,
                                             const Variant &vWidth, qint32 lControlType, bool bLock)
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
    // An error goes on to Form_Load untrapped; the log shows the scope unfinished.
    const ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.frmPDMProject.GetDefaultColSetting"),
                                ProcLogScope::LeaveOpenOnError);
    // One fifth of the map's width, less one. If twipsToColWidth gives 100, the unit is 19 and the
    // columns become 21, 21, 19, 23 and the fixed 7 wide, 91 together.
    const float sUnit = float(vsMap->twipsToColWidth(m_lMapWidth)) / 5.0f - 1.0f;
    auto vctColumns = Vector::create();
    vctColumns->add(columnDefinition(QStringLiteral("W2数据列"), QStringLiteral("W2"), sUnit + 2.0f,
                                     CellKind::Edit, true));
    vctColumns->add(columnDefinition(QStringLiteral("PDM数据列"), QStringLiteral("PDM"), sUnit + 2.0f,
                                     CellKind::ComboBox, false));
    vctColumns->add(
        columnDefinition(QStringLiteral("默认值"), QStringLiteral("Default"), sUnit, CellKind::Edit, false));
    vctColumns->add(columnDefinition(QStringLiteral("默认值说明"), QStringLiteral("Desc"), sUnit + 4.0f,
                                     CellKind::Edit, true));
    vctColumns->add(columnDefinition(QStringLiteral("参与更新"), QStringLiteral("Update"), qint16(7),
                                     CellKind::CheckBox, false));
    return vctColumns;
}

void frmPDMProject::InitMap()
{
    // An error goes on to Form_Load untrapped; the log shows the scope unfinished.
    const ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.frmPDMProject.InitMap"),
                                ProcLogScope::LeaveOpenOnError);
    m_vctColSetting = GetDefaultColSetting();
    vsMap->setMaxRows(0);
    // The column count comes from the settings, so grid column i belongs to item i.
    // SetCellControlType and the mapping column's list look their setting up by that number.
    vsMap->setMaxCols(int(m_vctColSetting->count()));
    for (qint32 i = 1; i <= qint32(m_vctColSetting->count()); ++i) {
        const auto dctColumn = m_vctColSetting->item(i).objectAs<Dictionary>();
        const qint32 lRows = vsMap->maxRows();
        vsMap->clearRange(i, 1, i, lRows, controls::ClearScope::TextAndFormat);
        SetCellLock(i, 1, i, lRows, CBool(dctColumn->value(QStringLiteral("Lock"), false)));
        // No column definition above sets Resize, so the default 0 applies. The other fallbacks
        // are unlocked, a blank caption and a width of 20.
        SetCellResize(i, 1, i, lRows, CLng(dctColumn->value(QStringLiteral("Resize"), 0)));
        // Row 0 is the header line; fields start at row 1, which is why isDataCell refuses row 0.
        vsMap->setCellText(i, 0, CStr(dctColumn->value(QStringLiteral("Caption"), QStringLiteral(" "))));
        vsMap->setColWidth(i, CDbl(dctColumn->value(QStringLiteral("Width"), 20)));
    }
}

namespace {

// Selects the block and switches block mode on for one attribute, then off again.
template <class Apply>
void onBlock(controls::Spreadsheet &grid, qint32 lCol, qint32 lRow, qint32 lCol2, qint32 lRow2, Apply apply)
{
    // Both corners are set before block mode goes on, so that the attribute reaches the whole
    // rectangle. Block mode has to go off again, or the next write meant for one cell would hit
    // the block.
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

void frmPDMProject::SetCellBackColor(qint32 lCol, qint32 lRow, qint32 lCol2, qint32 lRow2, quint32 lColor)
{
    onBlock(*vsMap, lCol, lRow, lCol2, lRow2, [&] { vsMap->setBackColor(lColor); });
}

void frmPDMProject::SetCellCheckCenter(qint32 lCol, qint32 lRow, qint32 lCol2, qint32 lRow2, bool bCenter)
{
    onBlock(*vsMap, lCol, lRow, lCol2, lRow2, [&] { vsMap->setTypeCheckCenter(bCenter); });
}

void frmPDMProject::SetCellResize(qint32 lCol, qint32 lRow, qint32 lCol2, qint32 lRow2, qint32 lResize)
{
    onBlock(*vsMap, lCol, lRow, lCol2, lRow2, [&] { vsMap->setUserResize(lResize); });
}

void frmPDMProject::SetCellEdit(qint32 lCol, qint32 lRow, qint32 lCol2, qint32 lRow2)
{
    onBlock(*vsMap, lCol, lRow, lCol2, lRow2, [&] { vsMap->setCellType(CellKind::Edit); });
}

void frmPDMProject::SetCellComboBox(qint32 lCol, qint32 lRow, qint32 lCol2, qint32 lRow2,
                                    const QString &sList)
{
    onBlock(*vsMap, lCol, lRow, lCol2, lRow2, [&] {
        // The type comes first and its choices second, within one block selection. The list is
        // separated by tabs, as RefreshComboBoxColValue builds it.
        vsMap->setCellType(CellKind::ComboBox);
        vsMap->setTypeComboBoxList(sList);
    });
}

// Takes any cell-kind code but sets no choices; a combo box that needs a list goes through
// SetCellComboBox.
void frmPDMProject::SetCellType(qint32 lCol, qint32 lRow, qint32 lCol2, qint32 lRow2, qint32 lType)
{
    onBlock(*vsMap, lCol, lRow, lCol2, lRow2, [&] { vsMap->setCellType(lType); });
}

} // namespace R2OZAVurevuv
