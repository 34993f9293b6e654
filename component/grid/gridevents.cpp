/*
 * Handles edits and cell moves in the field-map grid. An edit or a combo box choice ends in
 * RefreshDefaultDesc. A move turns the cell being left back into a plain edit cell and then gives
 * the entered one the editor that m_vctColSetting holds for its column, unless that cell is
 * locked. The steps run in separate ignoringErrors blocks, so one that fails does not stop those
 * after it.
 */
#include "automation/conversions.h"
#include "grid/gridcells.h"
#include "platform/ignoringerrors.h"
#include "window/frmPDMProject.h"

#include <optional>

// The grid's notifications: apostrophes out of edited cells, descriptions kept current, and
// each cell's real editor only while the user is in it.
namespace R2OZAVurevuv {

using namespace automation;

namespace {

bool isDataCell(qint32 lCol, qint32 lRow)
{
    return lCol >= 1 && lRow >= 1;
}

} // namespace

void frmPDMProject::vsMap_Change(qint32 lCol, qint32 lRow)
{
    ignoringErrors([&] {
        vsMap->setCol(lCol);
        vsMap->setRow(lRow);
        const QString sText = vsMap->text();
        const QString sWithout = QString(sText).remove(QLatin1Char('\''));
        // Written back only when an apostrophe was found: 5'A becomes 5A, and other texts are left
        // untouched.
        if (sWithout != sText)
            vsMap->setText(sWithout);
        RefreshDefaultDesc(lCol, lRow);
    });
}

void frmPDMProject::vsMap_ComboSelChange(qint32 lCol, qint32 lRow)
{
    RefreshDefaultDesc(lCol, lRow);
}

void frmPDMProject::vsMap_LeaveCell(qint32 lCol, qint32 lRow, qint32 lNewCol, qint32 lNewRow, bool &bCancel)
{
    Q_UNUSED(bCancel);
    ActivateMapCell(lCol, lRow, lNewCol, lNewRow);
}

void frmPDMProject::ActivateMapCell(qint32 lCol, qint32 lRow, qint32 lNewCol, qint32 lNewRow)
{
    ignoringErrors([&] {
        // With -1 as the new position there is no cell to move to, and the old one keeps its
        // editor. The update column is left out because RefreshUpdateColValue gives it lasting
        // check boxes, which an edit type would replace.
        if (lNewCol != -1 && lNewRow != -1 && lCol != UpdateColumn && isDataCell(lCol, lRow))
            SetCellEdit(lCol, lRow, lCol, lRow);
    });
    if (!isDataCell(lNewCol, lNewRow))
        return;
    ignoringErrors([&] {
        // lock() below answers for the current cell, so the new position has to be set first.
        vsMap->setCol(lNewCol);
        vsMap->setRow(lNewRow);
    });
    ignoringErrors([&] {
        if (!vsMap->lock())
            SetCellControlType(lNewCol, lNewRow);
    });
}

void frmPDMProject::SetCellControlType(qint32 lCol, qint32 lRow)
{
    std::shared_ptr<Dictionary> dctSetting;
    ignoringErrors([&] { dctSetting = m_vctColSetting->item(lCol).objectAs<Dictionary>(); });
    if (!dctSetting)
        return;
    ignoringErrors([&] {
        // ControlType may hold a vector with one setting per row instead of a code. The row's
        // dictionary then replaces the column's, and both the kind and the ValueList come from it.
        if (const auto vctRows = dctSetting->value(QStringLiteral("ControlType")).objectAs<Vector>())
            dctSetting = vctRows->item(lRow).objectAs<Dictionary>();
    });
    if (!dctSetting)
        return;
    // Stays empty when the conversion fails, which keeps a failure apart from a kind whose code is
    // 0.
    std::optional<qint32> lKind;
    ignoringErrors([&] { lKind = CLng(dctSetting->value(QStringLiteral("ControlType"))); });
    if (!lKind)
        return;
    ignoringErrors([&] {
        if (*lKind == CellKind::ComboBox)
            SetCellComboBox(lCol, lRow, lCol, lRow,
                            CStr(dctSetting->value(QStringLiteral("ValueList"), QString())));
        else
            SetCellType(lCol, lRow, lCol, lRow, *lKind);
    });
}

} // namespace R2OZAVurevuv
