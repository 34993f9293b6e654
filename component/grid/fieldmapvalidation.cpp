#include "automation/automationerror.h"
#include "automation/registry.h"
#include "contract/projectserver.h"
#include "grid/gridcells.h"
#include "grid/quantityrules.h"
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
        if (!vctFieldMap)
            throw AutomationError::runtime(error::ObjectVariableNotSet, typeName());
        const ObjectPtr objDisplayer = NewMessageList();
        bool bHasErrors = false;
        for (qint32 i = 1; i <= qint32(vctFieldMap->count()); ++i) {
            const auto dctRow = fieldRowAt(*vctFieldMap, i);
            const QString sCaption = rowText(*dctRow, row::FCaption);
            const auto report = [&](const QString &sMessage) {
                bHasErrors = true;
                objDisplayer->call(QStringLiteral("Add"),
                                   {QStringLiteral("|") + MMTS::FormatLocalString(sMessage, {i, sCaption})});
            };
            vsMap->setRow(i);
            const QString sMapping = vsMap->cellText(MappingColumn, i);
            const QString sDefault = vsMap->cellText(DefaultColumn, i);
            const qint32 lRequirement = rowFlags(*dctRow) & (row::Required | row::NoDefaultValue);
            if (lRequirement == (row::Required | row::NoDefaultValue) && sMapping.isEmpty())
                report(QStringLiteral(
                    "第 %1 行 数据列:[%2] 是必录项，映射的 'PDM数据列' 不能为空，请选择相应映射的 "
                    "'PDM数据列'！"));
            else if (lRequirement == row::Required && sMapping.isEmpty() && sDefault.isEmpty())
                report(QStringLiteral(
                    "第 %1 行 数据列:[%2] 是必录项，不选择映射的 'PDM数据' 列时，'默认值'不能为空，"
                    "请选择相应映射的 'PDM数据列' 或者填写 '默认值'！"));
            const QString sKey = rowText(*dctRow, row::FKey);
            if (sDefault.isEmpty() || !isQuantityField(sKey))
                continue;
            // A default that is no number is one more line of the list, not the end of the check.
            const std::optional<double> quantity = quantityOf(sDefault);
            if (!quantity)
                report(QStringLiteral("第 %1 行 数据列:[%2] 的默认值必须是数字！"));
            else if (const std::optional<QString> sMessage = rangeMessage(sKey, *quantity))
                report(*sMessage);
        }
        if (bHasErrors) {
            objDisplayer->call(QStringLiteral("Show"), {1});
            logScope.fail();
            return false;
        }
        return true;
    } catch (const std::exception &) {
        logScope.fail();
        return false;
    }
}

} // namespace R2OZAVurevuv
