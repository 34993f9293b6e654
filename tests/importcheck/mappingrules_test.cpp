/*
 * Checks the rules for a field's mapping and default before a save, and that the row checker holds
 * to the same ones. mappingMessages turns one field into a list of messages, empty when the field
 * may be saved, and requirementOf reads the requirement out of the flags. The last test runs both
 * sides over the same fields, so a rule changed on one side alone shows up here.
 */
#include "checkfixtures.h"
#include "importcheck/mappingrules.h"

using namespace importcheck;

namespace {

// The messages of the check before a save, by the letter the cases below use.
const QString ColumnRequired = QStringLiteral(
    "第 %1 行 数据列:[%2] 是必录项，映射的 'PDM数据列' 不能为空，请选择相应映射的 'PDM数据列'！");
// This message belongs to flag 8 without flag 32, where a default can stand in for the column.
const QString ColumnOrDefaultRequired = QStringLiteral(
    "第 %1 行 数据列:[%2] 是必录项，不选择映射的 'PDM数据' 列时，'默认值'不能为空，请选择相应映射的 "
    "'PDM数据列' 或者填写 '默认值'！");
const QString AboveZero = QStringLiteral("第 %1 行 数据列:[%2] 的默认值必须大于 0 ！");
const QString AtLeastZero = QStringLiteral("第 %1 行 数据列:[%2] 的默认值必须大于等于 0 ！");
const QString AtMostHundred = QStringLiteral("第 %1 行 数据列:[%2] 的默认值必须小于等于 100 ！");
const QString AtMostScrap = QStringLiteral("第 %1 行 数据列:[%2] 的默认值必须小于等于 99.99 ！");
const QString NoNumber = QStringLiteral("第 %1 行 数据列:[%2] 的默认值必须是数字！");

// One field and the messages it must give, in order; an empty list means the field passes.
struct MappingCase
{
    const char *name;
    qint32 flags;
    const char *key;
    const char *mapping;
    const char *defaultValue;
    QStringList messages;
};

TEST(MappingRulesTest, ARequiredFieldIsFedAndAQuantityDefaultIsInItsRange)
{
    // Flag 8 requires the field and 32 fixes its default, so 40 is both. Extra bits change
    // nothing: 41 is 40 + 1, and 42 | 128 still contains 8 and 32. FYield runs from 0 to 100 and
    // FScrap from 0 to 99.99, ends included, while the two quantities must be above 0. The value
    // 99.995 is refused, so it is not cut to two decimals before the comparison.
    const QList<MappingCase> cases = {
        {"required, neither column nor default", 8, "FName", "", "", {ColumnOrDefaultRequired}},
        {"required, a default is enough", 8, "FName", "", "x", {}},
        {"required, a column is enough", 8, "FName", "名称", "", {}},
        {"required with the default fixed, a default is not enough", 40, "FName", "", "x", {ColumnRequired}},
        {"required with the default fixed, without either", 40, "FName", "", "", {ColumnRequired}},
        {"required with the default fixed, a column", 40, "FName", "名称", "", {}},
        {"other bits do not matter", 41, "FName", "", "x", {ColumnRequired}},
        {"other bits do not matter either way", 42 | 128, "FName", "", "", {ColumnRequired}},
        {"required and the mapping fixed", 8 | 2048, "FName", "", "", {ColumnOrDefaultRequired}},
        {"the default fixed alone requires nothing", 32, "FName", "", "", {}},
        {"no flags", 0, "FName", "", "", {}},
        {"a blank is a default", 8, "FName", "", " ", {}},
        {"FYield above 100", 0, "FYield", "", "150", {AtMostHundred}},
        {"FYield below 0", 0, "FYield", "", "-1", {AtLeastZero}},
        {"FYield at 0", 0, "FYield", "", "0", {}},
        {"FYield at 100", 0, "FYield", "", "100", {}},
        {"FScrap at 99.99", 0, "FScrap", "", "99.99", {}},
        {"FScrap above 99.99", 0, "FScrap", "", "99.995", {AtMostScrap}},
        {"FScrap below 0", 0, "FScrap", "", "-0.01", {AtLeastZero}},
        {"FAuxQty at 0", 0, "FAuxQty", "", "0", {AboveZero}},
        {"FChildAuxQty below 0", 0, "FChildAuxQty", "", "-3", {AboveZero}},
        {"FAuxQty above 0, with blanks", 0, "FAuxQty", "", " 0.5 ", {}},
        {"FAuxQty without default", 8, "FAuxQty", "数量", "", {}},
        {"a quantity default that is no number", 0, "FChildAuxQty", "", "x", {NoNumber}},
        {"a range is checked beside a column", 0, "FAuxQty", "数量", "0", {AboveZero}},
        {"the key is compared exactly", 0, "fyield", "", "150", {}},
        {"another key has no range", 0, "FSecInv", "", "-5", {}},
        {"requirement first, then range", 40, "FYield", "", "150", {ColumnRequired, AtMostHundred}},
    };
    for (const MappingCase &c : cases) {
        SCOPED_TRACE(c.name);
        const CheckField field =
            checkfixtures::field(QString::fromUtf8(c.key), QStringLiteral("字段"), {}, c.flags,
                                 QString::fromUtf8(c.mapping), QString::fromUtf8(c.defaultValue));
        // The messages are compared with their %1 and %2 still in place, so filling in the line
        // number and the caption is left to the caller. Lists compare in order, which is how the
        // last case fixes the requirement before the range.
        EXPECT_EQ(mappingMessages(field), c.messages);
    }
}

TEST(MappingRulesTest, TheRequirementComesFromBitsEightAndThirtyTwoAlone)
{
    // Bit 32 counts only together with bit 8: 32 alone requires nothing, 8 alone accepts a column
    // or a default, and 40 insists on a column.
    const QList<std::pair<qint32, Requirement>> cases = {
        {0, Requirement::None},
        {32, Requirement::None},
        {128 | 2048, Requirement::None},
        {8, Requirement::ColumnOrDefault},
        {8 | 1 | 2048, Requirement::ColumnOrDefault},
        {40, Requirement::Column},
        {40 | 128, Requirement::Column},
    };
    for (const auto &[flags, requirement] : cases) {
        SCOPED_TRACE(flags);
        EXPECT_EQ(requirementOf(flags), requirement);
    }
}

// The check before a save and the check of rows hold a required field to one rule: a field the
// save check lets pass is fed in every row whose mapped cell holds a value, and a field it
// refuses fails every row.
TEST(MappingRulesTest, TheSaveCheckAndTheRowCheckAgreeOnRequiredFields)
{
    const QStringList header = {QStringLiteral("名称")};
    // The three loops give 6 × 2 × 2 = 24 fields. The flags cover each requirement, some of them
    // with an extra bit that must not matter.
    for (const qint32 flags : {0, 8, 32, 40, 41, 8 | 2048}) {
        for (const char *mapping : {"", "名称"}) {
            for (const char *defaultValue : {"", "x"}) {
                // The two texts go in through one arg() call, so a percent sign in the first could
                // not be taken for a placeholder of the second.
                SCOPED_TRACE(QStringLiteral("flags %1, mapping \"%2\", default \"%3\"")
                                 .arg(flags)
                                 .arg(QString::fromUtf8(mapping), QString::fromUtf8(defaultValue))
                                 .toStdString());
                CheckSetup setup;
                setup.fields = {checkfixtures::field(
                    QStringLiteral("FName"), QStringLiteral("名称"), QStringLiteral("VARCHAR(80)"), flags,
                    QString::fromUtf8(mapping), QString::fromUtf8(defaultValue))};
                // A new checker for each combination keeps rows of earlier ones from influencing
                // the result.
                RowChecker checker(setup, header);
                // The cell must hold a value: an empty cell can fail a row whose field is mapped
                // properly, and the two checks would then differ for a good reason.
                const CheckedRow row = checker.check(1, {QStringLiteral("v")});
                // For example, flags 40 with no mapping and the default "x" give a message at the
                // save, so the row must be rejected although a default exists.
                EXPECT_EQ(row.rejected(), !mappingMessages(setup.fields.first()).isEmpty());
            }
        }
    }
}

} // namespace
