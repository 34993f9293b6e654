/*
 * Covers what the controls have in common: geometry in twips, type names, the enabled flag,
 * background colours and the collection that finds controls by name. Geometry tests replace the
 * screen's scale with a TwipsPerPixelScope, so that conversions give fixed numbers. Most of the
 * broader tests walk a table of cases and make a new window for a row where a control is needed.
 * Invalid input is expected to raise a ControlError and leave the earlier state as it was.
 */
#include "controls/colorref.h"
#include "controls/combobox.h"
#include "controls/commandbar.h"
#include "controls/commandbutton.h"
#include "controls/controlcollection.h"
#include "controls/filedialog.h"
#include "controls/frame.h"
#include "controls/imagelist.h"
#include "controls/label.h"
#include "controls/lockable.h"
#include "controls/picturebox.h"
#include "controls/spreadsheet.h"
#include "controls/tabcontrol.h"
#include "controls/textbox.h"
#include "controls/treeview.h"
#include "controls/twips.h"
#include "controlstestsupport.h"

#include <QWidget>

#include <memory>

using namespace controls;

namespace {

// The first four lengths are the twips set, the read ones the twips that must come back after
// rounding to whole pixels.
struct GeometryCase
{
    const char *name;
    double twipsPerPixel;
    double left, top, width, height;
    double readLeft, readTop, readWidth, readHeight;
};

TEST(TwipsGeometry, KeepsWholePixelsAndReadsThemBackInTwips)
{
    // Lengths are divided by the scale, rounded and multiplied back. At 15, 125 is 8.33 pixels, so
    // 8 and 120 twips, while 100 is 6.67, so 7 and 105. At 12, 3705 is 308.75, so 309 and 3708. At
    // 10, 125 is 12.5, which rounds up to 13 and gives 130.
    const GeometryCase cases[] = {
        {"exactAt96Dpi", 15, 1800, 240, 3705, 345, 1800, 240, 3705, 345},
        {"roundedAt96Dpi", 15, 125, 7, 100, 22, 120, 0, 105, 15},
        {"roundedAt120Dpi", 12, 1800, 240, 3705, 345, 1800, 240, 3708, 348},
        {"halfRoundsUpAt144Dpi", 10, 125, 15, 3005, 0, 130, 20, 3010, 0},
        {"negativeLeft", 15, -75, -30, 30, 30, -75, -30, 30, 30},
    };
    for (const GeometryCase &row : cases) {
        SCOPED_TRACE(row.name);
        // The scope lasts for one row, so the next row starts from the screen's own scale again.
        TwipsPerPixelScope scale(row.twipsPerPixel, row.twipsPerPixel);
        QWidget window;
        TextBox box(QStringLiteral("txtName"), &window);
        box.setGeometryTwips(row.left, row.top, row.width, row.height);
        EXPECT_DOUBLE_EQ(box.leftTwips(), row.readLeft);
        EXPECT_DOUBLE_EQ(box.topTwips(), row.readTop);
        EXPECT_DOUBLE_EQ(box.widthTwips(), row.readWidth);
        EXPECT_DOUBLE_EQ(box.heightTwips(), row.readHeight);
        EXPECT_EQ(box.width(), qRound(row.readWidth / row.twipsPerPixel));
    }
}

TEST(TwipsGeometry, SingleSettersKeepTheOtherEdges)
{
    TwipsPerPixelScope scale(15, 15);
    QWidget window;
    Label label(QStringLiteral("lblName"), &window);
    label.setGeometryTwips(240, 240, 1335, 195);
    label.setWidthTwips(3000);
    label.setTopTwips(840);
    // In pixels: left 240/15 = 16 and height 195/15 = 13 are untouched, top is 840/15 = 56 and
    // width 3000/15 = 200. Moving the top keeps the height.
    EXPECT_EQ(label.geometry(), QRect(16, 56, 200, 13));
}

TEST(TwipsGeometry, NegativeSizeIsRefusedAndChangesNothing)
{
    TwipsPerPixelScope scale(15, 15);
    QWidget window;
    Frame frame(QStringLiteral("fraMap"), &window);
    frame.setGeometryTwips(120, 360, 3000, 3000);
    EXPECT_CONTROL_ERROR(frame.setGeometryTwips(0, 0, -15, 300), error::InvalidPropertyValue);
    // -1 twip would round to 0 pixels, so the sign has to be checked before the conversion.
    EXPECT_CONTROL_ERROR(frame.setHeightTwips(-1), error::InvalidPropertyValue);
    // Still 120/15, 360/15 and 3000/15: the refused call must not have moved the frame to 0, 0
    // before raising.
    EXPECT_EQ(frame.geometry(), QRect(8, 24, 200, 200));
}

// Scopes nest like a stack: leaving the inner one brings back 12 and 10, leaving the outer one the
// screen's scale. Within the inner one 300 twips are 300/20 = 15 pixels.
TEST(TwipsGeometry, ScopeRestoresThePreviousScale)
{
    const double screen = twipsPerPixelX();
    {
        TwipsPerPixelScope outer(12, 10);
        EXPECT_DOUBLE_EQ(twipsPerPixelX(), 12);
        EXPECT_DOUBLE_EQ(twipsPerPixelY(), 10);
        {
            TwipsPerPixelScope inner(20, 20);
            EXPECT_EQ(twipsToPixelsY(300), 15);
        }
        EXPECT_DOUBLE_EQ(twipsPerPixelY(), 10);
    }
    EXPECT_DOUBLE_EQ(twipsPerPixelX(), screen);
}

struct TypeCase
{
    const char *typeName;
    // Makes the control as a child of the given window, which then deletes it.
    std::function<Control *(QWidget *)> create;
    bool lockable;
};

TEST(ControlTypes, EachControlNamesItsTypeAndOnlyInputControlsLock)
{
    const std::vector<TypeCase> cases = {
        {"TextBox", [](QWidget *p) { return new TextBox("a", p); }, true},
        {"ComboBox", [](QWidget *p) { return new ComboBox("a", p); }, true},
        {"Label", [](QWidget *p) { return new Label("a", p); }, false},
        {"Frame", [](QWidget *p) { return new Frame("a", p); }, false},
        {"CommandButton", [](QWidget *p) { return new CommandButton("a", p); }, false},
        {"PictureBox", [](QWidget *p) { return new PictureBox("a", p); }, false},
        {"TabControl", [](QWidget *p) { return new TabControl("a", p); }, false},
        {"TreeView", [](QWidget *p) { return new TreeView("a", p); }, false},
        {"ImageList", [](QWidget *p) { return new ImageList("a", p); }, false},
        {"Spreadsheet", [](QWidget *p) { return new Spreadsheet("a", p); }, false},
        {"CommandBar", [](QWidget *p) { return new CommandBar("a", p); }, false},
        {"FileDialog", [](QWidget *p) { return new FileDialog("a", p); }, false},
    };
    for (const TypeCase &row : cases) {
        SCOPED_TRACE(row.typeName);
        QWidget window;
        Control *control = row.create(&window);
        EXPECT_EQ(control->typeName(), QString::fromLatin1(row.typeName));
        EXPECT_EQ(control->name(), QStringLiteral("a"));
        // Being lockable is a matter of the class, found by a cast: only the text box and the
        // combo box derive from Lockable.
        EXPECT_EQ(dynamic_cast<Lockable *>(control) != nullptr, row.lockable);
    }
}

// Showing a window also shows its children unless they were hidden explicitly, so the image list
// and the dialog must keep themselves hidden; the text box shows the normal case.
TEST(ControlTypes, HiddenControlsStayHiddenWhenTheWindowShows)
{
    QWidget window;
    ImageList images(QStringLiteral("ilsMain"), &window);
    FileDialog dialog(QStringLiteral("dlgSelFile"), &window);
    TextBox box(QStringLiteral("txtName"), &window);
    window.show();
    EXPECT_FALSE(images.isVisible());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(box.isVisible());
}

TEST(ControlState, EnabledIsTheControlsOwnFlag)
{
    QWidget window;
    Frame frame(QStringLiteral("fraProp"), &window);
    TextBox box(QStringLiteral("txtName"), &frame);
    frame.setEnabled(false);
    EXPECT_TRUE(box.enabled());
    EXPECT_FALSE(box.isEnabled());
    box.setEnabled(false);
    frame.setEnabled(true);
    // The box was disabled while its frame was disabled too. Enabling the frame must not enable
    // the box again.
    EXPECT_FALSE(box.enabled());
}

struct ColorCase
{
    quint32 value;
    QColor color;
};

TEST(BackColor, ValuesAreBlueGreenRedAndSystemColoursComeFromThePalette)
{
    // Red is the lowest byte: 0x00E1FFFF splits into blue E1, green FF and red FF. The last two
    // values stand for palette entries, so they are compared with the running application's
    // palette.
    const std::vector<ColorCase> cases = {
        {0x00E1FFFF, QColor(0xFF, 0xFF, 0xE1)},
        {0x00F0FFFF, QColor(0xFF, 0xFF, 0xF0)},
        {0x000000FF, QColor(0xFF, 0, 0)},
        {0x00FF0000, QColor(0, 0, 0xFF)},
        {systemcolor::Window, QGuiApplication::palette().color(QPalette::Base)},
        {systemcolor::ButtonFace, QGuiApplication::palette().color(QPalette::Button)},
    };
    for (const ColorCase &row : cases) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(colorFromRef(row.value), row.color);
        // Values with the top bit set name a system colour. The palette colour they yield does not
        // tell which name it came from, so only plain colours are converted back.
        if (!(row.value & 0x80000000)) {
            EXPECT_EQ(colorRef(row.color), row.value);
        }
    }
    // The first has a top byte that is neither 0 nor 0x80, the second has the system bit with an
    // index that is not accepted, and the third has all bits set.
    for (quint32 invalid : {0x01000000u, 0x80000020u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(invalid);
        EXPECT_FALSE(isValidColorRef(invalid));
        EXPECT_CONTROL_ERROR(colorFromRef(invalid), error::InvalidPropertyValue);
    }
}

TEST(BackColor, ControlShowsItAndKeepsItsColourOnABadValue)
{
    QWidget window;
    Label label(QStringLiteral("lblName"), &window);
    EXPECT_EQ(label.backColor(), systemcolor::ButtonFace);
    label.setBackColor(0x00E1FFFF);
    // The top byte 0x12 makes the value invalid; the colour set just before has to remain, both in
    // the property and in the palette of the inner widget.
    EXPECT_CONTROL_ERROR(label.setBackColor(0x12345678), error::InvalidPropertyValue);
    EXPECT_EQ(label.backColor(), 0x00E1FFFFu);
    EXPECT_EQ(label.findChild<QWidget *>()->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0xE1));
}

