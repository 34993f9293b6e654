/*
 * Sets lock and tint of the grid's cells together. When the window is not editing or the project
 * has no source, LockMap locks the grid in one call; otherwise LockMapRows works from the flags of
 * each row. It gathers the flags first, locks the field and description columns, opens the three
 * input columns whole and then locks the single cells whose flags forbid input. The later call
 * wins on a cell, so this order must stay.
 */
#include "automation/automationerror.h"
#include "contract/projectserver.h"
#include "grid/gridcells.h"
#include "model/CProject.h"
#include "window/frmPDMProject.h"

// Which cells of the field-map grid the user may edit, with their tints.
namespace R2OZAVurevuv {

using namespace automation;
namespace row = projectserver::row;

namespace {

constexpr quint32 Black = 0x00000000;

} // namespace

void frmPDMProject::LockMap()
{
    try {
        const std::shared_ptr<Vector> vctFieldMap = ShownFieldMap();
        if (!vctFieldMap)
            return;
        if (!isEditing() || m_objProject->Source().isEmpty())
            LockMapCells(-1, 1, vsMap->maxRows(), true);
        else
            LockMapRows(vctFieldMap);
    } catch (const std::exception &) {
    }
}

void frmPDMProject::LockMapRows(const std::shared_ptr<Vector> &vctFieldMap)
{
    QList<qint32> fixedDefaults;
    QList<qint32> fixedUpdateFlags;
    QList<qint32> fixedMappings;
    // The last required row, not their number: with rows 1, 2 and 5 required, the block runs from
    // 1 to 5 and takes in rows 3 and 4. 0 means that no row is required.
    qint32 lLastRequired = 0;
    const qint32 lLastRow = qint32(vctFieldMap->count());
    for (qint32 i = 1; i <= lLastRow; ++i) {
        const auto dctRow = fieldRowAt(*vctFieldMap, i);
        const qint32 lFlags = rowFlags(*dctRow);
        if (hasFlag(lFlags, row::Required))
            lLastRequired = i;
        if (hasFlag(lFlags, row::NoDefaultValue))
            fixedDefaults.append(i);
        if (hasFlag(lFlags, row::UpdateFlagFixed))
            fixedUpdateFlags.append(i);
        if (hasFlag(lFlags, row::NoTemplateColumn))
            fixedMappings.append(i);
        // Every row gets its line in the grid colour, which also replaces a black line from an
        // earlier call when the required block now ends elsewhere.
        vsMap->setCellBorder(FieldColumn, i, vsMap->maxCols(), i, controls::BorderEdge::Bottom,
                             vsMap->gridColor(), controls::BorderStyle::Solid);
    }
    // Field and description never open for editing; the required block has the stronger tint.
    LockMapCells(FieldColumn, 1, lLastRequired, true);
    LockMapCells(DescriptionColumn, 1, lLastRequired, true);
    // With 8 rows and row 5 the last required, rows 6 to 8 get the weaker tint; with none
    // required, that tint starts at row 1.
    if (lLastRequired < lLastRow) {
        LockMapCells(FieldColumn, lLastRequired + 1, vsMap->maxRows(), false);
        LockMapCells(DescriptionColumn, lLastRequired + 1, vsMap->maxRows(), false);
    }
    if (lLastRequired >= 1)
        vsMap->setCellBorder(FieldColumn, lLastRequired, vsMap->maxCols(), lLastRequired,
                             controls::BorderEdge::Bottom, Black, controls::BorderStyle::Solid);
    // The columns open whole before the loops below lock single rows; the other way round, these
    // calls would undo those locks.
    UnlockMapCol(MappingColumn);
    UnlockMapCol(DefaultColumn);
    UnlockMapCol(UpdateColumn);
    for (qint32 n : std::as_const(fixedDefaults))
        LockMapCells(DefaultColumn, n, n, true);
    for (qint32 n : std::as_const(fixedUpdateFlags))
        LockMapCells(UpdateColumn, n, n, true);
    for (qint32 n : std::as_const(fixedMappings))
        LockMapCells(MappingColumn, n, n, true);
}

void frmPDMProject::LockMapCells(qint32 lCol, qint32 lRow, qint32 lRow2, bool bLockedTint)
{
    // Drops an empty range, so LockMapRows can pass a last required row of 0 without a test: 1 to
    // 0 locks nothing.
    if (lRow < 1 || lRow2 < lRow)
        return;
    SetCellLock(lCol, lRow, lCol, lRow2, true);
    SetCellBackColor(lCol, lRow, lCol, lRow2, bLockedTint ? MapTint::Locked : MapTint::LockedOutsideRequired);
}

void frmPDMProject::UnlockMapCol(qint32 lCol)
{
    const qint32 lRows = vsMap->maxRows();
    if (lRows < 1)
        return;
    SetCellLock(lCol, 1, lCol, lRows, false);
    SetCellBackColor(lCol, 1, lCol, lRows, MapTint::Editable);
}

} // namespace R2OZAVurevuv
