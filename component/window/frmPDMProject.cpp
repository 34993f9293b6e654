/*
 * Builds the project dialog's controls, lays them out and takes the window through loading, key
 * handling and closing. The constructor creates and connects the controls and ends with a first
 * layout at the design size, whose frame width becomes the reference for later resizing. ShowModal
 * then fills them once, before the modal loop starts. Control signals go to handlers of the same
 * class, and layout runs again when the window is resized or the tree's names need another width.
 * Closing goes through closeEvent and Form_Unload, which can refuse it when edits are kept.
 */
#include "frmPDMProject.h"

#include "gateway/CSubmessage.h"
#include "grid/backgroundjob.h"
#include "grid/gridcells.h"
#include "model/CProject.h"
#include "platform/MMTS.h"
#include "platform/MNetControl.h"
#include "platform/ignoringerrors.h"
#include "platform/proclogscope.h"
#include "window/importpreviewpage.h"

#include "automation/automationerror.h"
#include "automation/conversions.h"
#include "suite/messagebox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

#include "controls/stockicons.h"
#include "controls/twips.h"

#include <cmath>

namespace R2OZAVurevuv {

using namespace automation;

namespace {

// Sizes here are in twips, 1440 to the inch; at 15 twips per pixel the design window is 763 by 530
// pixels.
constexpr double DesignWidth = 11445;
constexpr double DesignHeight = 7950;
constexpr double DesignTreeWidth = 2505;
// The most of the window's width the tree takes for its names.
constexpr double MostTreeShare = 0.4;
constexpr qint32 HelpID = 300259;
// Design sizes of the fields that follow their frame's width.
constexpr double DescWidth = 6735;
constexpr double TemplateWidth = 6345;
constexpr double OpenLeft = 8160;
constexpr double SourceWidth = 6495;

// The tree keeps its design width, or its design share of a wider window, and widens further
// while its names need it, within its most share of the window.
double treeWidth(double formWidth, double neededWidth)
{
    // At the design width of 11445 this gives 2505, and the most share is 4578: names needing 3000
    // get 3000, names needing 6000 get 4578. In a window 5000 wide the share is only 2000, so the
    // outer qMax keeps the tree at 2505.
    const double grown = qMax(DesignTreeWidth, formWidth * DesignTreeWidth / DesignWidth);
    return qMax(grown, qMin(neededWidth, formWidth * MostTreeShare));
}

// The key code the window's key handler expects: F1 to F12 are 112 to 123, letters and digits
// their upper-case character code; keys without such a code are 0.
qint16 keyCodeOf(const QKeyEvent &event)
{
    const int key = event.key();
    // Qt's function key codes are consecutive, so the offset from F1 carries over: F5 gives 112 +
    // 4 = 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return qint16(112 + key - Qt::Key_F1);
    // Qt's codes for these keys equal the upper-case character codes, whatever the Shift state, so
    // they pass unchanged.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return qint16(key);
    return 0;
}

// Packs the modifiers into bits, Shift 1, Ctrl 2 and Alt 4, so Ctrl with Alt gives 6. Form_KeyDown
// receives the value but does not use it.
qint16 shiftStateOf(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    return qint16((modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
                  (modifiers & Qt::AltModifier ? 4 : 0));
}

} // namespace

// The controls are created and their signals connected before the project and the lookup object
// exist, so a handler that runs during CreateControls finds both pointers null.
frmPDMProject::frmPDMProject()
{
    // A failure goes to the code creating the window and the log shows the scope unfinished.
    const ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.frmPDMProject.Form_Initialize"),
                                ProcLogScope::LeaveOpenOnError);
    CreateControls();
    m_objProject = CProject::create();
    m_objSubmessage = std::make_shared<CSubmessage>();
    m_objSubmessage->SetDsnString(MMTS::GetPropsString());
}

frmPDMProject::~frmPDMProject()
{
    // The background jobs go first, while the project, the lookup object and the child controls
    // still exist; the controls are destroyed only after this body, by the base class.
    m_rowJob.reset();
    m_checkJob.reset();
    // Form_Load installs the filter; if the window was never loaded, Qt ignores the removal.
    qApp->removeEventFilter(this);
    m_objProject = nullptr;
    m_objSubmessage = nullptr;
}

QWidget *frmPDMProject::widget() const
{
    // The method is const but its callers need a widget they can change, hence the cast.
    return const_cast<frmPDMProject *>(this);
}

void frmPDMProject::ShowModal()
{
    // The flag is set only after Form_Load returns, so a load that throws is tried again at the
    // next call. exec() returns once closeEvent has called done().
    if (!m_bLoaded) {
        Form_Load();
        m_bLoaded = true;
    }
    exec();
}

void frmPDMProject::InitClientMode(bool bIsClient, qint32 lCurrentID)
{
    m_bIsClient = bIsClient;
    // An ID of zero or less leaves the selected ID as it was; Form_Load reads both values, so they
    // have to be set before the first showing.
    if (lCurrentID > 0)
        m_lSelectedID = lCurrentID;
}

// The controls at their design places, in twips; the parts marked "by resize" follow from the
// design client area through Form_Resize.
void frmPDMProject::CreateControls()
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(true);
    // The window is still hidden, so Qt holds back the resize event until it is shown; that is why
    // the layout is called explicitly at the end of this method.
    resize(int(std::lround(DesignWidth / controls::twipsPerPixelX())),
           int(std::lround(DesignHeight / controls::twipsPerPixelY())));

