/*
 * Creates one example project for each project type from constexpr tables. The rows of a project
 * come from the whole catalogue of its type, with the mapping table filling in the fields it
 * names, and are stored together with the project record. The same project table supplies the
 * template file names, so the paths saved in the database and the workbooks copied by
 * seedtemplates.cpp agree.
 */
#include "projectstore.h"
#include "seed.h"

#include "contract/projectserver.h"

#include <QDir>
#include <QStringView>

#include <span>

namespace server {

namespace {

// What an example project fills in for one field of its catalogue.
struct SeedMapping
{
    // Must equal a catalogue key of the project's type; a key that matches none is dropped without
    // an error.
    QStringView key;
    // Empty when the value comes from the default alone, as for FErpClsID with WG.
    QStringView mappingField;
    // Can stand beside a mapped column: the item's FUnitID maps 单位 and also gives PCS.
    QStringView defaultValue;
    qint32 isUpdate;
};

struct SeedProject
{
    QStringView name;
    QStringView description;
    qint32 type;
    // The file name of the template workbook in the folder of demo templates.
    QStringView templateFile;
    QStringView source;
    std::span<const SeedMapping> mappings;
};

// demo/make_demo_templates.py reads the tables below to check that its workbooks hold every
// mapped column: keep their entries braced lists of u"" literals and numbers.
constexpr SeedMapping itemMappings[] = {
    {u"FNumber", u"物料编码", u"", 0}, {u"FName", u"物料名称", u"", 1},  {u"FModel", u"规格", u"", 1},
    {u"FParentID", u"", u"1.05", 0},   {u"FErpClsID", u"", u"WG", 0},    {u"FTypeID", u"", u"YCL", 0},
    {u"FUnitGroupID", u"", u"SL", 0},  {u"FUnitID", u"单位", u"PCS", 0}, {u"FTrack", u"", u"JQPJ", 0},
    {u"FAcctID", u"", u"1403", 0},     {u"FQtyDecimal", u"", u"2", 0},   {u"FGrossWeight", u"重量", u"", 1},
    {u"FNote", u"备注", u"", 1},
};

constexpr SeedMapping bomMappings[] = {
    {u"FBOMGroup", u"", u"01.01", 0},
    {u"FItemID", u"父项编码", u"", 0},
    {u"FAuxQty", u"", u"1", 0},
    {u"FUnitID", u"", u"01", 0},
    {u"FYield", u"", u"100", 0},
    {u"FUseStatus", u"", u"SY", 0},
    {u"FChildItemID", u"子项编码", u"", 0},
    {u"FChildAuxQty", u"用量", u"1", 1},
    {u"FChildUnitID", u"", u"01", 0},
    {u"FScrap", u"损耗率", u"0", 1},
    {u"FPositionNo", u"位号", u"", 1},
    {u"FMaterielType", u"", u"PT", 0},
};

constexpr SeedMapping routingMappings[] = {
    {u"FNumber", u"工艺路线编码", u"", 0},
    {u"FName", u"工艺路线名称", u"", 1},
    {u"FItemID", u"物料编码", u"", 0},
    {u"FRunStatus", u"", u"SY", 0},
    {u"FOperSN", u"工序号", u"", 0},
    {u"FOperID", u"工序", u"", 1},
    {u"FWorkCenterID", u"工作中心", u"WC01", 1},
    {u"FTimeUnit", u"", u"MIN", 0},
    {u"FRunTime", u"工时", u"", 1},
    {u"FQCType", u"", u"CJ", 0},
};

// The type and the mapping table of an entry must belong together, since a key such as FBOMGroup
// exists only in the catalogue of type 1.
constexpr SeedProject projects[] = {
    {u"物料导入-标准件", u"标准件与外购件的物料资料，从 PDM 导出的物料清单导入", 0, u"物料清单.xls",
     u"物料清单", itemMappings},
    {u"BOM导入-电机产品", u"电机类成品 BOM，父项与子项在同一工作表", 1, u"电机BOM.xls", u"BOM", bomMappings},
    {u"工艺路线导入-机加件", u"机加件的工艺路线与工序", 2, u"机加工艺.xls", u"工艺路线", routingMappings},
};

// Makes a row for every catalogue field, mapped or not: the item project has 30 fields and 13
// mappings, so 17 rows stay as emptyFieldRow made them.
FieldRows rowsOf(const SeedProject &project)
{
    namespace row = projectserver::row;
    FieldRows rows;
    for (const CatalogueField &field : seededCatalogue(project.type)) {
        auto fieldRow = emptyFieldRow(field);
        // The search does not stop at a match, so of two mappings with one key the later would
        // win.
        for (const SeedMapping &mapping : project.mappings) {
            if (mapping.key != field.key)
                continue;
            fieldRow->setValue(row::FMappingFieldName, mapping.mappingField.toString());
            fieldRow->setValue(row::FDefaultValue, mapping.defaultValue.toString());
            fieldRow->setValue(row::FIsUpdate, mapping.isUpdate);
        }
        rows.append(fieldRow);
    }
    return rows;
}

} // namespace

void seedProjects(const Transaction &transaction, const QString &templateFolder)
{
    // filePath only joins folder and name without looking for the file, so projects can be seeded
    // before their workbooks are in place.
    const QDir folder(templateFolder);
    for (const SeedProject &project : projects)
        ProjectStore::insert(transaction,
                             ProjectRecord{0, project.name.toString(), project.description.toString(),
                                           project.type, folder.filePath(project.templateFile.toString()),
                                           project.source.toString()},
                             rowsOf(project));
}

QStringList demoTemplateFiles()
{
    QStringList files;
    for (const SeedProject &project : projects)
        files.append(project.templateFile.toString());
    return files;
}

QStringList demoWorkbookFiles()
{
    // Added to the copy list only; an entry in the project table would create another project.
    return demoTemplateFiles() << QStringLiteral("PDM物料导出.xlsx");
}

} // namespace server
