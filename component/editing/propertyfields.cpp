#include "automation/automationerror.h"
#include "controls/lockable.h"
#include "controls/textbox.h"
#include "editing/templatefolder.h"
#include "model/CProject.h"
#include "model/modPDM.h"
#include "platform/MMTS.h"
#include "platform/errorinfo.h"
#include "platform/ignoringerrors.h"
#include "platform/proclogscope.h"
#include "suite/messagebox.h"
#include "window/frmPDMProject.h"

#include <QScopedValueRollback>

// Showing a project in the property fields and making the controls follow the edit state.
namespace R2OZAVurevuv {

using namespace automation;

namespace {

constexpr quint32 White = 0x00FFFFFF;
constexpr quint32 PaleYellow = 0x00E1FFFF;

// Takes every apostrophe out of the box's text, typed or pasted; the caret stays between the
// same characters.
void removeApostrophes(controls::TextBox &box)
{
    const QString sText = box.text();
    if (!sText.contains(QLatin1Char('\'')))
        return;
    const int lCaret = box.selStart();
    const int lRemovedBefore = int(QStringView(sText).left(lCaret).count(QLatin1Char('\'')));
    box.setText(QString(sText).remove(QLatin1Char('\'')));
    box.setSelStart(lCaret - lRemovedBefore);
}

} // namespace

bool frmPDMProject::ShowProject(qint32 lFInterID)
{
    const ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.frmPDMProject.ShowProject"));
    bool bShown = true;
    ignoringErrors([&] {
        if (lFInterID < 1) {
            m_objProject->ClearProject();
        } else if (!m_objProject->LoadProject(lFInterID)) {
            // Deleted by someone else, or the server failed: never go on showing another
            // project under this one's node.
            bShown = false;
            MMTS::MsgBox(QStringLiteral("读取方案数据出错，方案可能已被删除！"),
                         suite::messagebox::Information);
            m_objProject->ClearProject();
            SelectRootWithoutClick();
        }
    });
    ShowLoadedProject();
    return bShown;
}

void frmPDMProject::ShowLoadedProject()
{
    ignoringErrors([&] { ResetFileCheck(); });
    ignoringErrors([&] {
        txtName->setText(QString());
        txtDesc->setText(QString());
        txtTemplate->setText(QString());
        txtName->setText(m_objProject->ProjectName());
        txtDesc->setText(m_objProject->Description());
        txtTemplate->setText(m_objProject->TemplatePath());
    });
    ignoringErrors([&] { ListProjectType(m_objProject->ProjectType()); });
    ignoringErrors([&] { cboSource->setText(m_objProject->Source()); });
    ignoringErrors([&] {
        m_lostMappings.clear();
        ShowFieldMap();
        LockMap();
    });
    // Said once per showing: the grid is filled again later (EditUI) without a word.
    ignoringErrors([&] { ReportLostMappings(); });
    ignoringErrors([&] {
        if (tabProject->currentTab() == PreviewPage)
            RefreshImportPreview();
    });
}

void frmPDMProject::EditUI()
{
    // An error goes to the calling command untrapped; the log shows the scope unfinished.
    const ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.frmPDMProject.EditUI"),
                                ProcLogScope::LeaveOpenOnError);
    // The mapping a running check reads may change from now on.
    StopFileCheck();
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
        } else if (control->name() == u"vsMap") {
            if (!bEditing)
                ShowFieldMap();
            LockMap();
        }
    }
    UpdateAutoMatchTools();
}

void frmPDMProject::txtName_Change()
{
    removeApostrophes(*txtName);
}

void frmPDMProject::txtDesc_Change()
{
    removeApostrophes(*txtDesc);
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
        // The sheet the project keeps is chosen again here, before its column is blanked.
        const QScopedValueRollback offerDeferred(m_bOfferDeferred, true);
        RefreshSourceValue(txtTemplate->text());
    }
    if (isEditing()) {
        ClearRelationColValue();
        LockMap();
        ActivateMapCell(vsMap->activeCol(), vsMap->activeRow(), vsMap->activeCol(), vsMap->activeRow());
        OfferStoredMapping();
    }
}

