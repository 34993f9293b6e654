#pragma once

#include "contract/projectserver.h"
#include "platform/modRBLogMsg.h"
#include "scriptedobject.h"
#include "testsupport.h"

#include "automation/dictionary.h"
#include "automation/vector.h"
#include "suite/sharedproperties.h"
#include "suite/suiteclasses.h"

// A process with a login: the property store holds a login property string, logging starts
// afresh, and a fake project server stands under "W2MPDMProject.CProject" (it answers nothing
// until a test scripts it).
class ComponentTest : public ::testing::Test
{
protected:
    static inline const QString login = QStringLiteral("Language=chs;UserName=tester");

    // Before any fixture exists, so that the fakes a fixture puts in place stay in place.
    static void SetUpTestSuite() { suite::registerSuiteClasses(); }

    void SetUp() override
    {
        R2OZAVurevuv::modRBLogMsg::ResetProcLog();
        suite::SharedPropertyStore::instance().publish(QStringLiteral("PropsString"), login);
    }

    void TearDown() override
    {
        suite::SharedPropertyStore::instance().clear(suite::SharedPropertyStore::currentProcessId());
        R2OZAVurevuv::modRBLogMsg::ResetProcLog();
    }

    // A field-map package of `count` rows whose "FKey" values are prefix + 1, prefix + 2, ...
    static std::shared_ptr<automation::Vector> rows(int count, const QString &prefix = QStringLiteral("F"))
    {
        auto vector = automation::Vector::create();
        for (int i = 1; i <= count; ++i) {
            auto row = automation::Dictionary::create();
            row->setValue(projectserver::row::FKey, prefix + QString::number(i));
            vector->add(row);
        }
        return vector;
    }

    FakeObject server{projectserver::ProjectProgId, QStringLiteral("CProject")};
};
