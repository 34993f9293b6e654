/*
 * Checks how fields are paired with the column names of a sheet, by exact text first and by a
 * loose, folded form after that. matchColumns answers with one text for each row, in row order and
 * empty where it proposes nothing. A column is given out once at most, and one that a row already
 * holds counts as taken.
 */
#include "importcheck/columnmatching.h"
#include "testsupport.h"

using importcheck::MatchCandidate;
using importcheck::matchColumns;

namespace {

// An open row asks for a column and has none yet.
MatchCandidate open(const char *caption, const char *key = "")
{
    return {QString::fromUtf8(caption), QString::fromUtf8(key), true, {}};
}

// Stands for a row the user has mapped: it is not open, but its column is off the list for the
// others.
MatchCandidate filled(const char *caption, const char *column)
{
    return {QString::fromUtf8(caption), QString(), false, QString::fromUtf8(column)};
}

QStringList texts(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list.append(QString::fromUtf8(item));
    return list;
}

struct MatchCase
{
    const char *name;
    QList<MatchCandidate> rows;
    QStringList columns;
    QStringList expected;
};

TEST(ColumnMatchingTest, NamesMatchExactlyOrInTheirLooseForm)
{
    // The expected texts are the columns in their own spelling, blanks and width included, not the
    // folded form. In the case with two code columns, CODE goes to the second row because it
    // matches exactly, and the first row is left with the loose match "code ". Digits are kept in
    // the loose form, so 备注1 does not match 备注.
    const QList<MatchCase> cases = {
        {"exact caption", {open("物料代码", "FNumber")}, texts({"名称", "物料代码"}), texts({"物料代码"})},
        {"exact key", {open("名称", "FName")}, texts({"FName"}), texts({"FName"})},
        {"letter case", {open("Spec")}, texts({"SPEC"}), texts({"SPEC"})},
        {"blanks", {open("规格型号")}, texts({" 规格　型号 "}), texts({" 规格　型号 "})},
        {"full-width forms", {open("Weight")}, texts({"Ｗｅｉｇｈｔ"}), texts({"Ｗｅｉｇｈｔ"})},
        {"punctuation", {open("损耗率(%)")}, texts({"损耗率（%）"}), texts({"损耗率（%）"})},
        {"key in another case", {open("单位", "FUnitID")}, texts({"funitid"}), texts({"funitid"})},
        {"no match", {open("备注")}, texts({"说明", "备注1"}), texts({""})},
        {"two fields want one column: the first takes it",
         {open("名称"), open("名称")},
         texts({"名称"}),
         texts({"名称", ""})},
        {"an exact match of a later row wins over a loose one of an earlier row",
         {open("Code"), open("CODE")},
         texts({"CODE", "code "}),
         texts({"code ", "CODE"})},
        {"a column the user mapped is not given again",
         {filled("名称", "名称"), open("名称")},
         texts({"名称"}),
         texts({"", ""})},
        {"a row that is not open gets nothing",
         {{QStringLiteral("名称"), QString(), false, {}}},
         texts({"名称"}),
         texts({""})},
        {"punctuation alone never matches", {open("-")}, texts({"（）"}), texts({""})},
    };
    for (const MatchCase &matchCase : cases) {
        SCOPED_TRACE(matchCase.name);
        EXPECT_EQ(matchColumns(matchCase.rows, matchCase.columns), matchCase.expected);
    }
}

TEST(ColumnMatchingTest, TheLooseNameIsFoldedWithoutBlanksOrPunctuation)
{
    // Folding lowers the case, turns full-width letters into plain ones and drops blanks, the
    // ideographic one included. A name made of punctuation folds to nothing, so two such names
    // would look equal; that is why matching has to refuse an empty loose name.
    const QList<std::pair<const char *, const char *>> cases = {
        {"Weight", "weight"},
        {"Ｗｅｉｇｈｔ", "weight"},
        {" 规格　型号 ", "规格型号"},
        {"损耗率（%）", "损耗率"},
        {"F_Unit-ID", "funitid"},
        {"（）", ""},
        {"", ""},
    };
    for (const auto &[name, loose] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(importcheck::looseColumnName(QString::fromUtf8(name)), QString::fromUtf8(loose));
    }
}

} // namespace
