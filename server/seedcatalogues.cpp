/*
 * Defines the import-field catalogues of the project types and the custom item fields, and writes
 * them to a new database. A project type selects one of the constexpr tables, which is converted
 * to owned CatalogueField values. Seeding appends those to the stored catalogue, while
 * seedprojects.cpp uses the same conversion to build its project rows, so both work from one
 * definition. The custom fields take a separate path into item_custom_fields.
 */
#include "seed.h"

#include "sqlstatement.h"
#include "transaction.h"

#include <QStringView>

#include <span>

namespace server {

namespace {

// The table entries are positional, so a member inserted in the middle shifts the values of every
// entry after that place.
struct SeedField
{
    // Unique within a project type, as import_fields requires. FNote may occur both for items and
    // for BOMs, but the note of a BOM's child row needs a key of its own, FChildNote.
    QStringView key;
    QStringView caption;
    // Items use 1 throughout; BOMs and routings put the fields of their lines on 2.
    qint32 page;
    // A sum of the flags listed above itemFields: 168 for the item's FNumber is 128 + 32 + 8, 136
    // is 128 + 8, 40 is 32 + 8, and 0 sets none.
    qint32 needSave;
    // Carried as text from here to the database; nothing in this code interprets the type.
    QStringView valueType;
    // Empty together with sourceField when the field refers to no other table.
    QStringView sourceTable;
    QStringView sourceField;
    // Narrows a source that holds several lists. The fields with source t_Submessage give a
    // submessage type here: FErpClsID has 210, the class under which seedbasedata.cpp lists WG and
    // ZZ. Fields with another source, or none, leave it empty.
    QStringView search;
};

// FNeedSave: 8 required, 32 no default value, 128 update flag fixed, 2048 no template column.
constexpr SeedField itemFields[] = {
    {u"FNumber", u"物料代码", 1, 168, u"VARCHAR(80)", u"", u"", u""},
    {u"FName", u"物料名称", 1, 40, u"VARCHAR(80)", u"", u"", u""},
    {u"FModel", u"规格型号", 1, 32, u"VARCHAR(255)", u"", u"", u""},
    {u"FHelpCode", u"助记码", 1, 0, u"VARCHAR(80)", u"", u"", u""},
    {u"FParentID", u"物料分组", 1, 128, u"VARCHAR(80)", u"t_Item", u"FNumber", u""},
    {u"FErpClsID", u"物料属性", 1, 8, u"INT", u"t_Submessage", u"FNumber", u"210"},
    {u"FTypeID", u"物料类别", 1, 0, u"INT", u"t_Submessage", u"FNumber", u"212"},
    {u"FUnitGroupID", u"计量单位组", 1, 136, u"INT", u"vwUnitGroup", u"FNumber", u""},
    {u"FUnitID", u"基本计量单位", 1, 136, u"INT", u"t_MeasureUnit", u"FNumber", u""},
    {u"FOrderUnitID", u"采购计量单位", 1, 0, u"INT", u"t_MeasureUnit", u"FNumber", u""},
    {u"FSaleUnitID", u"销售计量单位", 1, 0, u"INT", u"t_MeasureUnit", u"FNumber", u""},
    {u"FProductUnitID", u"生产计量单位", 1, 0, u"INT", u"t_MeasureUnit", u"FNumber", u""},
    {u"FStoreUnitID", u"库存计量单位", 1, 0, u"INT", u"t_MeasureUnit", u"FNumber", u""},
    {u"FTrack", u"计价方法", 1, 2048, u"INT", u"t_Submessage", u"FNumber", u"211"},
    {u"FAcctID", u"存货科目代码", 1, 2048, u"INT", u"t_Account", u"FNumber", u""},
    {u"FSaleAcctID", u"销售收入科目代码", 1, 0, u"INT", u"t_Account", u"FNumber", u""},
    {u"FCostAcctID", u"销售成本科目代码", 1, 0, u"INT", u"t_Account", u"FNumber", u""},
    {u"FQtyDecimal", u"数量精度", 1, 0, u"SMALLINT", u"", u"", u""},
    {u"FPriceDecimal", u"单价精度", 1, 0, u"SMALLINT", u"", u"", u""},
    {u"FSecInv", u"安全库存数量", 1, 0, u"Decimal(28,10)", u"", u"", u""},
    {u"FLowLimit", u"最低存量", 1, 0, u"Decimal(28,10)", u"", u"", u""},
    {u"FHighLimit", u"最高存量", 1, 0, u"Decimal(28,10)", u"", u"", u""},
    {u"FPlanPrice", u"计划单价", 1, 0, u"Decimal(28,10)", u"", u"", u""},
    {u"FGrossWeight", u"毛重", 1, 0, u"Decimal(28,10)", u"", u"", u""},
    {u"FNetWeight", u"净重", 1, 0, u"Decimal(28,10)", u"", u"", u""},
    {u"FBatchManager", u"是否采用业务批次管理", 1, 0, u"BIT", u"", u"", u""},
    {u"FISKFPeriod", u"是否进行保质期管理", 1, 0, u"BIT", u"", u"", u""},
    {u"FKFPeriod", u"保质期(天)", 1, 0, u"INT", u"", u"", u""},
    {u"FUseDate", u"启用日期", 1, 0, u"DateTime", u"", u"", u""},
    {u"FNote", u"备注", 1, 0, u"VARCHAR(255)", u"", u"", u""},
};

// Parent rows (FPage 1) first, then the child rows (FPage 2).
constexpr SeedField bomFields[] = {
    {u"FBOMNumber", u"BOM单号", 1, 0, u"VARCHAR(80)", u"", u"", u""},
    {u"FBOMGroup", u"BOM组别", 1, 8, u"VARCHAR(80)", u"ICBomGroup", u"FNumber", u""},
    {u"FItemID", u"父项物料代码", 1, 40, u"VARCHAR(80)", u"", u"", u""},
    {u"FAuxQty", u"数量", 1, 8, u"Decimal(28,10)", u"", u"", u""},
    {u"FUnitID", u"单位", 1, 8, u"INT", u"ItemUnit", u"FUnitID", u""},
    {u"FYield", u"成品率(%)", 1, 8, u"Decimal(28,10)", u"", u"", u""},
    {u"FUseStatus", u"使用状态", 1, 8, u"INT", u"t_Submessage", u"FNumber", u"213"},
    {u"FVersion", u"版本", 1, 0, u"VARCHAR(80)", u"", u"", u""},
    {u"FRoutingID", u"工艺路线代码", 1, 0, u"VARCHAR(80)", u"", u"", u""},
    {u"FAudDate", u"审核日期", 1, 2048, u"DateTime", u"", u"", u""},
    {u"FNote", u"备注", 1, 0, u"VARCHAR(255)", u"", u"", u""},
    {u"FChildItemID", u"子项物料代码", 2, 40, u"VARCHAR(80)", u"", u"", u""},
    {u"FChildAuxQty", u"用量", 2, 8, u"Decimal(28,10)", u"", u"", u""},
    {u"FChildUnitID", u"子项单位", 2, 8, u"INT", u"ItemUnit", u"FUnitID", u""},
    {u"FScrap", u"损耗率(%)", 2, 0, u"Decimal(28,10)", u"", u"", u""},
    {u"FOperID", u"工序", 2, 0, u"INT", u"t_Submessage", u"FNumber", u"214"},
    {u"FPositionNo", u"位置号", 2, 32, u"VARCHAR(255)", u"", u"", u""},
    {u"FMaterielType", u"子项类型", 2, 8, u"INT", u"t_Submessage", u"FNumber", u"216"},
    {u"FBeginDay", u"生效日期", 2, 0, u"DateTime", u"", u"", u""},
    {u"FEndDay", u"失效日期", 2, 0, u"DateTime", u"", u"", u""},
    {u"FIsKeyItem", u"是否关键件", 2, 0, u"BIT", u"", u"", u""},
    {u"FOffSetDay", u"提前期偏置(天)", 2, 0, u"SMALLINT", u"", u"", u""},
    {u"FChildNote", u"子项备注", 2, 0, u"VARCHAR(255)", u"", u"", u""},
};

// The routing's head rows (FPage 1), then its operations (FPage 2).
constexpr SeedField routingFields[] = {
    {u"FNumber", u"工艺路线代码", 1, 40, u"VARCHAR(80)", u"", u"", u""},
    {u"FName", u"工艺路线名称", 1, 40, u"VARCHAR(80)", u"", u"", u""},
    {u"FItemID", u"物料代码", 1, 8, u"VARCHAR(80)", u"", u"", u""},
    {u"FIsDefault", u"是否默认工艺路线", 1, 0, u"BIT", u"", u"", u""},
    {u"FRunStatus", u"使用状态", 1, 8, u"INT", u"t_Submessage", u"FNumber", u"213"},
    {u"FRoutingNote", u"备注", 1, 0, u"VARCHAR(255)", u"", u"", u""},
    {u"FOperSN", u"工序号", 2, 40, u"INT", u"", u"", u""},
    {u"FOperID", u"工序代码", 2, 8, u"INT", u"t_Submessage", u"FNumber", u"214"},
    {u"FWorkCenterID", u"工作中心代码", 2, 8, u"VARCHAR(80)", u"", u"", u""},
    {u"FTimeUnit", u"时间单位", 2, 0, u"INT", u"t_Submessage", u"FNumber", u"217"},
    {u"FSetupTime", u"准备时间", 2, 0, u"Decimal(28,10)", u"", u"", u""},
    {u"FRunTime", u"加工时间", 2, 0, u"Decimal(28,10)", u"", u"", u""},
    {u"FMoveTime", u"移动时间", 2, 0, u"Decimal(28,10)", u"", u"", u""},
    {u"FQueueTime", u"排队时间", 2, 0, u"Decimal(28,10)", u"", u"", u""},
    {u"FQCType", u"检验方式", 2, 0, u"INT", u"t_Submessage", u"FNumber", u"215"},
    {u"FIsOut", u"是否委外", 2, 0, u"BIT", u"", u"", u""},
    {u"FEntryNote", u"工序说明", 2, 0, u"VARCHAR(255)", u"", u"", u""},
};

// Custom fields the installation defined on items; SyncItemCustomField brings them into the
// item catalogue.
struct SeedCustomField
{
    // Has to be unique in item_custom_fields. None of these keys occurs in itemFields, which
    // leaves the synchronisation something to add.
    QStringView key;
    QStringView caption;
    // Written in the same notation as the value types of the catalogue fields.
    QStringView valueType;
};

constexpr SeedCustomField itemCustomFields[] = {
    {u"F_101", u"材质", u"VARCHAR(80)"},
    {u"F_102", u"图号", u"VARCHAR(80)"},
    {u"F_103", u"单重(kg)", u"Decimal(28,10)"},
    {u"F_104", u"表面处理", u"VARCHAR(80)"},
};

// Answers a view and not a copy. The arrays have static storage, so the view stays valid after the
// return. An unknown type gives an empty span, from which the caller gets an empty catalogue and
// not an error.
std::span<const SeedField> seedFieldsOf(qint32 projectType)
{
    // 0 stands for items, 1 for BOMs and 2 for routings. The example projects use the same
    // numbers, and a new type has to be added both here and to the loop in seedCatalogues.
    switch (projectType) {
    case 0:
        return itemFields;
    case 1:
        return bomFields;
    case 2:
        return routingFields;
    default:
        return {};
    }
}

} // namespace

// Builds a new list on each call without touching the database, so it can be used before anything
// is seeded. The table's order is kept, which puts head fields before line fields.
QList<CatalogueField> seededCatalogue(qint32 projectType)
{
    QList<CatalogueField> fields;
    // The values are passed by position, and most are strings: two of them swapped would still
    // compile and end up in the wrong columns.
    for (const SeedField &field : seedFieldsOf(projectType))
        fields.append(CatalogueField{field.key.toString(), field.caption.toString(), field.page,
                                     field.needSave, field.valueType.toString(), field.sourceTable.toString(),
                                     field.sourceField.toString(), field.search.toString()});
    return fields;
}

void seedCatalogues(const Transaction &transaction)
{
    // Fields go in one by one in table order, type after type. The key of import_fields combines
    // type and ordinal, so the same position can recur under each type.
    for (const qint32 projectType : {0, 1, 2})
        for (const CatalogueField &field : seededCatalogue(projectType))
            FieldCatalogue::append(transaction, projectType, field);
    // Built once outside the loop and executed for each custom field with new values for its three
    // placeholders.
    Statement custom(
        transaction.connection(),
        QStringLiteral("INSERT INTO item_custom_fields (field_key, caption, value_type) VALUES (?, ?, ?)"));
    // The values follow the column order of the INSERT: key, caption, value type. A repeated key
    // would break the UNIQUE rule on field_key.
    for (const SeedCustomField &field : itemCustomFields)
        custom.exec({field.key.toString(), field.caption.toString(), field.valueType.toString()});
}

} // namespace server
