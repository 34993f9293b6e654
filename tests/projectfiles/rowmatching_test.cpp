/*
 * Checks how matchCatalogue merges the rows of a file into the rows of a catalogue. Both tests
 * build the two lists by hand, pass them in once and look at the two halves of the result: the
 * merged rows, which come back in catalogue order, and the keys of file rows that found no
 * partner. The first test compares whole rows with sameRow, so the order of the keys and the kind
 * of each value count as well as the text.
 */
#include "projectfiles/rowmatching.h"
#include "rows.h"
#include "testsupport.h"

using namespace projectfiles;
using automation::Variant;

namespace {

const QString FKey = QStringLiteral("FKey");
const QString FCaption = QStringLiteral("FCaption");
const QString FMapping = QStringLiteral("FMappingFieldName");
const QString FDefault = QStringLiteral("FDefaultValue");
const QString FIsUpdate = QStringLiteral("FIsUpdate");

// Mapping, default and flag start out empty, so a filled one after matching can only have come
// from a file row.
std::shared_ptr<automation::Dictionary> catalogueRow(const QString &key, const QString &caption)
{
    return fieldRow({{FKey, key},
                     {FCaption, caption},
                     {FMapping, QString()},
                     {FDefault, QString()},
                     {FIsUpdate, qint16(0)}});
}

TEST(RowMatchingTest, CatalogueRowsTakeTheFilesMappingAndFurtherKeysButKeepTheirOwn)
{
    const FieldRows catalogue = {catalogueRow(QStringLiteral("FNumber"), QStringLiteral("代码")),
                                 catalogueRow(QStringLiteral("FName"), QStringLiteral("名称")),
                                 catalogueRow(QStringLiteral("FModel"), QStringLiteral("规格"))};
    // The file names FName before FNumber, the reverse of the catalogue, and FGone has no
    // catalogue row at all.
    const FieldRows file = {
        fieldRow({{FKey, QStringLiteral("FName")},
                  {FCaption, QStringLiteral("old caption")},
                  {FMapping, QStringLiteral("物料名称")},
                  {FDefault, qint32(7)},
                  {FIsUpdate, QStringLiteral("1")},
                  {QStringLiteral("FNote"), Variant::null()}}),
        fieldRow({{FKey, QStringLiteral("FGone")}, {FMapping, QStringLiteral("X")}}),
        fieldRow({{FKey, QStringLiteral("FNumber")}, {FMapping, QStringLiteral("物料编码")}}),
    };

    const MatchedRows matched = matchCatalogue(catalogue, file);

    ASSERT_EQ(matched.rows.size(), 3);
    // The file row for FNumber brings just a mapping, so the empty default and the qint16 flag of
    // the catalogue row stay.
    EXPECT_TRUE(sameRow(*matched.rows.at(0), *fieldRow({{FKey, QStringLiteral("FNumber")},
                                                        {FCaption, QStringLiteral("代码")},
                                                        {FMapping, QStringLiteral("物料编码")},
                                                        {FDefault, QString()},
                                                        {FIsUpdate, qint16(0)}})));
    // The caption stays that of the catalogue, while default and flag arrive in the file's own
    // kinds, a number 7 and the text "1". FNote is appended behind the catalogue's keys even
    // though its value is null.
    EXPECT_TRUE(sameRow(*matched.rows.at(1), *fieldRow({{FKey, QStringLiteral("FName")},
                                                        {FCaption, QStringLiteral("名称")},
                                                        {FMapping, QStringLiteral("物料名称")},
                                                        {FDefault, qint32(7)},
                                                        {FIsUpdate, QStringLiteral("1")},
                                                        {QStringLiteral("FNote"), Variant::null()}})));
    EXPECT_TRUE(
        sameRow(*matched.rows.at(2), *catalogueRow(QStringLiteral("FModel"), QStringLiteral("规格"))));
    EXPECT_EQ(matched.unknownKeys, QStringList{QStringLiteral("FGone")});
}

TEST(RowMatchingTest, RowsSharingAnFKeyPairUpInOrderAndTheRestAreUnknown)
{
    const FieldRows catalogue = {catalogueRow(QStringLiteral("FQty"), QStringLiteral("父项")),
                                 catalogueRow(QStringLiteral("FQty"), QStringLiteral("子项"))};
    // Traced in order: "A" goes to the first FQty row, "fqty" matches nothing because case counts,
    // "B" goes to the second row, and "C" finds both taken.
    const FieldRows file = {fieldRow({{FKey, QStringLiteral("FQty")}, {FMapping, QStringLiteral("A")}}),
                            fieldRow({{FKey, QStringLiteral("fqty")}, {FMapping, QStringLiteral("case")}}),
                            fieldRow({{FKey, QStringLiteral("FQty")}, {FMapping, QStringLiteral("B")}}),
                            fieldRow({{FKey, QStringLiteral("FQty")}, {FMapping, QStringLiteral("C")}})};

    const MatchedRows matched = matchCatalogue(catalogue, file);

    EXPECT_EQ(matched.rows.at(0)->value(FMapping), Variant(QStringLiteral("A")));
    EXPECT_EQ(matched.rows.at(1)->value(FMapping), Variant(QStringLiteral("B")));
    // A leftover is reported under its key as the file spells it, even when the catalogue knows
    // that key.
    EXPECT_EQ(matched.unknownKeys, (QStringList{QStringLiteral("fqty"), QStringLiteral("FQty")}));
}

} // namespace
