#pragma once

#include "automation/dictionary.h"
#include "automation/object.h"
#include "automation/recordset.h"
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
#include "grid/recordsettextcache.h"
#include "importcheck/rowchecker.h"
#include "suite/widgetreference.h"

#include <QDialog>

#include <optional>

// Window tests reach the procedures through it.
class WindowProbe;

namespace R2OZAVurevuv {

class CProject;
class CSubmessage;
class BackgroundJob;
class ImportPreviewPage;
class ProcLogScope;
struct ShownFields;

// The project-maintenance window: the project tree on the left, the property and mapping pages
// on the right, the command bar across the top. One instance serves one opening of the window:
// CMain creates it, shows it modally and releases it. Its procedures live in the folders of
// their subsystems (window/, editing/, grid/). Controls are public, as the window's procedures
// and its tests address them by name.
class frmPDMProject : public QDialog,
                      public automation::Dispatchable<frmPDMProject>,
                      public suite::WidgetReference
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

    // The first-row column names of a template sheet as the fields of a disconnected recordset
    // (no records). sResourceType names the workbook format and is not otherwise used. Errors
    // of the reader (number 0x80004005) pass to the caller.
    std::shared_ptr<automation::Recordset>
    GetExcelFields(const QString &sFileName, const QString &sSheetTable, const QString &sResourceType);

    // Whether the user holds the right a tool's command needs (New, Copy and ImportProject that of
    // a new project, Modify and Delete their own: projectserver::rights; names compared without
    // regard to case), asked of "VLTGLView.GLData"; any other tool needs none. Errors pass to the
    // caller.
    bool CheckRight(const QString &Action);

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
    // The third page: the import of the first data rows under the mapping.
    ImportPreviewPage *pagPreview;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    friend class ::WindowProbe;

    // The key of the tree's root node, and m_sCurrentID while no project is shown.
    static inline const QString RootKey = QStringLiteral("PDM");
    // The index of the import-preview page of tabProject.
    static constexpr int PreviewPage = 2;

    // Lifecycle and layout.
    void CreateControls();
    void Form_Load();
    void Form_Resize();
    void AnchorFieldsToFrames();
    void Form_KeyDown(qint16 KeyCode, qint16 Shift);
    void Form_Unload(qint16 &Cancel);
    void InitPropertyControls();

    // Command bar.
    void CreateCommandBar();
    void InitCaptions();
    void InitReturnTool();
    void mnuMain_ToolClick(const QString &sToolName);
    void mnuMain_BandOpen(const QString &sBandName, bool &bCancel);
    // A tool of the command bar as a command: its right, its log code, what it runs.
    struct Command;
    // The command of a tool name (any case); nullptr for a name that is no command.
    static const Command *commandOf(const QString &sToolName);
    void RunAddNew();
    // A new project starts with its name: the property page shown, the keyboard in the name box.
    void FocusProjectName();
    void RunSave();
    void RunClose();
    void RunSyncItem();

    // Project tree.
    void InitTree();
    automation::Variant GetProjectList();
    void ShowTreeData(const QString &sParentKey, const automation::Variant &rsList);
    void AddTreeNode(const QString &sKey, const QString &sText, const QString &sParentKey);
    void tvwProjectName_NodeClick(const QString &sNodeKey);
    void tvwProjectName_DblClick();
    void SelectNodeByKey(const QString &sID);
    // The tree read afresh from the server: the root alone, then clicked (the list read again
    // and no project shown). Only while viewing, as the click asks nothing.
    void RefreshTree();

    // What the question about unsaved data came to.
    enum class UnsavedData
    {
        NotEditing, // nothing to ask: the window was viewing
        Saved,      // Yes, and the save succeeded
        Dropped,    // No: the edits are gone, the window views, no lock is held
        Kept,       // Cancel, or Yes with a save that failed: the window stays as it was
    };