    mnuMain = Controls.add(new controls::CommandBar(QStringLiteral("mnuMain"), this));
    mnuMain->setGeometryTwips(0, 0, DesignWidth, 855);
    CreateCommandBar();

    ilsMain = Controls.add(new controls::ImageList(QStringLiteral("ilsMain"), this));
    ilsMain->add(controls::stockIcon(controls::StockIcon::FolderClosed));
    ilsMain->add(controls::stockIcon(controls::StockIcon::DocumentSelected));
    ilsMain->add(controls::stockIcon(controls::StockIcon::Document));
    ilsMain->add(controls::stockIcon(controls::StockIcon::FolderOpen));

    tvwProjectName = Controls.add(new controls::TreeView(QStringLiteral("tvwProjectName"), this));
    tvwProjectName->setImageList(ilsMain);
    // The top of 885 is the bar's 855 plus the gap of 30 that Form_Resize also keeps.
    tvwProjectName->setGeometryTwips(0, 885, 2505, DesignHeight - 885);

    Picture1 = Controls.add(new controls::PictureBox(QStringLiteral("Picture1"), this));
    tabProject = Controls.add(new controls::TabControl(QStringLiteral("tabProject"), Picture1->clientArea()));
    // The order of the tabs fixes their page indexes: 0 for the properties, 1 for the mapping and
    // 2 for the preview. PreviewPage must follow if a tab is inserted or moved.
    tabProject->addTab(QStringLiteral("方案属性"));
    tabProject->addTab(QStringLiteral("字段映射"));
    tabProject->addTab(QStringLiteral("导入预览"));