TEST(ControlCollection, ListsControlsInCreationOrderAndFindsThemByName)
{
    QWidget window;
    ControlCollection collection;
    // add() hands back the pointer with its own type, so a control can be created and registered
    // in one expression.
    auto *name = collection.add(new TextBox(QStringLiteral("txtName"), &window));
    auto *type = collection.add(new ComboBox(QStringLiteral("cboType"), &window));
    auto *label = collection.add(new Label(QStringLiteral("lblName"), &window));

    EXPECT_EQ(collection.controls(), (QList<Control *>{name, type, label}));
    EXPECT_EQ(collection.find(QStringLiteral("CBOTYPE")), type);
    EXPECT_EQ(collection.find<ComboBox>(QStringLiteral("cboType")), type);
    // The name exists but belongs to a combo box: a search by type returns null instead of
    // raising.
    EXPECT_EQ(collection.find<TextBox>(QStringLiteral("cboType")), nullptr);
    EXPECT_EQ(collection.find(QStringLiteral("cmdOpen")), nullptr);

    // Names are unique regardless of case. The refused label is still a child of the window, which
    // deletes it.
    EXPECT_CONTROL_ERROR(collection.add(new Label(QStringLiteral("TXTNAME"), &window)), error::KeyNotUnique);
    // The type is spelled out because it cannot be deduced from nullptr.
    EXPECT_CONTROL_ERROR(collection.add<Label>(nullptr), error::InvalidPropertyValue);
    EXPECT_EQ(collection.count(), 3);

    // A deleted control has to vanish from the collection by itself; otherwise the list and the
    // search would hand out a dangling pointer. The others keep their order.
    delete type;
    EXPECT_EQ(collection.controls(), (QList<Control *>{name, label}));
    EXPECT_EQ(collection.find(QStringLiteral("cboType")), nullptr);
}

} // namespace