    // Edit state and property fields.
    UnsavedData AskToSaveEdits();
    // Answers whether it went past its question (a new empty project is shown for adding).
    bool AddNew();
    void Edit();
    // Shows the stored state of the current project before it is modified, saying when it
    // differs from what was shown. False, with the reason said, when it cannot be read: a
    // project deleted meanwhile is also taken out of the tree (read afresh, the root selected).
    bool ReloadForEdit();
    // What the property fields and the grid show, as texts, to tell whether a showing changed.
    QStringList ShownContent() const;
    void ReleaseEditLock();
    // The platform's error reporter ("Platform.ErrorReporter") shows the error.
    void ReportError(const std::exception &failure);
    void ListProjectType(qint32 lProjectType);
    // False when a stored project could not be read: it has been said, the project is cleared
    // and the root is selected (without a click).
    bool ShowProject(qint32 lFInterID);
    // Shows m_objProject as it is in the property fields and the grid.
    void ShowLoadedProject();
    void EditUI();
    void txtName_Change();
    void txtDesc_Change();
    void txtTemplate_Change();
    void cboType_Click();
    void cboSource_Click();
    void cmdOpen_Click();
    bool SelectTemplateFile();
    // The message for a sheet that cannot be read; no sheet is selected afterwards and the
    // project's Source is empty.
    void RejectSource(const std::exception &failure);
    // While adding, once the sheet is chosen (also again, for another template or type): offers
    // the mapping of the stored project of the same type that fits the sheet best, when it finds
    // at least 80 % of its mapped columns.
    void OfferStoredMapping();

    // Saving, copying and deleting.
    bool Save();
    bool SaveProjectData();
    void RestoreBeforeSave(const std::shared_ptr<CProject> &objBeforeCopy);
    void ReportSaveFailure(ProcLogScope &logScope, const QString &sDetail);
    bool ValidateProjectName(const QString &sName, const QString &sStoredName);
    void Copy();
    void ReportCopyFailure(ProcLogScope &logScope, const QString &sDetail);
    // sAbandoned is said when the last of the prompts was refused.
    QString InputNewProjectName(const QString &sDefaultName, const QString &sAbandoned);
    void Delete();
    void SelectRootWithoutClick();

    // Projects as files (File menu).
    void ExportProjectFile();
    void ImportProjectFile();
    // Asks for a project file to write (bSaving) or to read, through dlgSelFile; nothing when
    // the user cancelled.
    std::optional<QString> AskProjectFile(bool bSaving, const QString &sSuggested);

    // Field map and grid rows.
    void ShowFieldMap();
    void SetMapColValue(qint32 lCol, const std::shared_ptr<automation::Vector> &vctFieldMap,
                        const QString &sKey);
    void LockMap();
    void LockMapRows(const std::shared_ptr<automation::Vector> &vctFieldMap);
    void LockMapCells(qint32 lCol, qint32 lRow, qint32 lRow2, bool bLockedTint);
    void UnlockMapCol(qint32 lCol);
    void GetProjectData();
    void GetFieldMapData();
    // The "FieldMap" vector of the shown project's package; nullptr when there is none.
    std::shared_ptr<automation::Vector> ShownFieldMap() const;

    // Template columns.
    void RefreshSourceValue(const QString &sPath);
    void RefreshRelationColValue(const QString &sPath, const QString &sSheet);
    QString RefreshComboBoxColValue(const std::shared_ptr<automation::Recordset> &rsFields);
    void RestoreRelationColText(const std::shared_ptr<automation::Vector> &vctFieldMap);
    void ClearRelationColValue();
    void RefreshUpdateColValue(const std::shared_ptr<automation::Vector> &vctFieldMap);

    // A fresh message list ("W2Displayer.DispBuilder") with its one column titled "提示信息".
    automation::ObjectPtr NewMessageList();
    bool ValidateFieldMap();
    // One line in the message list naming the rows whose stored column the sheet no longer
    // has; nothing when every stored column was found.
    void ReportLostMappings();

    // Import preview.
    ShownFields PreviewFields() const;
    static QStringList FieldCaptions(const ShownFields &shown);
    // The check of the shown fields: the base data read once and read again only when the
    // kinds of codes the fields take change.
    importcheck::CheckSetup ShownCheckSetup(const ShownFields &shown);
    void RefreshImportPreview();

    // The check of a whole file on the preview page.
    struct CompletedCheck;
    void InitFileCheck();
    bool IsFileCheckRunning() const;
    // Asks a running check or save to stop; it reports when it has.
    void CancelFileCheck();
    // Stops a running check, save or read of a row and waits for it.
    void StopFileCheck();
    // Stops, forgets the results and the file chosen: the shown project's template is checked next.
    void ResetFileCheck();
    void RunFileCheck();
    void ChooseCheckFile();
    void ShowFaultRow(const importcheck::Fault &fault);
    void SaveRejectedRows();

    // Automatic matching of the PDM data column, and taking it back while editing.
    void AutoMatchMapping();
    void UndoAutoMatch();
    // Drops what undoing would take back (the cells were refilled or blanked).
    void ForgetAutoMatch();
    // The matching tools are available while editing, the undo tool while it has cells to take back.
    void UpdateAutoMatchTools();