    QWidget *propertyPage = tabProject->page(0);
    fraProp = Controls.add(new controls::Frame(QStringLiteral("fraProp"), propertyPage));
    // The frame's left and top stay as set here; Form_Resize changes only its width and height.
    fraProp->setGeometryTwips(120, 360, 8900, 6000);
    lblName = Controls.add(new controls::Label(QStringLiteral("lblName"), fraProp));
    lblName->setGeometryTwips(240, 240, 1335, 255);
    txtName = Controls.add(new controls::TextBox(QStringLiteral("txtName"), fraProp));
    txtName->setGeometryTwips(1800, 240, 3705, 345);
    lblType = Controls.add(new controls::Label(QStringLiteral("lblType"), fraProp));
    lblType->setGeometryTwips(240, 840, 1200, 255);
    cboType = Controls.add(new controls::ComboBox(QStringLiteral("cboType"), fraProp));
    cboType->setGeometryTwips(1800, 840, 3735, 300);
    lblDesc = Controls.add(new controls::Label(QStringLiteral("lblDesc"), fraProp));
    lblDesc->setGeometryTwips(240, 1470, 1335, 375);
    txtDesc = Controls.add(
        new controls::TextBox(QStringLiteral("txtDesc"), fraProp, controls::TextBox::Lines::Multi));
    txtDesc->setGeometryTwips(1800, 1440, DescWidth, 1335);
    lblTemplate = Controls.add(new controls::Label(QStringLiteral("lblTemplate"), fraProp));
    lblTemplate->setGeometryTwips(240, 3000, 1335, 255);
    txtTemplate = Controls.add(new controls::TextBox(QStringLiteral("txtTemplate"), fraProp));
    txtTemplate->setGeometryTwips(1800, 3000, TemplateWidth, 345);
    txtTemplate->setLocked(true);
    cmdOpen = Controls.add(new controls::CommandButton(QStringLiteral("cmdOpen"), fraProp));
    cmdOpen->setGeometryTwips(OpenLeft, 3000, 375, 330);
    cmdOpen->setCaption(QStringLiteral("..."));

    QWidget *mappingPage = tabProject->page(1);
    fraMap = Controls.add(new controls::Frame(QStringLiteral("fraMap"), mappingPage));
    fraMap->setGeometryTwips(120, 360, 8900, 6000);
    lblSource = Controls.add(new controls::Label(QStringLiteral("lblSource"), fraMap));
    lblSource->setGeometryTwips(240, 300, 1335, 255);
    cboSource = Controls.add(new controls::ComboBox(QStringLiteral("cboSource"), fraMap));
    cboSource->setGeometryTwips(1800, 240, SourceWidth, 300);
    vsMap = Controls.add(new controls::Spreadsheet(QStringLiteral("vsMap"), fraMap));
    vsMap->setGeometryTwips(0, 800, 8900, 5200);
    // The default values and their descriptions take the width the grid has beyond its columns.
    vsMap->setSpareWidthColumns(DefaultColumn, DescriptionColumn);

    dlgSelFile = Controls.add(new controls::FileDialog(QStringLiteral("dlgSelFile"), this));
    pagPreview = new ImportPreviewPage(tabProject->page(PreviewPage));
    InitFileCheck();

    connect(tvwProjectName, &controls::TreeView::nodeClicked, this,
            [this](const QString &key) { tvwProjectName_NodeClick(key); });
    connect(tvwProjectName, &controls::TreeView::neededWidthChanged, this, [this] { Form_Resize(); });
    connect(tvwProjectName, &controls::TreeView::nodeDoubleClicked, this,
            [this](const QString &) { tvwProjectName_DblClick(); });
    // Only arriving at the preview page refreshes it here; switching to another page does nothing.
    connect(tabProject, &controls::TabControl::currentChanged, this, [this](int current, int) {
        if (current == PreviewPage)
            RefreshImportPreview();
    });
    connect(txtName, &controls::TextBox::changed, this, [this] { txtName_Change(); });
    connect(txtDesc, &controls::TextBox::changed, this, [this] { txtDesc_Change(); });
    connect(txtTemplate, &controls::TextBox::changed, this, [this] { txtTemplate_Change(); });
    connect(cboType, &controls::ComboBox::clicked, this, [this] { cboType_Click(); });
    connect(cboSource, &controls::ComboBox::clicked, this, [this] { cboSource_Click(); });
    connect(mnuMain, &controls::CommandBar::toolClicked, this,
            [this](const QString &toolName) { mnuMain_ToolClick(toolName); });
    connect(mnuMain, &controls::CommandBar::bandOpening, this,
            [this](const QString &bandName, bool &cancel) { mnuMain_BandOpen(bandName, cancel); });
    connect(cmdOpen, &controls::CommandButton::clicked, this, [this] { cmdOpen_Click(); });
    connect(vsMap, &controls::Spreadsheet::changed, this,
            [this](int col, int row) { vsMap_Change(col, row); });
    // cancel is handed on by reference, so that the handler can keep the user in the cell.
    connect(vsMap, &controls::Spreadsheet::leaveCell, this,
            [this](int col, int row, int newCol, int newRow, bool &cancel) {
                vsMap_LeaveCell(col, row, newCol, newRow, cancel);
            });
    connect(vsMap, &controls::Spreadsheet::comboSelChange, this,
            [this](int col, int row) { vsMap_ComboSelChange(col, row); });

