/*
 * Fills the project tree and turns the selection of a node into the project on show. The list is
 * read when the root is first clicked, and the root's checked flag records that its children are
 * present. tvwProjectName_NodeClick is the central path: it settles open edits, moves m_sNodeKey
 * and m_sCurrentID together, and then shows the project or the empty template. Refreshing and
 * selecting by id go through it too, so they follow the same rules.
 */
#include "automation/automationerror.h"
#include "automation/conversions.h"
#include "automation/recordset.h"
#include "contract/projectserver.h"
#include "model/CProject.h"
#include "model/modPDM.h"
#include "platform/MMTS.h"
#include "platform/modRBLogMsg.h"
#include "platform/proclogscope.h"
#include "suite/messagebox.h"
#include "window/frmPDMProject.h"

// The project tree: the root "PDM" and one node per project, keyed "<FInterID> PDM".
namespace R2OZAVurevuv {

using namespace automation;
using namespace modRBLogMsg;
constexpr qint32 vbCritical = suite::messagebox::Critical;

namespace {

constexpr int RootImage = 1;
constexpr int ProjectSelectedImage = 2;
constexpr int ProjectImage = 3;
constexpr int RootExpandedImage = 4;

} // namespace

// Adds the root alone, without children; the click on it fetches them. RefreshTree clears the tree
// first, so the root key is not added twice.
void frmPDMProject::InitTree()
{
    tvwProjectName->addNode(RootKey, MMTS::LoadLocalString(QStringLiteral("PDM导入方案")));
    tvwProjectName->setImage(RootKey, RootImage);
    tvwProjectName->setExpandedImage(RootKey, RootExpandedImage);
}

// Id 0 asks for the whole list rather than one project. A Nothing result has already been reported
// to the user here, so callers return without another message.
Variant frmPDMProject::GetProjectList()
{
    try {
        ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.frmPDMProject.GetProjectList"));
        auto objProject = CProject::create();
        const Variant rsList = objProject->GetProjectList(0);
        if (rsList.isNothing()) {
            MMTS::MsgBox(QStringLiteral("查询错误，请与系统管理员联系！"), vbCritical);
            logScope.fail();
        }
        return rsList;
    } catch (const std::exception &) {
        MMTS::MsgBox(QStringLiteral("查询失败！"), vbCritical);
        return Variant::nothing();
    }
}

// Reads from the recordset's current position to its end. An error on the way is reported, and the
// nodes added before it stay in the tree.
void frmPDMProject::ShowTreeData(const QString &sParentKey, const Variant &rsList)
{
    try {
        const ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.frmPDMProject.ShowTreeData"));
        namespace field = projectserver::projectlist;
        const auto rs = rsList.objectAs<Recordset>();
        if (!rs)
            throw AutomationError::runtime(error::ObjectRequired, typeName());
        QString sLastKey;
        while (!rs->eof()) {
            const QString sID = CStr(rs->value(field::FInterID));
            const QString sName = CStr(rs->value(field::FName));
            const Variant vType = rs->value(field::FProjectType);
            // Project 12 under the root gets the key "12 PDM"; FirstWord later takes the "12" back
            // out as m_sCurrentID.
            const QString sKey = sID + u' ' + sParentKey;
            tvwProjectName->addNode(sKey, modPDM::TreeNodeText(sName, CLng(vType)), sParentKey);
            tvwProjectName->setImage(sKey, ProjectImage);
            tvwProjectName->setSelectedImage(sKey, ProjectSelectedImage);
            sLastKey = sKey;
            rs->moveNext();
        }
        // An empty list leaves sLastKey empty, and then there is nothing to expand.
        if (!sLastKey.isEmpty())
            tvwProjectName->setExpanded(tvwProjectName->parentKey(sLastKey), true);
    } catch (const std::exception &) {
        MMTS::MsgBox(QStringLiteral("显示数据出错！"), vbCritical);
    }
}

// Adds one project and makes it current, but neither asks about edits nor shows the project; the
// caller does both, as Copy and ImportProjectFile do.
void frmPDMProject::AddTreeNode(const QString &sKey, const QString &sText, const QString &sParentKey)
{
    try {
        const ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.frmPDMProject.AddTreeNode"));
        tvwProjectName->addNode(sKey, sText, sParentKey);
        // Marks the parent as filled, so that a later click on the root does not fetch the list
        // and add this key a second time.
        tvwProjectName->setChecked(sParentKey, true);
        tvwProjectName->setImage(sKey, ProjectImage);
        tvwProjectName->setSelectedImage(sKey, ProjectSelectedImage);
        tvwProjectName->selectNode(sKey);
        m_sNodeKey = sKey;
        m_sCurrentID = FirstWord(sKey);
    } catch (const std::exception &) {
        MMTS::MsgBox(QStringLiteral("显示数据出错！"), vbCritical);
    }
}

void frmPDMProject::tvwProjectName_NodeClick(const QString &sNodeKey)
{
    try {
        // Asked before the key and id move, so that a refusal can still return to the old node.
        if (AskToSaveEdits() == UnsavedData::Kept) {
            // The project being edited stays the selected one, so that no command seems to act
            // on the node that was clicked.
            tvwProjectName->selectNode(m_sNodeKey);
            return;
        }
        tvwProjectName->selectNode(sNodeKey);
        m_sNodeKey = sNodeKey;
        m_sCurrentID = FirstWord(sNodeKey);
        if (sNodeKey != RootKey) {
            ShowProject(CLng(Val(m_sCurrentID)));
        } else {
            // An unchecked root has not been filled yet. An empty list leaves it unchecked, so the
            // next click queries again, while a failed query returns with the previous display
            // untouched.
            if (!tvwProjectName->checked(RootKey)) {
                const Variant rsList = GetProjectList();
                if (rsList.isNothing())
                    return;
                if (rsList.objectAs<Recordset>()->recordCount() >= 1) {
                    tvwProjectName->setChecked(RootKey, true);
                    ShowTreeData(RootKey, rsList);
                }
            }
            ShowProject(0);
        }
        EditUI();
    } catch (const std::exception &) {
    }
}

// Relies on the newly added root being unchecked, since only then does the click read the list
// again.
void frmPDMProject::RefreshTree()
{
    tvwProjectName->clear();
    InitTree();
    tvwProjectName_NodeClick(RootKey);
}

void frmPDMProject::tvwProjectName_DblClick()
{
    if (m_bIsClient)
        close();
}

// Takes the bare id, such as "12", not the full key "12 PDM". An id without a node changes
// nothing, and a match may still be held back by the question about unsaved edits.
void frmPDMProject::SelectNodeByKey(const QString &sID)
{
    try {
        for (const controls::TreeNodeInfo &node : tvwProjectName->nodes()) {
            if (FirstWord(node.key) == sID) {
                tvwProjectName_NodeClick(node.key);
                return;
            }
        }
    } catch (const std::exception &) {
    }
}

} // namespace R2OZAVurevuv