void frmPDMProject::cboSource_Click()
{
    if (!isEditing())
        return;
    try {
        m_objProject->setSource(cboSource->text());
        RefreshRelationColValue(m_objProject->TemplatePath(), m_objProject->Source());
        LockMap();
    } catch (const std::exception &failure) {
        RejectSource(failure);
        return;
    }
    OfferStoredMapping();
}

void frmPDMProject::RejectSource(const std::exception &failure)
{
    const ErrorInfo info = errorInfo(failure);
    ignoringErrors([&] {
        if (info.number == error::GenericFailure)
            MMTS::MsgBox(MMTS::LoadLocalString(QStringLiteral(
                             "数据源设置无效：文件正在修改 或 数据源的页或表中使用非法字符[%!@^&*#$]")) +
                             QStringLiteral("\r\n") + MMTS::LoadLocalString(info.description),
                         suite::messagebox::Information);
        else
            MMTS::MsgBox(MMTS::LoadLocalString(info.description), suite::messagebox::Information);
    });
    ignoringErrors([&] { cboSource->setListIndex(-1); });
    ignoringErrors([&] { m_objProject->setSource(QString()); });
}

void frmPDMProject::cmdOpen_Click()
{
    SelectTemplateFile();
}

bool frmPDMProject::SelectTemplateFile()
{
    try {
        dlgSelFile->setFilter(templateFileFilter());
        dlgSelFile->setCancelError(true);
        dlgSelFile->setFlags(controls::FileDialog::FileMustExist);
        dlgSelFile->setInitialDirectory(templateStartFolder(txtTemplate->text()));
        dlgSelFile->setFileName(QString());
        dlgSelFile->showOpen();
        rememberTemplateFolder(dlgSelFile->fileName());
        txtTemplate->setText(dlgSelFile->fileName());
        return !dlgSelFile->fileName().isEmpty();
    } catch (const std::exception &) {
        return false;
    }
}

void frmPDMProject::ListProjectType(qint32 lProjectType)
{
    // A new project is an item or a BOM project; a stored project of another type lists its
    // own type while it is shown, so that the box never names a type the project does not have.
    cboType->clear();
    cboType->addItem(MMTS::LoadLocalString(QStringLiteral("物料")));
    cboType->addItem(MMTS::LoadLocalString(QStringLiteral("BOM")));
    for (qint32 lType = 2; lType <= lProjectType && !modPDM::TreeTypeName(lType).isEmpty(); ++lType)
        cboType->addItem(modPDM::TreeTypeName(lType));
    cboType->setListIndex(lProjectType);
}

void frmPDMProject::cboType_Click()
{
    tabProject->setTabCaption(1, MMTS::FormatLocalString(QStringLiteral("%1字段映射"), {cboType->text()}));
    if (!isEditing() || cboType->listIndex() == m_objProject->ProjectType())
        return;
    const qint32 lPreviousType = m_objProject->ProjectType();
    const std::shared_ptr<CFieldMap> objFieldMap = m_objProject->FieldMap();
    const std::shared_ptr<Vector> vctPreviousRows = objFieldMap ? objFieldMap->package() : nullptr;
    m_objProject->setProjectType(cboType->listIndex());
    if (!objFieldMap || objFieldMap->package() == vctPreviousRows) {
        // No rows of the new type arrived: the old rows must not be saved under its name.
        MMTS::MsgBox(QStringLiteral("读取方案类型的字段映射出错！"), suite::messagebox::Information);
        const auto dctPackage = m_objProject->GetPackage().objectAs<Dictionary>();
        if (dctPackage) {
            dctPackage->setValue(QStringLiteral("ProjectType"), lPreviousType);
            m_objProject->SetPackage(dctPackage);
        }
        cboType->setListIndex(lPreviousType);
        return;
    }
    {
        const QScopedValueRollback offerDeferred(m_bOfferDeferred, true);
        txtTemplate_Change();
    }
    ShowFieldMap();
    LockMap();
    OfferStoredMapping();
}

} // namespace R2OZAVurevuv