    // Has to come last: the layout touches the controls made above, and its first run, at the
    // design size, records the frame width that AnchorFieldsToFrames measures against.
    Form_Resize();
}

void frmPDMProject::Form_Load()
{
    // Installed on the application, not on the window, because key presses go to the focused child
    // control and a filter on the window alone would not see them first.
    qApp->installEventFilter(this);
    InitCaptions();
    // shared_from_this() needs a shared pointer that already owns the window, so this step cannot
    // move into the constructor.
    MMTS::SetFormFont(shared_from_this());
    InitCaptions();
    // The grid's width in twips as laid out before the window is first shown, taken ahead of
    // InitMap.
    m_lMapWidth = qint32(std::lround(vsMap->widthTwips()));
    InitPropertyControls();
    InitTree();
    InitReturnTool();
    InitMap();
    txtTemplate_Change();
    // Any state other than MODIFY or ADD counts as viewing for isEditing(). It is set before the
    // first node is clicked below.
    m_sEditState = QStringLiteral("OK");
    const QList<controls::TreeNodeInfo> nodes = tvwProjectName->nodes();
    // Runs the click handler directly, as no user click has happened yet; an empty tree is left
    // alone.
    if (!nodes.isEmpty())
        tvwProjectName_NodeClick(nodes.first().key);
    // Project nodes are looked up by their ID as text, so a selected ID of 12 is sought as "12".
    // Without a positive ID from InitClientMode this is "0".
    if (m_bIsClient)
        SelectNodeByKey(QString::number(m_lSelectedID));
    // The tree's width follows the names it now holds.
    Form_Resize();
}

void frmPDMProject::InitPropertyControls()
{
    ListProjectType(0);
    // The text is set after the list of types has been filled, through the same localisation the
    // platform gives other texts.
    cboType->setText(MMTS::LoadLocalString(QStringLiteral("物料")));
    txtName->setMaxLength(CProject::MAX_LENGTH_NAME);
    txtDesc->setMaxLength(CProject::MAX_LENGTH_DESCRIPTION);
    txtTemplate->setLocked(true);
}

void frmPDMProject::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