    // Default values and their descriptions.
    void RefreshDefaultColValue(const std::shared_ptr<automation::Vector> &vctFieldMap);
    QString DefaultValueList(const automation::Dictionary &dctRow, const automation::Variant &rsSubmessage);
    void SetDefaultDescColValue(qint32 lCol, qint32 lRow, const automation::Dictionary &dctRow);
    QString DefaultDescription(const automation::Variant &vData, const QString &sFilter);
    void RefreshDefaultDescCol(const std::shared_ptr<automation::Vector> &vctFieldMap);
    void RefreshDefaultDesc(qint32 lCol, qint32 lRow);

    // Grid events.
    void vsMap_Change(qint32 lCol, qint32 lRow);
    void vsMap_LeaveCell(qint32 lCol, qint32 lRow, qint32 lNewCol, qint32 lNewRow, bool &bCancel);
    void vsMap_ComboSelChange(qint32 lCol, qint32 lRow);
    void ActivateMapCell(qint32 lCol, qint32 lRow, qint32 lNewCol, qint32 lNewRow);
    void SetCellControlType(qint32 lCol, qint32 lRow);

    // Grid columns and setup.
    std::shared_ptr<automation::Vector> GetDefaultColSetting();
    void InitMap();
    void SetCellLock(qint32 lCol, qint32 lRow, qint32 lCol2, qint32 lRow2, bool bLock);
    void SetCellResize(qint32 lCol, qint32 lRow, qint32 lCol2, qint32 lRow2, qint32 lResize);
    void SetCellEdit(qint32 lCol, qint32 lRow, qint32 lCol2, qint32 lRow2);
    void SetCellComboBox(qint32 lCol, qint32 lRow, qint32 lCol2, qint32 lRow2, const QString &sList);
    void SetCellType(qint32 lCol, qint32 lRow, qint32 lCol2, qint32 lRow2, qint32 lType);
    void SetCellBackColor(qint32 lCol, qint32 lRow, qint32 lCol2, qint32 lRow2, quint32 lColor);
    void SetCellCheckCenter(qint32 lCol, qint32 lRow, qint32 lCol2, qint32 lRow2, bool bCenter);

    bool isEditing() const { return m_sEditState == u"MODIFY" || m_sEditState == u"ADD"; }

    std::shared_ptr<CProject> m_objProject;
    std::shared_ptr<CSubmessage> m_objSubmessage;
    QString m_sEditState;
    QString m_sNodeKey;
    QString m_sCurrentID;
    bool m_bIsClient = false;
    qint32 m_lSelectedID = 0;
    qint32 m_lMapWidth = 0;
    // The frames' width at the first layout, which the window's design size gives.
    double m_dDesignFrameWidth = 0;
    std::shared_ptr<automation::Vector> m_vctColSetting;
    RecordsetTextCache m_valueLists;
    RecordsetTextCache m_descriptions;
    qint32 m_lNameTryCount = 0;
    // The cells automatic matching filled since the last undo, save or cancel: row and the
    // text it put there.
    QList<std::pair<qint32, QString>> m_autoMatched;
    // The rows whose stored column the chosen sheet did not offer when the grid was last
    // filled: caption and column name.
    QList<std::pair<QString, QString>> m_lostMappings;
    // While another template or type is taken: the sheet is chosen again before the grid is
    // blanked or shows the new type's rows, so a stored project's mapping is offered only once
    // that is done.
    bool m_bOfferDeferred = false;
    // What the preview page shows: file, its time, sheet and mapping; "" when it shows none.
    QString m_sPreviewKey;
    std::shared_ptr<const importcheck::BaseData> m_checkBaseData;
    QList<importcheck::CodeKind> m_checkBaseKinds;
    bool m_bCheckBaseItems = false;
    importcheck::Localizer m_checkLocalizer;
    std::unique_ptr<BackgroundJob> m_checkJob;
    // The read of a chosen fault's row, and the fault chosen while it runs.
    std::unique_ptr<BackgroundJob> m_rowJob;
    std::optional<importcheck::Fault> m_pendingFaultRow;
    // Another file to check than the project's template, and its sheet ("" for the user to pick).
    QString m_sCheckPath;
    QString m_sCheckSheet;
    // The sheets of that file while the user picks one.
    QStringList m_checkSheets;
    // The last check that ran to its end; nullptr when none did since the project was shown.
    std::shared_ptr<const CompletedCheck> m_lastCheck;
    bool m_bLoaded = false;
};

} // namespace R2OZAVurevuv
