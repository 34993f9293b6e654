#pragma once

#include "automation/object.h"
#include "automation/vector.h"
#include "controls/combobox.h"
#include "controls/commandbar.h"
#include "controls/commandbutton.h"
#include "controls/controlcollection.h"
#include "controls/filedialog.h"
#include "controls/frame.h"
#include "controls/imagelist.h"
#include "controls/label.h"
#include "controls/picturebox.h"
#include "controls/spreadsheet.h"
#include "controls/tabcontrol.h"
#include "controls/textbox.h"
#include "controls/treeview.h"
#include "suite/widgetreference.h"

#include <QDialog>

namespace R2OZAVurevuv {

class CProject;
class CSubmessage;

// The project-maintenance window: the project tree on the left, the property and mapping pages
// on the right, the command bar across the top. One instance serves one opening of the window:
// CMain creates it, shows it modally and releases it. Its procedures live in the folders of
// their subsystems (window/, editing/, grid/). Controls are public, as the window's procedures
// and its tests address them by name.
class frmPDMProject : public QDialog, public automation::Dispatchable<frmPDMProject>, public suite::WidgetReference
{
public:
    static const automation::MemberTable<frmPDMProject> &members();

    // Form_Initialize: creates the controls, the project and the lookup object (given the
    // login property string). Errors pass to the caller.
    frmPDMProject();
    // Form_Terminate.
    ~frmPDMProject() override;

    QString typeName() const override { return QStringLiteral("frmPDMProject"); }
    QWidget *widget() const override;

    // Loads the window on its first showing (Form_Load), then shows it modally until it closes.
    void ShowModal();

    // Client mode for SelectProject: set before the window is shown.
    void InitClientMode(bool bIsClient, qint32 lCurrentID);
    // The project current when the window last unloaded; 0 for none.
    qint32 GetProjectID() const { return m_lSelectedID; }

    // The window's state, for the procedures of the other subsystems and for tests.
    const QString &EditState() const { return m_sEditState; }
    const QString &NodeKey() const { return m_sNodeKey; }
    const QString &CurrentID() const { return m_sCurrentID; }
    const std::shared_ptr<CProject> &Project() const { return m_objProject; }
    const std::shared_ptr<automation::Vector> &ColSetting() const { return m_vctColSetting; }
    qint32 MapWidth() const { return m_lMapWidth; }

    // Handle of the held function lock; 0 when none is held.
    qint32 m_ITaskID = 0;

    controls::ControlCollection Controls;
    controls::CommandBar *mnuMain;
    controls::ImageList *ilsMain;
    controls::TreeView *tvwProjectName;
    controls::PictureBox *Picture1;
    controls::TabControl *tabProject;
    controls::Frame *fraProp;
    controls::Label *lblName;
    controls::TextBox *txtName;
    controls::Label *lblType;
    controls::ComboBox *cboType;
    controls::Label *lblDesc;
    controls::TextBox *txtDesc;
    controls::Label *lblTemplate;
    controls::TextBox *txtTemplate;
    controls::CommandButton *cmdOpen;
    controls::Frame *fraMap;
    controls::Label *lblSource;
    controls::ComboBox *cboSource;
    controls::Spreadsheet *vsMap;
    controls::FileDialog *dlgSelFile;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    // Lifecycle and layout.
    void CreateControls();
    void Form_Load();
    void Form_Resize();
    void Form_KeyDown(qint16 KeyCode, qint16 Shift);
    void Form_Unload(qint16 &Cancel);
    void InitPropertyControls();

    // Command bar.
    void CreateCommandBar();
    void InitCaptions();
    void InitReturnTool();

    // Project tree.
    void InitTree();
    automation::Variant GetProjectList();
    void ShowTreeData(const QString &sParentKey, const automation::Variant &rsList);
    void AddTreeNode(const QString &sKey, const QString &sText, const QString &sParentKey);
    void tvwProjectName_NodeClick(const QString &sNodeKey);
    void tvwProjectName_DblClick();
    void SelectNodeByKey(const QString &sID);

    // Edit state and property fields.
    void ShowProject(qint32 lFInterID);
    void EditUI();
    void txtTemplate_Change();
    void cboType_Click();

    // Grid columns and setup.
    std::shared_ptr<automation::Vector> GetDefaultColSetting();
    void InitMap();
    void SetCellLock(qint32 lCol, qint32 lRow, qint32 lCol2, qint32 lRow2, bool bLock);
    void SetCellResize(qint32 lCol, qint32 lRow, qint32 lCol2, qint32 lRow2, qint32 lResize);
    void SetCellEdit(qint32 lCol, qint32 lRow, qint32 lCol2, qint32 lRow2);
    void SetCellComboBox(qint32 lCol, qint32 lRow, qint32 lCol2, qint32 lRow2, const QString &sList);
    void SetCellType(qint32 lCol, qint32 lRow, qint32 lCol2, qint32 lRow2, qint32 lType);

    bool isEditing() const { return m_sEditState == u"MODIFY" || m_sEditState == u"ADD"; }

    std::shared_ptr<CProject> m_objProject;
    std::shared_ptr<CSubmessage> m_objSubmessage;
    QString m_sEditState;
    QString m_sNodeKey;
    QString m_sCurrentID;
    bool m_bIsClient = false;
    qint32 m_lSelectedID = 0;
    qint32 m_lMapWidth = 0;
    std::shared_ptr<automation::Vector> m_vctColSetting;
    bool m_bLoaded = false;
};

} // namespace R2OZAVurevuv