// Lays the window out from the top down and from left to right; the order matters, as each step
// reads sizes set by earlier ones. Each step has its own ignoringErrors, so a failure in one does
// not keep the following ones from running.
void frmPDMProject::Form_Resize()
{
    const double formWidth = width() * controls::twipsPerPixelX();
    const double formHeight = height() * controls::twipsPerPixelY();
    // The bar gets its new width and is laid out again before its docked height is read, since its
    // tools may wrap into another number of rows.
    ignoringErrors([&] {
        mnuMain->setWidthTwips(formWidth);
        mnuMain->recalcLayout();
    });
    ignoringErrors([&] { mnuMain->setHeightTwips(mnuMain->dockedHeightTwips()); });
    ignoringErrors([&] { tvwProjectName->setTopTwips(mnuMain->dockedHeightTwips() + 30); });
    ignoringErrors([&] { tvwProjectName->setHeightTwips(formHeight - tvwProjectName->topTwips()); });
    ignoringErrors(
        [&] { tvwProjectName->setWidthTwips(treeWidth(formWidth, tvwProjectName->neededWidthTwips())); });
    // The gap of 50 is taken off the width again below: with a window of 11445 and a tree of 2505,
    // the right side starts at 2555 and is 8890 wide.
    ignoringErrors([&] { Picture1->setLeftTwips(tvwProjectName->widthTwips() + 50); });
    ignoringErrors([&] { Picture1->setTopTwips(tvwProjectName->topTwips()); });
    ignoringErrors([&] { Picture1->setWidthTwips(formWidth - tvwProjectName->widthTwips() - 50); });
    ignoringErrors([&] { Picture1->setHeightTwips(formHeight - Picture1->topTwips()); });
    ignoringErrors([&] {
        tabProject->setTopTwips(0);
        tabProject->setLeftTwips(0);
    });
    ignoringErrors([&] {
        tabProject->setHeightTwips(Picture1->scaleHeightTwips());
        tabProject->setWidthTwips(Picture1->scaleWidthTwips());
    });
    // Of the 250 and 500 taken off, 120 and 360 are the frame's own left and top from
    // CreateControls; the rest is the margin at its right and bottom.
    ignoringErrors([&] {
        fraProp->setWidthTwips(tabProject->widthTwips() - 250);
        fraProp->setHeightTwips(tabProject->heightTwips() - 500);
    });
    ignoringErrors([&] {
        fraMap->setWidthTwips(tabProject->widthTwips() - 250);
        fraMap->setHeightTwips(tabProject->heightTwips() - 500);
    });
    // Needs the new width of fraProp. The fields of fraMap can use the same growth because both
    // frames are sized by the same formula.
    ignoringErrors([&] { AnchorFieldsToFrames(); });
    ignoringErrors([&] {
        vsMap->setLeftTwips(0);
        vsMap->setTopTwips(800);
    });
    // The grid fills its frame below the sheet selection; its top must already be set, as the
    // height is derived from it.
    ignoringErrors([&] {
        vsMap->setHeightTwips(fraMap->heightTwips() - vsMap->topTwips());
        vsMap->setWidthTwips(fraMap->widthTwips());
    });
    // The preview takes the mapping frame's rectangle, so that both pages have the same margins.
    ignoringErrors([&] { pagPreview->place(fraMap->geometry()); });
}

// The long fields of the two pages keep the distance from their frame's right edge that they
// have at the design size (the first layout), so that a wider tree or a narrower window does
// not hide them and a wider window gives them room; the short ones keep their design sizes.
void frmPDMProject::AnchorFieldsToFrames()
{
    // Zero means not yet recorded. Only the first layout fills it; were it taken again later, the
    // growth would come out as 0 and the fields would stop following the window.
    if (m_dDesignFrameWidth <= 0)
        m_dDesignFrameWidth = fraProp->widthTwips();
    // A frame 1000 wider than at first makes the description 7735 wide and moves the button to
    // 9160; one 7000 narrower would give the description -265, which qMax raises to 0. The
    // template box and the button shift by the same amount, so they do not overlap as they grow.
    const double dGrowth = fraProp->widthTwips() - m_dDesignFrameWidth;
    txtDesc->setWidthTwips(qMax(DescWidth + dGrowth, 0.0));
    txtTemplate->setWidthTwips(qMax(TemplateWidth + dGrowth, 0.0));
    cmdOpen->setLeftTwips(OpenLeft + dGrowth);
    cboSource->setWidthTwips(qMax(SourceWidth + dGrowth, 0.0));
}

// Key preview: the window sees every key pressed in it before the focused control does.
bool frmPDMProject::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // A key travels from the focused widget up through its parents; take it once, where it
        // starts.
        const auto *target = qobject_cast<QWidget *>(watched);
        const QWidget *focused = QApplication::focusWidget();
        // Keys for other windows, such as a message box on top of this one, are left out by the
        // window() test. Objects that are not widgets give a null target. With no focused widget,
        // the window itself counts as the starting point.
        if (target && target->window() == this && (target == focused || (!focused && target == this))) {
            const auto &keyEvent = static_cast<const QKeyEvent &>(*event);
            Form_KeyDown(keyCodeOf(keyEvent), shiftStateOf(keyEvent));
        }
    }
    // The key is not consumed here; the base class decides, and the focused control normally still
    // gets it.
    return QDialog::eventFilter(watched, event);
}

