/*
 * Checks how MMTS reads the login from the shared property store and takes its property string
 * apart. GetConnectionProperty fetches a value from the store; GetPropsString and GetLoginObject
 * build on it, and GetPropsValue picks one entry out of the string. The reading helpers consume
 * their input: each returns a piece and leaves the rest in the caller's variable for the next
 * call. Store errors pass through GetConnectionProperty with its name added to the source, while
 * GetPropsValue answers them with an empty text.
 */
#include "componentfixture.h"
#include "platform/MMTS.h"

using namespace automation;
using namespace R2OZAVurevuv;

namespace {

class LoginPropertiesTest : public ComponentTest
{
protected:
    static void publish(const QString &propsString)
    {
        suite::SharedPropertyStore::instance().publish(QStringLiteral("PropsString"), propsString);
    }
};

struct PropsValueCase
{
    const char *propsString;
    const char *name;
    const char *expected;
};

// Names match without regard to case, and blanks around names and values are dropped. Braces
// protect a semicolon, so A={x;y} gives "x;y". A name runs up to the next equals sign: in
// "abc;Language=en" it is "abc;Language", and Language is not found. In "=v;Language=en" the
// nameless first entry already supplies the result, "v".
TEST_F(LoginPropertiesTest, GetPropsValueReadsOneEntry)
{
    const QList<PropsValueCase> cases = {
        {"Language=chs;Other=1", "Language", "chs"},
        {"Language=chs;Other=1", "language", "chs"},
        {"Language=chs;Other=1", "LANGUAGE", "chs"},
        {"Language=chs;Other=1", "Other", "1"},
        {"A={x;y};Language=en", "A", "x;y"},
        {"A={x;y};Language=en", "Language", "en"},
        {"A= { x;y } ;Language=en", "A", "x;y"},
        {"Language=chs;Other=1", "Missing", ""},
        {" Language = en ;", "Language", "en"},
        {"abc;Language=en", "Language", ""},
        {"", "Language", ""},
        {"Language=", "Language", ""},
        {"=v;Language=en", "Language", "v"},
        {"UserName=张三;Language=cht", "UserName", "张三"},
    };
    for (const PropsValueCase &c : cases) {
        SCOPED_TRACE(c.propsString);
        SCOPED_TRACE(c.name);
        publish(QString::fromUtf8(c.propsString));
        EXPECT_EQ(MMTS::GetPropsValue(QString::fromUtf8(c.name)), QString::fromUtf8(c.expected));
    }
}

// An empty result can therefore mean a missing entry, an empty value or a store that cannot be
// created; GetPropsString raises in the last case.
TEST_F(LoginPropertiesTest, GetPropsValueAnswersEmptyWhenTheStoreFails)
{
    ScopedFactory noStore(QStringLiteral("PropsMgr.ShareProps"), [] { return ObjectPtr(); });
    EXPECT_EQ(MMTS::GetPropsValue(QStringLiteral("Language")), QString());
}

struct SplitCase
{
    const char *text;
    const char *delimiter;
    const char *first;
    const char *rest;
};

// Returns the part before the delimiter and leaves the part after it in the argument: "a=b=c"
// gives "a" and leaves "b=c". When the delimiter is absent or empty, the whole text is returned
// and nothing remains.
TEST_F(LoginPropertiesTest, SplitFirstCutsAtTheFirstDelimiter)
{
    const QList<SplitCase> cases = {
        {"a=b=c", "=", "a", "b=c"}, {"abc", "=", "abc", ""},    {"", "=", "", ""},
        {"=x", "=", "", "x"},       {"a^|^b", "^|^", "a", "b"}, {"abc", "", "abc", ""},
    };
    for (const SplitCase &c : cases) {
        SCOPED_TRACE(c.text);
        QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(MMTS::SplitFirst(text, QString::fromUtf8(c.delimiter)), QString::fromUtf8(c.first));
        EXPECT_EQ(text, QString::fromUtf8(c.rest));
    }
}

// The braces give "a;b"; what follows them, " junk ", is skipped along with the semicolon, which
// leaves "Next=1". ReadPropName then takes the name and its equals sign, so the last read finds
// "1" and empties the text.
TEST_F(LoginPropertiesTest, ReadPropValueConsumesBracedValuesUpToTheNextSemicolon)
{
    QString text = QStringLiteral(" {a;b} junk ;Next=1");
    EXPECT_EQ(MMTS::ReadPropValue(text), QStringLiteral("a;b"));
    EXPECT_EQ(text, QStringLiteral("Next=1"));
    EXPECT_EQ(MMTS::ReadPropName(text), QStringLiteral("Next"));
    EXPECT_EQ(MMTS::ReadPropValue(text), QStringLiteral("1"));
    EXPECT_EQ(text, QString());
}

// Nothing is cached, so a changed login takes effect at once. A cleared store gives an empty text
// and no error.
TEST_F(LoginPropertiesTest, PropsStringIsReadAfreshOnEveryCall)
{
    EXPECT_EQ(MMTS::GetPropsString(), login);
    publish(QStringLiteral("Language=en"));
    EXPECT_EQ(MMTS::GetPropsString(), QStringLiteral("Language=en"));
    suite::SharedPropertyStore::instance().clear(suite::SharedPropertyStore::currentProcessId());
    EXPECT_EQ(MMTS::GetPropsString(), QString());
}

// Pins two reads with the same arguments for one request, both on a single store object. A script
// that answers GetProperty must therefore be ready for the second call.
TEST_F(LoginPropertiesTest, ConnectionPropertyAsksTheStoreTwiceWithTheProcessId)
{
    FakeObject store(QStringLiteral("PropsMgr.ShareProps"));
    const auto loginObject = Dictionary::create();
    store.answer(QStringLiteral("GetProperty"), Variant(loginObject));
    EXPECT_EQ(MMTS::GetLoginObject(), loginObject);
    ASSERT_EQ(store.calls().size(), 2);
    const Arguments expected{qint32(suite::SharedPropertyStore::currentProcessId()),
                             QStringLiteral("RBLogin")};
    EXPECT_EQ(store.calls().at(0).args, expected);
    EXPECT_EQ(store.calls().at(1).args, expected);
    EXPECT_EQ(store.instancesCreated(), 1);
}

// A text under "RBLogin" raises ObjectRequired and is not returned as a null object.
TEST_F(LoginPropertiesTest, LoginObjectMustBeAnObject)
{
    suite::SharedPropertyStore::instance().publish(QStringLiteral("RBLogin"), QStringLiteral("text"));
    EXPECT_AUTOMATION_ERROR(MMTS::GetLoginObject(), error::ObjectRequired);
    const auto loginObject = Dictionary::create();
    suite::SharedPropertyStore::instance().publish(QStringLiteral("RBLogin"), loginObject);
    EXPECT_EQ(MMTS::GetLoginObject(), loginObject);
}

// Number and description stay as raised; only the source grows, with the procedure's name on a
// line of its own before the original source.
TEST_F(LoginPropertiesTest, StoreErrorsPassOnWithTheProcedureInTheSource)
{
    FakeObject store(QStringLiteral("PropsMgr.ShareProps"));
    store.answer(QStringLiteral("GetProperty"), [](Arguments &) -> Variant {
        throw AutomationError(-2147467259, QStringLiteral("store down"), QStringLiteral("PropsMgr"));
    });
    try {
        MMTS::GetConnectionProperty(QStringLiteral("PropsString"));
        FAIL() << "expected an error";
    } catch (const AutomationError &failure) {
        EXPECT_EQ(failure.number(), -2147467259);
        EXPECT_EQ(failure.description(), QStringLiteral("store down"));
        EXPECT_EQ(failure.source(), QStringLiteral("D2UdurIvu.MMTS.GetConnectionProperty\r\nPropsMgr"));
    }
}

TEST_F(LoginPropertiesTest, MissingStoreRaises429WithTheProcedureInTheSource)
{
    ScopedFactory noStore(QStringLiteral("PropsMgr.ShareProps"), [] { return ObjectPtr(); });
    try {
        MMTS::GetPropsString();
        FAIL() << "expected an error";
    } catch (const AutomationError &failure) {
        EXPECT_EQ(failure.number(), error::CannotCreateObject);
        // Only the start is compared, since the text after the line break comes from the failed
        // creation.
        EXPECT_TRUE(failure.source().startsWith(QStringLiteral("D2UdurIvu.MMTS.GetConnectionProperty\r\n")));
    }
}

} // namespace
