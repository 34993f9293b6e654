#include "window/frmPDMProject.h"

#include "model/CProject.h"
#include "platform/MMTS.h"
#include "platform/ignoringerrors.h"
#include "platform/modRBLogMsg.h"

#include "controls/lockable.h"

// Showing a project in the property fields and making the controls follow the edit state.
namespace R2OZAVurevuv {

using namespace automation;
using namespace modRBLogMsg;

namespace {

constexpr quint32 White = 0x00FFFFFF;
constexpr quint32 PaleYellow = 0x00E1FFFF;

} // namespace

void frmPDMProject::ShowProject(qint32 lFInterID)
{
    const qint32 hLog = BeginProcLog(QStringLiteral("R2OZAVurevuv.frmPDMProject.ShowProject"));
    ignoringErrors([&] {
        if (lFInterID < 1)
            m_objProject->ClearProject();
        else
            m_objProject->LoadProject(lFInterID);
    });
    ignoringErrors([&] {
        txtName->setText(QString());
        txtDesc->setText(QString());
        txtTemplate->setText(QString());
        txtName->setText(m_objProject->ProjectName());
        txtDesc->setText(m_objProject->Description());
        txtTemplate->setText(m_objProject->TemplatePath());
    });
    ignoringErrors([&] { cboType->setListIndex(m_objProject->ProjectType()); });
    ignoringErrors([&] { cboSource->setText(m_objProject->Source()); });
    EndProcLog(hLog, 0);
}

void frmPDMProject::EditUI()
{
    const qint32 hLog = BeginProcLog(QStringLiteral("R2OZAVurevuv.frmPDMProject.EditUI"));
    const bool bEditing = isEditing();
    for (controls::Control *control : Controls.controls()) {
        const QString sType = control->typeName().toUpper();
        if (sType == u"TEXTBOX" || sType == u"COMBOBOX") {
            auto *lockable = dynamic_cast<controls::Lockable *>(control);
            control->setEnabled(bEditing);
            if (control->name() == u"cboType") {
                const bool bAdding = m_sEditState == u"ADD";
                control->setEnabled(bAdding);
                lockable->setLocked(!bAdding);
                control->setBackColor(bAdding ? White : PaleYellow);
            } else if (control->name() == u"txtTemplate") {
                lockable->setLocked(true);
                control->setBackColor(bEditing ? White : PaleYellow);
            } else {
                lockable->setLocked(!bEditing);
                control->setBackColor(bEditing ? White : PaleYellow);
            }
        } else if (sType == u"COMMANDBUTTON") {
            control->setEnabled(bEditing);
        }
    }
    EndProcLog(hLog, 0);
}

void frmPDMProject::txtTemplate_Change()
{
    if (isEditing())
        m_objProject->setTemplatePath(txtTemplate->text());
    if (txtTemplate->text().isEmpty()) {
        tabProject->setTabEnabled(1, false);
        tabProject->setCurrentTab(0);
        cboSource->clear();
    } else {
        tabProject->setTabEnabled(1, true);
    }
}

void frmPDMProject::cboType_Click()
{
    tabProject->setTabCaption(1, MMTS::FormatLocalString(QStringLiteral("%1字段映射"), {cboType->text()}));
}

} // namespace R2OZAVurevuv