void frmPDMProject::Form_KeyDown(qint16 KeyCode, qint16 Shift)
{
    Q_UNUSED(Shift);
    // The error is shown here because this runs inside Qt's event delivery, which exceptions must
    // not pass through.
    try {
        MMTS::ShowHelpOnKey(KeyCode, HelpID, QString(), 0, QString(), 0);
    } catch (const AutomationError &failure) {
        MMTS::MsgBox(failure.description(), suite::messagebox::Information);
    }
}

// QDialog answers Escape with reject(); the window has no cancel key and closes only through
// close() (close box, close command), whose closeEvent ends the dialog itself. Escape stops a
// running check of a file.
void frmPDMProject::reject()
{
    CancelFileCheck();
}

void frmPDMProject::closeEvent(QCloseEvent *event)
{
    qint16 Cancel = 0;
    Form_Unload(Cancel);
    // An ignored close event leaves the window open and the modal loop running.
    if (Cancel == 1) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
    // QDialog::closeEvent goes through reject(), which in this class only cancels a file check, so
    // done() is what hides the window and lets exec() return.
    done(QDialog::Rejected);
}

// Sets Cancel to 1 when the edits are kept and to 0 after they were saved or dropped. When nothing
// was being edited, it leaves the caller's value, which closeEvent starts at 0.
void frmPDMProject::Form_Unload(qint16 &Cancel)
{
    const UnsavedData answer = AskToSaveEdits();
    if (answer == UnsavedData::Kept)
        Cancel = 1;
    else if (answer != UnsavedData::NotEditing)
        Cancel = 0;
    // The running job is stopped and waited for before the function lock is given back, and only
    // once the close is certain.
    if (Cancel != 1)
        StopFileCheck();
    if (Cancel != 1 && m_ITaskID > 0)
        MNetControl::ReleaseFunc(m_ITaskID);
    // Runs for a refused close as well. Val reads the leading number, so "42" gives 42, while the
    // root key "PDM" has none and gives 0, which GetProjectID reports as no project.
    m_lSelectedID = qint32(Val(m_sCurrentID));
}

const MemberTable<frmPDMProject> &frmPDMProject::members()
{
    // Built once, on the first call, and shared by all instances; each entry therefore receives
    // the window it acts on as self.
    static const MemberTable<frmPDMProject> table = [] {
        MemberTable<frmPDMProject> t;
        // The two numbers are the fewest and the most arguments accepted. The method has no
        // result, so an empty Variant is returned.
        t.method(QStringLiteral("InitClientMode"), 2, 2, [](frmPDMProject &self, Arguments &args) {
            self.InitClientMode(CBool(args.at(0)), CLng(args.at(1)));
            return Variant();
        });
        t.method(QStringLiteral("GetProjectID"), 0, 0,
                 [](frmPDMProject &self, Arguments &) { return Variant(self.GetProjectID()); });
        t.method(QStringLiteral("GetExcelFields"), 3, 3, [](frmPDMProject &self, Arguments &args) {
            return Variant(self.GetExcelFields(CStr(args.at(0)), CStr(args.at(1)), CStr(args.at(2))));
        });
        t.method(QStringLiteral("CheckRight"), 1, 1, [](frmPDMProject &self, Arguments &args) {
            return Variant(self.CheckRight(CStr(args.at(0))));
        });
        // The first function reads the lock handle and the second writes it, so code outside can
        // hand the window a lock, which Form_Unload then releases.
        t.property(
            QStringLiteral("m_ITaskID"),
            [](frmPDMProject &self, Arguments &) { return Variant(self.m_ITaskID); },
            [](frmPDMProject &self, Arguments &, const Variant &value) { self.m_ITaskID = CLng(value); });
        return t;
    }();
    return table;
}

} // namespace R2OZAVurevuv
