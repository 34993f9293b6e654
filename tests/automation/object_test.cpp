/*
 * Drives late-bound member access through a small counter object, then checks variant kinds and
 * error numbers. Calls by name go through the counter's member table, where a handler gets the
 * object and the argument list. The tests then look at the returned value, the object's fields or
 * the arguments the handler changed. Misuse is table driven: a row picks a member, a call kind and
 * an argument count, and one test body runs them all.
 */
#include "automation/conversions.h"
#include "automation/object.h"
#include "testsupport.h"

using namespace automation;

namespace {

// A small class with every kind of member: a default property, a read-only property, an
// indexed property, a method with optional and by-reference arguments, and a put by reference.
class Counter : public Dispatchable<Counter>
{
public:
    static const MemberTable<Counter> &members()
    {
        // Built once, on the first call, and shared by all counters. The handlers capture nothing
        // and reach the object through self, so the shared table holds no per-object state.
        static const MemberTable<Counter> table = [] {
            MemberTable<Counter> t;
            t.property(
                 QStringLiteral("Total"), [](Counter &self, Arguments &) { return Variant(self.total); },
                 [](Counter &self, Arguments &, const Variant &value) { self.total = CLng(value); })
                .defaultMember(QStringLiteral("Total"));
            t.property(QStringLiteral("Name"), [](Counter &, Arguments &) { return Variant("counter"); });
            // The empty braces stand for no put by reference, and the 1 is the number of index
            // arguments. The index arrives in args while the assigned value comes separately.
            t.property(
                QStringLiteral("Slot"),
                [](Counter &self, Arguments &args) { return self.slots.value(CLng(args.at(0))); },
                [](Counter &self, Arguments &args, const Variant &value) {
                    self.slots[CLng(args.at(0))] = value;
                },
                {}, 1);
            // The empty second handler means a plain put is refused, the reverse of Total, which
            // has no third handler.
            t.property(
                QStringLiteral("Partner"), [](Counter &self, Arguments &) { return self.partner; }, {},
                [](Counter &self, Arguments &, const Variant &value) { self.partner = value; });
            // Add(amount, [times = 1], [byref doubled]) adds and writes the doubled amount back.
            t.method(QStringLiteral("Add"), 1, 3, [](Counter &self, Arguments &args) {
                // An omitted times counts as 1, so Add(2) adds 2 and Add(4, 3) adds 12.
                const qint32 amount = CLng(args.at(0)) * CLng(optionalArg(args, 1, 1));
                self.total += amount;
                // The third argument may be absent, so the size is checked before writing to it.
                if (args.size() > 2)
                    args[2] = amount * 2;
                return Variant(self.total);
            });
            return t;
        }();
        return table;
    }

    QString typeName() const override { return QStringLiteral("Counter"); }

