/*
 * Lets the window run inside the test process against fake objects. The constructor registers
 * their answers, so they are in place before SetUp or a window can ask. The project list and
 * packages are built from `projects` at the time of each call, so a test may change that list
 * beforehand and the window will see it. What the window tells the user collects in `messages` for
 * the test to check.
 */
#pragma once

#include "automation/dictionary.h"
#include "automation/recordset.h"
#include "automation/vector.h"
#include "contract/projectserver.h"
#include "controls/twips.h"
#include "platform/MMTS.h"
#include "platform/modRBLogMsg.h"
#include "scriptedobject.h"
#include "suite/messagebox.h"
#include "suite/sharedproperties.h"
#include "testsupport.h"
#include "window/frmPDMProject.h"

#include <QApplication>
#include <QTimer>

#include <functional>

// A logged-in process in the source language: a fake project server that answers the list
// from `projects`, a message box that records what it was asked to show, and helpers to open
// the window modally and close it by code.
class WindowTest : public ::testing::Test
{
protected:
    // The members stand in the order of the record set's fields, and the brace lists in `projects`
    // rely on the same order.
    struct ProjectRow
    {
        qint32 interId;
        QString name;
        qint32 type;
    };

    // In the order of the first three arguments of Show, from which it is filled.
    struct ShownMessage
    {
        QString text;
        qint32 buttons;
        QString title;
    };

    WindowTest()
    {
        server.answer(projectserver::project::GetProjectList,
                      [this](automation::Arguments &) { return automation::Variant(projectList()); });
        server.answer(projectserver::project::GetEmptyFieldMap,
                      automation::Variant(automation::Vector::create()));
        // The id is the second argument, at index 1. An answer given as a lambda is worked out at
        // each call, while the empty vectors around it are made once here.
        server.answer(projectserver::project::LoadProject,
                      [this](automation::Arguments &args) { return storedPackage(args.at(1).longValue()); });
        server.answer(projectserver::project::GetFieldMap, automation::Variant(automation::Vector::create()));
        // Returns OK at once, so code that asks the user something goes on without anyone pressing
        // a button.
        boxes.answer(QStringLiteral("Show"), [this](automation::Arguments &args) {
            messages.append({args.at(0).string(), args.at(1).longValue(), args.at(2).string()});
            return automation::Variant(suite::messagebox::Ok);
        });
    }

    void SetUp() override
    {
        // Published before the strings are reset, so whatever is read after the reset finds this
        // language.
        suite::SharedPropertyStore::instance().publish(QStringLiteral("PropsString"),
                                                       QStringLiteral("Language=chs"));
        R2OZAVurevuv::MMTS::ResetLocalStrings();
        R2OZAVurevuv::modRBLogMsg::ResetProcLog();
    }

    void TearDown() override
    {
        // The properties are kept per process and all cases of a run share one, so they are
        // cleared to keep the language from reaching the next case.
        suite::SharedPropertyStore::instance().clear(suite::SharedPropertyStore::currentProcessId());
        R2OZAVurevuv::MMTS::ResetLocalStrings();
    }

    std::shared_ptr<automation::Recordset> projectList() const
    {
        auto list = automation::Recordset::create();
        namespace field = projectserver::projectlist;
        // Fields have to be appended before the record set is opened, and each record below gives
        // its values in this same order.
        list->appendField(field::FInterID, qint32(automation::Recordset::FieldType::Integer));
        list->appendField(field::FName, qint32(automation::Recordset::FieldType::VarWChar), 250);
        list->appendField(field::FProjectType, qint32(automation::Recordset::FieldType::Integer));
        list->open();
        for (const ProjectRow &row : projects)
            list->appendRecord({row.interId, row.name, row.type});
        return list;
    }

    // The package of a listed project (no template, no rows), Nothing for any other id.
    automation::Variant storedPackage(qint32 interId) const
    {
        // Id 5 finds the third entry and gives a package of type 2. Id 3 matches no entry and
        // falls through to Nothing.
        for (const ProjectRow &row : projects) {
            if (row.interId != interId)
                continue;
            namespace key = projectserver::package;
            auto package = automation::Dictionary::create();
            package->setValue(key::ProjectName, row.name);
            package->setValue(key::FInterID, row.interId);
            package->setValue(key::ProjectType, row.type);
            package->setValue(key::FieldMap, automation::Vector::create());
            return automation::Variant(package);
        }
        return automation::Variant::nothing();
    }

    // Shows the window modally, runs `whileOpen` once it is up, then closes it by code.
    static void runModal(R2OZAVurevuv::frmPDMProject &window, const std::function<void()> &whileOpen = {})
    {
        // Queued before ShowModal because that call does not return until the window closes; the
        // timer then fires in its event loop. The function is captured by copy, and the window as
        // context drops the call if it is destroyed first. The close is reached even when an
        // ASSERT cuts the function short, since that returns from the function alone.
        QTimer::singleShot(0, &window, [&window, whileOpen] {
            if (whileOpen)
                whileOpen();
            window.close();
        });
        window.ShowModal();
    }

    // Closes whatever modal window is up as soon as the event loop runs.
    static void closeModalSoon()
    {
        // Has to be called before the modal window opens, since opening blocks the caller. If no
        // modal window is up when the timer fires, nothing happens.
        QTimer::singleShot(0, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
    }

    // The ids leave a gap after 2, so an id cannot be mistaken for a position in the list.
    QList<ProjectRow> projects = {
        {1, QStringLiteral("物料导入"), 0},
        {2, QStringLiteral("BOM导入"), 1},
        {5, QStringLiteral("工艺导入"), 2},
    };
    QList<ShownMessage> messages;
    // Members are destroyed in reverse order, so both fakes go before the lists their answers use.
    FakeObject server{projectserver::ProjectProgId, QStringLiteral("CProject")};
    FakeObject boxes{QStringLiteral("Platform.MessageBox"), QStringLiteral("MessageBox")};
};
