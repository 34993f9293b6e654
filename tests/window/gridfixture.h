#pragma once

#include "automation/dictionary.h"
#include "automation/vector.h"
#include "contract/projectserver.h"
#include "host/embeddedlogin.h"
#include "platform/MMTS.h"
#include "platform/modRBLogMsg.h"
#include "scriptedobject.h"
#include "suite/messagebox.h"
#include "testsupport.h"
#include "windowprobe.h"

#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

// The window on the embedded server with its demo data, in Chinese, with a message box that
// records what it was asked to show, and field maps made up row by row.
class GridTest : public ::testing::Test
{
protected:
    struct Row
    {
        QString key;
        QString caption;
        qint32 page = 1;
        qint32 needSave = 0;
        QString valueType = QStringLiteral("VARCHAR(80)");
        QString srcTable;
        QString search;
        QString mapping;
        QString defaultValue;
        qint32 isUpdate = 0;
    };

    static Row field(const QString &key, const QString &caption, qint32 page = 1)
    {
        Row row;
        row.key = key;
        row.caption = caption;
        row.page = page;
        return row;
    }

    // A workbook of the tests' own; "columns.xls" has the sheets "Items" and "Other".
    static QString workbook(const char *name)
    {
        return QStringLiteral(PDM_WINDOW_WORKBOOKS "/") + QLatin1String(name);
    }

    GridTest()
    {
        boxes.answer(QStringLiteral("Show"), [this](automation::Arguments &args) {
            messages.append(args.at(0).string());
            return automation::Variant(suite::messagebox::Ok);
        });
    }

    void SetUp() override
    {
        qputenv("PDM_LANGUAGE", language);
        R2OZAVurevuv::MMTS::ResetLocalStrings();
        R2OZAVurevuv::modRBLogMsg::ResetProcLog();
        ASSERT_TRUE(dir.isValid());
        login = std::make_unique<host::EmbeddedLogin>(dir.filePath(QStringLiteral("projects.sqlite")));
        window = std::make_shared<R2OZAVurevuv::frmPDMProject>();
    }

    void TearDown() override
    {
        window.reset();
        login.reset();
        R2OZAVurevuv::MMTS::ResetLocalStrings();
        qunsetenv("PDM_LANGUAGE");
    }

    // Opens the window modally, runs `whileOpen` once it is up, then closes it by code.
    void runModal(const std::function<void()> &whileOpen)
    {
        QTimer::singleShot(0, window.get(), [this, whileOpen] {
            whileOpen();
            // Nothing to ask about on the way out.
            WindowProbe::setEditState(*window, QStringLiteral("OK"));
            window->close();
        });
        window->ShowModal();
    }

    static std::shared_ptr<automation::Dictionary> fieldRow(const Row &row)
    {
        namespace key = projectserver::row;
        auto dictionary = automation::Dictionary::create();
        dictionary->setValue(key::FKey, row.key);
        dictionary->setValue(key::FCaption, row.caption);
        dictionary->setValue(key::FPage, row.page);
        dictionary->setValue(key::FNeedSave, row.needSave);
        dictionary->setValue(key::FValueType, row.valueType);
        dictionary->setValue(key::FSrcTableName, row.srcTable);
        dictionary->setValue(key::FSrcFieldName,
                             row.srcTable.isEmpty() ? QString() : QStringLiteral("FNumber"));
        dictionary->setValue(key::FSearch, row.search);
        dictionary->setValue(key::FMappingFieldName, row.mapping);
        dictionary->setValue(key::FDefaultValue, row.defaultValue);
        dictionary->setValue(key::FIsUpdate, row.isUpdate);
        return dictionary;
    }

    // Puts a project with these rows into the window as if it had been loaded, then shows it.
    void showRows(const QList<Row> &rows, const QString &templatePath = {}, const QString &source = {},
                  const QString &state = QStringLiteral("OK"))
    {
        namespace key = projectserver::package;
        auto fieldMap = automation::Vector::create();
        for (const Row &row : rows)
            fieldMap->add(fieldRow(row));
        auto package = automation::Dictionary::create();
        package->setValue(key::ProjectName, QStringLiteral("测试方案"));
        package->setValue(key::FInterID, 0);
        package->setValue(key::ProjectType, projectType);
        package->setValue(key::TemplatePath, templatePath);
        package->setValue(key::Source, source);
        package->setValue(key::FieldMap, fieldMap);
        WindowProbe::setEditState(*window, state);
        WindowProbe::project(*window).SetPackage(package);
        window->txtTemplate->setText(QString());
        window->txtTemplate->setText(templatePath);
        window->cboSource->setText(source);
        WindowProbe::showFieldMap(*window);
        WindowProbe::lockMap(*window);
    }

    std::shared_ptr<automation::Dictionary> columnSetting(qint32 column) const
    {
        return window->ColSetting()->item(column).objectAs<automation::Dictionary>();
    }

    // The row cell setting of the default-value column for a row.
    std::shared_ptr<automation::Dictionary> defaultSetting(qint32 row) const
    {
        const auto rows =
            columnSetting(3)->value(QStringLiteral("ControlType")).objectAs<automation::Vector>();
        return rows ? rows->item(row).objectAs<automation::Dictionary>() : nullptr;
    }

    // The type of the project showRows puts in: 0 item, 1 BOM.
    qint32 projectType = 0;
    // The window's language; set before SetUp runs.
    QByteArray language = "chs";
    QTemporaryDir dir;
    FakeObject boxes{QStringLiteral("Platform.MessageBox"), QStringLiteral("MessageBox")};
    std::unique_ptr<host::EmbeddedLogin> login;
    std::shared_ptr<R2OZAVurevuv::frmPDMProject> window;
    QStringList messages;
};
