// Rows of a PDM export through the check of an item and of a BOM project: lines are rows and
// tabs cells; the first byte picks the project. Whatever the values, the check goes on to the end:
// one value per field, every fault at a row that was checked, every rejected row with a fault.
#include "fuzzinput.h"

#include "importcheck/rowchecker.h"

namespace {

using importcheck::CheckField;

// The key fills the first two members, and the column number becomes a header name: column 3 gives
// "C3", the name LLVMFuzzerTestOneInput puts at index 3 of the header.
CheckField field(const char16_t *key, const char16_t *valueType, qint32 flags, qint32 column,
                 const char16_t *sourceTable = u"", const char16_t *search = u"")
{
    return {QString::fromUtf16(key),
            QString::fromUtf16(key),
            1,
            flags,
            QString::fromUtf16(valueType),
            QString::fromUtf16(sourceTable),
            QString::fromUtf16(search),
            QStringLiteral("C%1").arg(column),
            {}};
}

// Each entry is a two-character code with its name directly behind it: "KG千克" is added as code
// "KG" and name "千克". An entry shorter than two characters would break the precondition of
// first(2).
std::shared_ptr<importcheck::CodeTable> codes(std::initializer_list<const char16_t *> entries)
{
    auto table = std::make_shared<importcheck::CodeTable>();
    for (const char16_t *entry : entries)
        table->add(QStringView(entry).first(2), QStringView(entry).sliced(2));
    table->finish();
    return table;
}

importcheck::CheckSetup setupOf(bool bom)
{
    using projectserver::BaseDataSource;
    importcheck::CheckSetup setup;
    setup.projectType = bom ? 1 : 0;
    setup.fields = {field(bom ? u"FItemID" : u"FNumber", u"VARCHAR(8)", 8, 0),
                    field(bom ? u"FChildItemID" : u"FName", u"VARCHAR(8)", 8, 1),
                    field(u"FChildAuxQty", u"Decimal(28,10)", 8, 2),
                    field(u"FScrap", u"Decimal(5,2)", 0, 3),
                    field(u"FOffSetDay", u"SMALLINT", 0, 4),
                    field(u"FBeginDay", u"DateTime", 0, 5),
                    field(u"FIsKeyItem", u"BIT", 0, 6),
                    field(u"FUnitID", u"INT", 0, 7, u"t_MeasureUnit"),
                    field(u"FOperID", u"INT", 0, 8, u"t_Submessage", u"214"),
                    field(u"FChildUnitID", u"INT", 0, 9, u"ItemUnit")};
    auto baseData = std::make_shared<importcheck::BaseData>();
    // MM and M2 share one name on purpose of coverage: the table holds a duplicate name under two
    // codes. ItemUnit needs no table here, since BaseData::codes answers that kind itself.
    baseData->setCodes({BaseDataSource::MeasureUnit, 0}, codes({u"PC个", u"KG千克", u"MM毫米", u"M2毫米"}));
    baseData->setItems(codes({u"A1甲", u"B2乙"}));
    setup.baseData = baseData;
    return setup;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The lowest bit decides: a first byte of 3 gives the BOM project, 2 the item project.
    const importcheck::CheckSetup setup = setupOf(data[0] & 1);
    QStringList header;
    // The ten names must keep matching the columns 0 to 9 that setupOf gives its fields.
    for (int column = 0; column < 10; ++column)
        header.append(QStringLiteral("C%1").arg(column));
    importcheck::RowChecker checker(setup, header);
    // An input of one byte leaves an empty text, which still splits into one empty line, so at
    // least one row is checked.
    const QStringList lines = fuzzing::textOf(data + 1, size - 1).split(u'\n');
    for (int line = 0; line < lines.size(); ++line) {
        // The first line is passed as 1, yet its faults must name row 2, which leaves row 1 to the
        // header.
        const importcheck::CheckedRow row = checker.check(line + 1, lines.at(line).split(u'\t'));
        if (row.values.size() != setup.fields.size())
            fuzzing::fail("a row without one value per field", lines.at(line));
        for (const importcheck::Fault &fault : row.faults) {
            if (fault.row != line + 2 || fault.text.isEmpty())
                fuzzing::fail("a fault without its row or text", fault.text);
        }
    }
    // finish() comes after the last check, as its findings concern all rows together. With three
    // lines the rows checked are 2 to 4, so a finding at row 1 or 5 fails.
    for (const importcheck::Fault &fault : checker.finish()) {
        if (fault.row < 2 || fault.row > lines.size() + 1)
            fuzzing::fail("a finding of the whole file at a row that was not checked", fault.text);
    }
    return 0;
}