    qint32 total = 0;
    QHash<qint32, Variant> slots;
    Variant partner = Variant::nothing();
};

TEST(LateBindingTest, MembersAreFoundWithoutRegardToCase)
{
    Counter counter;
    counter.put(QStringLiteral("TOTAL"), 3);
    EXPECT_EQ(counter.get(QStringLiteral("total")), Variant(qint32(3)));
    EXPECT_EQ(counter.call(QStringLiteral("aDd"), {2}), Variant(qint32(5)));
    EXPECT_EQ(counter.get(QStringLiteral("Name")), Variant("counter"));
}

TEST(LateBindingTest, DefaultMemberAnswersTheEmptyName)
{
    Counter counter;
    counter.put(QString(), 8);
    EXPECT_EQ(counter.total, 8);
    // Converting an object to a number reads its default member, here the zero Total of a new
    // counter.
    EXPECT_EQ(CLng(std::make_shared<Counter>()), 0);
}

TEST(LateBindingTest, OptionalAndByReferenceArguments)
{
    Counter counter;
    // A named list is needed because the handler writes into it; the empty third entry gives the
    // doubled amount, 12 * 2 = 24, a place to land.
    Arguments args{4, 3, Variant()};
    counter.invoke(QStringLiteral("Add"), CallKind::Method, args);
    EXPECT_EQ(counter.total, 12);
    EXPECT_EQ(args.at(2), Variant(qint32(24)));
}

TEST(LateBindingTest, IndexedPropertiesAndPutByReference)
{
    Counter counter;
    counter.put(QStringLiteral("Slot"), "x", {2});
    EXPECT_EQ(counter.get(QStringLiteral("Slot"), {2}), Variant("x"));

    const auto other = std::make_shared<Counter>();
    counter.putRef(QStringLiteral("Partner"), other);
    EXPECT_TRUE(counter.get(QStringLiteral("Partner")).sameObject(Variant(other)));
}

struct MisuseCase
{
    const char *name;
    CallKind kind;
    const char *member;
    int argumentCount;
    qint32 error;
};

void PrintTo(const MisuseCase &c, std::ostream *out)
{
    *out << c.name;
}

class LateBindingMisuseTest : public ::testing::TestWithParam<MisuseCase>
{
};

TEST_P(LateBindingMisuseTest, RaisesTheDispatchError)
{
    const MisuseCase &c = GetParam();
    SCOPED_TRACE(c.name);
    Counter counter;
    // Parentheses give argumentCount copies of 1; braces would list the two values as two
    // arguments.
    Arguments args(c.argumentCount, Variant(1));
    EXPECT_AUTOMATION_ERROR(counter.invoke(QString::fromUtf8(c.member), c.kind, args, Variant(1)), c.error);
}

// Add takes 1 to 3 arguments, so 0 and 4 sit just outside the range.
INSTANTIATE_TEST_SUITE_P(
    Cases, LateBindingMisuseTest,
    ::testing::Values(
        MisuseCase{"unknown member", CallKind::Method, "Subtract", 0, error::MemberNotFound},
        MisuseCase{"put on read-only", CallKind::PropertyPut, "Name", 0, error::MemberNotFound},
        MisuseCase{"let where only set", CallKind::PropertyPut, "Partner", 0, error::MemberNotFound},
        MisuseCase{"set where only let", CallKind::PropertyPutRef, "Total", 0, error::MemberNotFound},
        MisuseCase{"too few", CallKind::Method, "Add", 0, error::WrongArgumentCount},
        MisuseCase{"too many", CallKind::Method, "Add", 4, error::WrongArgumentCount},
        MisuseCase{"index missing", CallKind::PropertyGet, "Slot", 0, error::WrongArgumentCount},
        MisuseCase{"index on plain", CallKind::PropertyGet, "Name", 1, error::WrongArgumentCount}));

TEST(VariantTest, KindsAndNames)
{
    EXPECT_EQ(Variant().typeName(), QStringLiteral("Empty"));
    EXPECT_EQ(Variant::null().typeName(), QStringLiteral("Null"));
    EXPECT_EQ(Variant::nothing().typeName(), QStringLiteral("Nothing"));
    EXPECT_EQ(Variant(qint16(1)).typeName(), QStringLiteral("Integer"));
    EXPECT_EQ(Variant(1).typeName(), QStringLiteral("Long"));
    EXPECT_EQ(Variant(std::make_shared<Counter>()).typeName(), QStringLiteral("Counter"));
    EXPECT_TRUE(Variant::nothing().isNothing());
    EXPECT_FALSE(Variant().isNothing());
    EXPECT_NE(Variant(), Variant::null());
    // Equality takes in the kind: an Integer 1 and a Long 1 differ although the number is the
    // same.
    EXPECT_NE(Variant(qint16(1)), Variant(1));
    EXPECT_AUTOMATION_ERROR(Variant(1).object(), error::ObjectRequired);
}

TEST(AutomationErrorTest, NumbersAreSigned)
{
    // 0x80004005 is 2147500037 when unsigned; less 2^32 it is -2147467259 as a signed 32-bit
    // number.
    const AutomationError failure(qint32(0x80004005u), QStringLiteral("why"), QStringLiteral("where"));
    EXPECT_EQ(failure.number(), -2147467259);
    EXPECT_EQ(AutomationError::runtime(429).description(),
              QStringLiteral("ActiveX component can't create object"));
    EXPECT_EQ(AutomationError::runtime(13).description(), QStringLiteral("Type mismatch"));
}

} // namespace
