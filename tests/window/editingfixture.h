#pragma once

#include "automation/conversions.h"
#include "gridfixture.h"

#include <QFile>

// The window on the embedded server as a user drives it through its commands, with scripted
// answers for every box: message boxes answer from a queue (OK when it is empty), the name
// prompt from a queue of names ("" when empty), and the message list and error reporter record
// what they were given.
class EditingTest : public GridTest
{
protected:
    EditingTest()
    {
        boxes.answer(QStringLiteral("Show"), [this](automation::Arguments &args) {
            messages.append(args.at(0).string());
            buttons.append(args.at(1).longValue());
            return automation::Variant(answers.isEmpty() ? suite::messagebox::Ok : answers.takeFirst());
        });
        prompts.answer(QStringLiteral("Show"), [this](automation::Arguments &args) {
            proposedNames.append(args.at(3).string());
            return automation::Variant(names.isEmpty() ? QString() : names.takeFirst());
        });
        displayer.answer(QStringLiteral("Add"), [this](automation::Arguments &args) {
            listed.append(args.at(0).string());
            return automation::Variant();
        });
        displayer.answer(QStringLiteral("Show"), [this](automation::Arguments &) {
            ++listsShown;
            return automation::Variant();
        });
        for (const char *member : {"Cols", "Titles", "SetColWidth"})
            displayer.answer(QString::fromLatin1(member), automation::Variant());
        reporter.answer(QStringLiteral("ShowError"), [this](automation::Arguments &args) {
            reported.append(automation::CStr(args.at(0).object()->get(QStringLiteral("Description"))));
            return automation::Variant();
        });
    }

    void click(const char *tool) { Q_EMIT window->mnuMain->toolClicked(QString::fromLatin1(tool)); }
    void clickNode(qint32 interId)
    {
        window->tvwProjectName->nodeClicked(QStringLiteral("%1 PDM").arg(interId));
    }
    QString state() const { return window->EditState(); }

    // A new project with one free row, its property page filled as a user would: name,
    // template, sheet.
    void enterNewProject(const QString &name, const QString &templatePath = workbook("columns.xls"),
                         const QString &sheet = QStringLiteral("Items"))
    {
        showRows({field(QStringLiteral("FNote"), QStringLiteral("备注"))}, QString(), QString(),
                 QStringLiteral("ADD"));
        window->txtName->setText(name);
        window->txtTemplate->setText(templatePath);
        window->cboSource->setText(sheet);
    }

    // The id of a listed project by its name; 0 when it is not in the tree.
    qint32 idOf(const QString &name) const
    {
        for (const controls::TreeNodeInfo &node : window->tvwProjectName->nodes()) {
            if (node.text.startsWith(name + u'[') || node.text == name)
                return automation::CLng(automation::Val(node.key));
        }
        return 0;
    }

    QList<qint32> answers;
    QList<qint32> buttons;
    QStringList names;
    QStringList proposedNames;
    QStringList listed;
    int listsShown = 0;
    QStringList reported;
    FakeObject prompts{QStringLiteral("Platform.InputDialog"), QStringLiteral("InputDialog")};
    FakeObject displayer{QStringLiteral("W2Displayer.DispBuilder"), QStringLiteral("DispBuilder")};
    FakeObject reporter{QStringLiteral("Platform.ErrorReporter"), QStringLiteral("ErrorReporter")};
};
