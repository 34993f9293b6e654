/*
 * Each field-map row is joined with the mapping and default typed in the same grid row into a
 * CheckField, and importcheck::mappingMessages returns the texts of the rules it breaks. The texts
 * gather in one displayer, shown once after the loop. Map row i and grid row i must be the same
 * field, so the grid has to be filled in map order first.
 */
#include "automation/automationerror.h"
#include "automation/registry.h"
#include "contract/projectserver.h"
#include "grid/gridcells.h"
#include "importcheck/mappingrules.h"
#include "platform/MMTS.h"
#include "platform/proclogscope.h"
#include "window/frmPDMProject.h"

// The check of the grid against the field map's flags before a save: required fields fed and
// the quantity defaults in their ranges, every violation in one message list.
namespace R2OZAVurevuv {

using namespace automation;
namespace row = projectserver::row;

ObjectPtr frmPDMProject::NewMessageList()
{
    const ObjectPtr objDisplayer = CreateObject(QStringLiteral("W2Displayer.DispBuilder"));
    objDisplayer->put(QStringLiteral("Cols"), 1);
    objDisplayer->put(QStringLiteral("Titles"), MMTS::LoadLocalString(QStringLiteral("提示信息|")));
    objDisplayer->call(QStringLiteral("SetColWidth"), {1, 5000});
    return objDisplayer;
}

bool frmPDMProject::ValidateFieldMap()
{
    ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.frmPDMProject.ValidateFieldMap"));
    try {
        const std::shared_ptr<Vector> vctFieldMap = ShownFieldMap();
        // A missing map counts as a failed check, not as an empty map that passes: the catch below
        // turns this error into false.
        if (!vctFieldMap)
            throw AutomationError::runtime(error::ObjectVariableNotSet, typeName());
        const ObjectPtr objDisplayer = NewMessageList();
        bool bHasErrors = false;
        for (qint32 i = 1; i <= qint32(vctFieldMap->count()); ++i) {
            const auto dctRow = fieldRowAt(*vctFieldMap, i);
            const QString sCaption = rowText(*dctRow, row::FCaption);
            vsMap->setRow(i);
            importcheck::CheckField field;
            field.key = rowText(*dctRow, row::FKey);
            field.flags = rowFlags(*dctRow);
            field.mapping = vsMap->cellText(MappingColumn, i);
            field.defaultValue = vsMap->cellText(DefaultColumn, i);
            // One field can break several rules, so the loop neither stops at the first message
            // nor at the first faulty row. The arguments fill %1 with the row number and %2 with
            // the caption.
            for (const QString &sMessage : importcheck::mappingMessages(field)) {
                bHasErrors = true;
                objDisplayer->call(QStringLiteral("Add"),
                                   {QStringLiteral("|") + MMTS::FormatLocalString(sMessage, {i, sCaption})});
            }
        }
        if (bHasErrors) {
            objDisplayer->call(QStringLiteral("Show"), {1});
            logScope.fail();
            return false;
        }
        return true;
    } catch (const std::exception &) {
        // An error before Show drops the messages gathered so far; the caller just gets false.
        logScope.fail();
        return false;
    }
}

} // namespace R2OZAVurevuv
