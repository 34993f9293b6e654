/*
 * AutoMatchMapping turns the grid rows into candidates, lets matchColumns choose and writes the
 * choices back, noting row and text of each in m_autoMatched. UndoAutoMatch works from that list
 * and clears a cell only while it still shows the noted text. The enabled state of both commands
 * follows from the edit state and the list, so UpdateAutoMatchTools has to run after either
 * changes.
 */
#include "automation/conversions.h"
#include "contract/projectserver.h"
#include "controls/commandtool.h"
#include "grid/gridcells.h"
#include "importcheck/columnmatching.h"
#include "model/CProject.h"
#include "platform/MMTS.h"
#include "suite/messagebox.h"
#include "window/frmPDMProject.h"

// Automatic matching: empty PDM data-column cells take the template column named like their
// field, and one command takes exactly those cells back.
namespace R2OZAVurevuv {

using namespace automation;
namespace row = projectserver::row;

namespace {

const QString AutoMatchTool = QStringLiteral("AutoMatch");
const QString UndoAutoMatchTool = QStringLiteral("UndoAutoMatch");

} // namespace

void frmPDMProject::AutoMatchMapping()
{
    if (!isEditing())
        return;
    const std::shared_ptr<Vector> vctFieldMap = ShownFieldMap();
    const auto dctMappingColumn = m_vctColSetting->item(MappingColumn).objectAs<Dictionary>();
    // ValueList holds the column names separated by tabs. Empty parts are dropped, so a leading
    // tab offers no blank column: "\tA\tB" gives A and B.
    const QStringList offered = CStr(dctMappingColumn->value(QStringLiteral("ValueList"), QString()))
                                    .split(QLatin1Char('\t'), Qt::SkipEmptyParts);
    // Without a sheet the list may still be the one of the sheet before.
    if (!vctFieldMap || m_objProject->Source().isEmpty() || offered.isEmpty() || vsMap->maxRows() < 1) {
        MMTS::MsgBox(QStringLiteral("没有可供匹配的PDM数据列，请先选择模板文件和字段来源。"),
                     suite::messagebox::Information);
        return;
    }
    // The smaller count bounds both loops, so neither the vector nor the grid is read past its
    // end: 12 fields and 10 grid rows handle 10.
    const qint32 lRows = qMin(qint32(vctFieldMap->count()), vsMap->maxRows());
    QList<importcheck::MatchCandidate> candidates;
    vsMap->setCol(MappingColumn);
    for (qint32 i = 1; i <= lRows; ++i) {
        const auto dctRow = fieldRowAt(*vctFieldMap, i);
        vsMap->setRow(i);
        const QString sMapped = vsMap->text();
        // Only an empty, unlocked cell is open for a match. Filled cells are passed along too,
        // because matchColumns must not hand their columns to another row.
        candidates.append({rowText(*dctRow, row::FCaption), rowText(*dctRow, row::FKey),
                           sMapped.isEmpty() && !vsMap->lock(), sMapped});
    }
    const QStringList matched = importcheck::matchColumns(candidates, offered);
    qint32 lMatched = 0;
    for (qint32 i = 1; i <= lRows; ++i) {
        // Grid rows count from 1 and the result list from 0, so row 3 takes matched.at(2).
        const QString &sColumn = matched.at(i - 1);
        if (sColumn.isEmpty())
            continue;
        vsMap->setCellText(MappingColumn, i, sColumn);
        // The same handling as a column the user picks.
        vsMap_Change(MappingColumn, i);
        // The text is read back after the change handler has run, so the note holds what the cell
        // really shows and the comparison in UndoAutoMatch can succeed. Appending keeps the cells
        // of earlier runs undoable as well.
        m_autoMatched.append({i, vsMap->cellText(MappingColumn, i)});
        ++lMatched;
    }
    UpdateAutoMatchTools();
    MMTS::MsgBox(MMTS::FormatLocalString(QStringLiteral("已自动匹配 %1 个字段的PDM数据列。"), {lMatched}),
                 suite::messagebox::Information);
}

void frmPDMProject::UndoAutoMatch()
{
    if (!isEditing())
        return;
    // A cell the user has changed since keeps the user's choice.
    for (const auto &[lRow, sText] : std::as_const(m_autoMatched)) {
        // The row test comes first because the grid may have fewer rows now than when the match
        // was made.
        if (lRow <= vsMap->maxRows() && vsMap->cellText(MappingColumn, lRow) == sText) {
            vsMap->setCellText(MappingColumn, lRow, QString());
            vsMap_Change(MappingColumn, lRow);
        }
    }
    ForgetAutoMatch();
}

void frmPDMProject::ForgetAutoMatch()
{
    m_autoMatched.clear();
    UpdateAutoMatchTools();
}

void frmPDMProject::UpdateAutoMatchTools()
{
    // Outside editing the notes are dropped, so a later edit cannot undo matches made in an
    // earlier one.
    if (!isEditing())
        m_autoMatched.clear();
    for (controls::CommandTool *tool : mnuMain->tools(AutoMatchTool))
        tool->setEnabled(isEditing());
    for (controls::CommandTool *tool : mnuMain->tools(UndoAutoMatchTool))
        tool->setEnabled(isEditing() && !m_autoMatched.isEmpty());
}

} // namespace R2OZAVurevuv
