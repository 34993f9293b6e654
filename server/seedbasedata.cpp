/*
 * Holds the demo base data as compile-time tables and writes them to the database one kind at a
 * time. Each table passes through entriesOf, which turns its string views into owned BaseDataEntry
 * values, and the resulting list goes to BaseDataStore::insert with the matching kind. The
 * materials are written twice, under two kinds, with their class dropped the first time. Some
 * numbers here are also default values of the example projects in seedprojects.cpp, so the two
 * have to agree.
 */
#include "basedatastore.h"
#include "seed.h"

#include <QStringView>

#include <span>

namespace server {

namespace {

// Holds only views and an integer, so the tables can be constexpr and need no set-up at program
// start. The views point at string literals, which live as long as the program.
struct SeedEntry
{
    // Tells entries of one kind apart; 0 where the table makes no such division. The table
    // base_data demands a unique kind, class_id and number together, so department 01 (class 2)
    // and warehouse 01 (class 5) can stand side by side.
    qint32 classId;
    // Text and not a number: 01, 001 and 1.01 keep their zeros and dots.
    QStringView number;
    QStringView name;
};

// Submessage categories by type id: 210 item property, 211 valuation method, 212 item category,
// 213 usage state, 214 operation, 215 inspection method, 216 BOM child kind, 217 time unit.
constexpr SeedEntry submessages[] = {
    {210, u"WG", u"外购"},
    {210, u"ZZ", u"自制"},
    {210, u"WWJG", u"委外加工"},
    {210, u"XN", u"虚拟件"},
    {210, u"TZ", u"特征类"},
    {210, u"PZ", u"配置类"},
    {210, u"GH", u"规划类"},
    {210, u"ZH", u"组合件"},
    {211, u"JQPJ", u"加权平均法"},
    {211, u"XJXC", u"先进先出法"},
    {211, u"FPRD", u"分批认定法"},
    {211, u"JHCB", u"计划成本法"},
    {211, u"YDPJ", u"移动平均法"},
    {212, u"YCL", u"原材料"},
    {212, u"BCP", u"半成品"},
    {212, u"CCP", u"产成品"},
    {212, u"BZW", u"包装物"},
    {212, u"DZYH", u"低值易耗品"},
    {212, u"FL", u"辅料"},
    {213, u"SY", u"使用"},
    {213, u"WSY", u"未使用"},
    {213, u"TY", u"已停用"},
    {214, u"GX01", u"下料"},
    {214, u"GX02", u"车削"},
    {214, u"GX03", u"铣削"},
    {214, u"GX04", u"钻孔"},
    {214, u"GX05", u"磨削"},
    {214, u"GX06", u"折弯"},
    {214, u"GX07", u"焊接"},
    {214, u"GX08", u"热处理"},
    {214, u"GX09", u"表面处理"},
    {214, u"GX10", u"喷涂"},
    {214, u"GX11", u"装配"},
    {214, u"GX12", u"调试"},
    {214, u"GX13", u"检验"},
    {214, u"GX14", u"包装"},
    {215, u"MJ", u"免检"},
    {215, u"CJ", u"抽检"},
    {215, u"QJ", u"全检"},
    {216, u"PT", u"普通件"},
    {216, u"FH", u"返还件"},
    {216, u"LCP", u"联产品"},
    {216, u"FCP", u"副产品"},
    {217, u"S", u"秒"},
    {217, u"MIN", u"分钟"},
    {217, u"H", u"小时"},
    {217, u"D", u"天"},
};

constexpr SeedEntry bomGroups[] = {
    {0, u"01", u"成品BOM"},   {0, u"01.01", u"电机类"}, {0, u"01.02", u"控制柜类"},
    {0, u"01.03", u"整机类"}, {0, u"02", u"半成品BOM"}, {0, u"02.01", u"机加件"},
    {0, u"02.02", u"钣金件"}, {0, u"02.03", u"注塑件"}, {0, u"02.04", u"线束组件"},
    {0, u"03", u"包装BOM"},   {0, u"04", u"配件BOM"},   {0, u"05", u"试制BOM"},
    {0, u"06", u"维修BOM"},   {0, u"07", u"委外BOM"},
};

// These numbers are the prefixes of the material numbers below: 1.05.0004 belongs to 1.05, and
// 4.0001 to 4. Renumbering a group therefore means renumbering its materials. The item example
// project takes 1.05 as its default group.
constexpr SeedEntry itemGroups[] = {
    {0, u"1", u"原材料"},      {0, u"1.01", u"钢材"},       {0, u"1.02", u"有色金属"},
    {0, u"1.03", u"塑料粒子"}, {0, u"1.04", u"电子元器件"}, {0, u"1.05", u"标准件"},
    {0, u"1.06", u"电线电缆"}, {0, u"2", u"半成品"},        {0, u"2.01", u"机加件"},
    {0, u"2.02", u"钣金件"},   {0, u"2.03", u"注塑件"},     {0, u"3", u"产成品"},
    {0, u"3.01", u"电机"},     {0, u"3.02", u"控制柜"},     {0, u"3.03", u"整机"},
    {0, u"4", u"包装物"},      {0, u"5", u"低值易耗品"},
};

// All units share class 0, so each needs a number of its own; M, M2 and M3 are three different
// units. The item example project names PCS as its default unit.
constexpr SeedEntry units[] = {
    {0, u"PCS", u"个"},  {0, u"JIAN", u"件"},   {0, u"TAI", u"台"},    {0, u"TAO", u"套"},
    {0, u"ZHI", u"只"},  {0, u"XIANG", u"箱"},  {0, u"BAO", u"包"},    {0, u"KG", u"千克"},
    {0, u"G", u"克"},    {0, u"T", u"吨"},      {0, u"M", u"米"},      {0, u"CM", u"厘米"},
    {0, u"MM", u"毫米"}, {0, u"M2", u"平方米"}, {0, u"M3", u"立方米"}, {0, u"L", u"升"},
    {0, u"ML", u"毫升"}, {0, u"ZHANG", u"张"},  {0, u"JUAN", u"卷"},   {0, u"PING", u"瓶"},
    {0, u"TONG", u"桶"}, {0, u"DUI", u"对"},    {0, u"SHUANG", u"双"}, {0, u"GEN", u"根"},
    {0, u"KUAI", u"块"}, {0, u"PIAN", u"片"},   {0, u"HE", u"盒"},
};

// MJ also occurs among the submessages, in class 215. The two do not clash, because the kind is
// part of the unique key. SL is the default unit group of the item example project.
constexpr SeedEntry unitGroups[] = {
    {0, u"SL", u"数量组"}, {0, u"ZL", u"重量组"}, {0, u"CD", u"长度组"}, {0, u"MJ", u"面积组"},
    {0, u"TJ", u"体积组"}, {0, u"RJ", u"容积组"}, {0, u"SJ", u"时间组"}, {0, u"BZ", u"包装组"},
    {0, u"DL", u"电量组"}, {0, u"NL", u"能量组"},
};

// Materials, both as the item list and as items of class 4.
constexpr SeedEntry materials[] = {
    {4, u"1.01.0001", u"冷轧钢板 δ1.0"},
    {4, u"1.01.0002", u"冷轧钢板 δ1.5"},
    {4, u"1.01.0003", u"热轧钢板 δ3.0"},
    {4, u"1.01.0004", u"圆钢 Φ20 45#"},
    {4, u"1.01.0005", u"方管 40×40×2"},
    {4, u"1.02.0001", u"紫铜排 3×30"},
    {4, u"1.02.0002", u"铝型材 6063"},
    {4, u"1.02.0003", u"黄铜棒 Φ12"},
    {4, u"1.03.0001", u"ABS塑料粒子"},
    {4, u"1.03.0002", u"PA66加纤30%"},
    {4, u"1.03.0003", u"PC透明粒子"},
    {4, u"1.04.0001", u"贴片电阻 10kΩ 0603"},
    {4, u"1.04.0002", u"贴片电容 100nF 0603"},
    {4, u"1.04.0003", u"单片机 STM32F103C8T6"},
    {4, u"1.04.0004", u"继电器 24VDC"},
    {4, u"1.04.0005", u"交流接触器 CJX2-1810"},
    {4, u"1.05.0001", u"六角螺栓 M8×25"},
    {4, u"1.05.0002", u"六角螺母 M8"},
    {4, u"1.05.0003", u"平垫圈 Φ8"},
    {4, u"1.05.0004", u"深沟球轴承 6204"},
    {4, u"1.06.0001", u"电源线 RVV3×1.5"},
    {4, u"1.06.0002", u"屏蔽线 RVVP2×0.5"},
    {4, u"2.01.0001", u"电机轴"},
    {4, u"2.01.0002", u"前端盖"},
    {4, u"2.02.0001", u"控制柜柜体"},
    {4, u"2.02.0002", u"安装底板"},
    {4, u"2.03.0001", u"接线盒外壳"},
    {4, u"3.01.0001", u"三相异步电动机 YE3-90L-4 1.5kW"},
    {4, u"3.01.0002", u"三相异步电动机 YE3-132M-4 7.5kW"},
    {4, u"3.02.0001", u"变频控制柜 7.5kW"},
    {4, u"3.03.0001", u"水泵机组 7.5kW"},
    {4, u"4.0001", u"包装箱 600×400×400"},
    {4, u"4.0002", u"木托盘 1200×1000"},
    {4, u"5.0001", u"劳保手套"},
};

// Core data of the other item classes: 1 customer, 2 department, 3 employee, 5 warehouse,
// 8 supplier.
constexpr SeedEntry otherItems[] = {
    {1, u"C001", u"华东机电设备有限公司"},
    {1, u"C002", u"广州南方泵业有限公司"},
    {1, u"C003", u"北京中科自动化有限公司"},
    {1, u"C004", u"成都西部水务集团"},
    {1, u"C005", u"沈阳重型机械厂"},
    {2, u"01", u"总经办"},
    {2, u"02", u"财务部"},
    {2, u"03", u"采购部"},
    {2, u"04", u"销售部"},
    {2, u"05", u"技术部"},
    {2, u"06", u"生产部"},
    {2, u"07", u"质检部"},
    {2, u"08", u"仓储部"},
    {3, u"001", u"张伟"},
    {3, u"002", u"王芳"},
    {3, u"003", u"李娜"},
    {3, u"004", u"刘洋"},
    {3, u"005", u"陈静"},
    {3, u"006", u"杨磊"},
    {5, u"01", u"原材料仓"},
    {5, u"02", u"半成品仓"},
    {5, u"03", u"成品仓"},
    {5, u"04", u"辅料仓"},
    {5, u"05", u"不良品仓"},
    {8, u"S001", u"宝山钢铁股份有限公司"},
    {8, u"S002", u"江苏华鹏电缆有限公司"},
    {8, u"S003", u"浙江正泰电器股份有限公司"},
    {8, u"S004", u"上海人本轴承有限公司"},
    {8, u"S005", u"东莞市精密塑胶制品厂"},
};

// Machines and labour stand in one list without a mark to separate them; R011 to R013 are trades,
// not machines.
constexpr SeedEntry resources[] = {
    {0, u"R001", u"数控车床 CK6140"},
    {0, u"R002", u"数控车床 CK6150"},
    {0, u"R003", u"立式加工中心 VMC850"},
    {0, u"R004", u"摇臂钻床 Z3050"},
    {0, u"R005", u"外圆磨床 M1432"},
    {0, u"R006", u"数控折弯机 WE67K"},
    {0, u"R007", u"光纤激光切割机 3015"},
    {0, u"R008", u"焊接机器人"},
    {0, u"R009", u"注塑机 HTF250"},
    {0, u"R010", u"静电喷涂线"},
    {0, u"R011", u"装配工"},
    {0, u"R012", u"调试工"},
    {0, u"R013", u"检验员"},
};

// WC01 is the default work centre of the routing example project and has to stay in this list for
// that default to name an existing entry.
constexpr SeedEntry workCenters[] = {
    {0, u"WC01", u"机加车间-车工组"}, {0, u"WC02", u"机加车间-铣工组"}, {0, u"WC03", u"机加车间-钻磨组"},
    {0, u"WC04", u"钣金车间-下料组"}, {0, u"WC05", u"钣金车间-折弯组"}, {0, u"WC06", u"钣金车间-焊接组"},
    {0, u"WC07", u"注塑车间"},        {0, u"WC08", u"喷涂车间"},        {0, u"WC09", u"总装车间-一线"},
    {0, u"WC10", u"总装车间-二线"},   {0, u"WC11", u"调试中心"},        {0, u"WC12", u"质检中心"},
    {0, u"WC13", u"包装组"},
};

// A sub-account carries its parent's number before the dot, as 2221.01 does for 2221. The item
// example project uses 1403 as its default stock account.
constexpr SeedEntry accounts[] = {
    {0, u"1001", u"库存现金"},     {0, u"1002", u"银行存款"},        {0, u"1122", u"应收账款"},
    {0, u"1123", u"预付账款"},     {0, u"1221", u"其他应收款"},      {0, u"1401", u"材料采购"},
    {0, u"1402", u"在途物资"},     {0, u"1403", u"原材料"},          {0, u"1404", u"材料成本差异"},
    {0, u"1405", u"库存商品"},     {0, u"1406", u"发出商品"},        {0, u"1408", u"委托加工物资"},
    {0, u"1411", u"周转材料"},     {0, u"1471", u"存货跌价准备"},    {0, u"1601", u"固定资产"},
    {0, u"2202", u"应付账款"},     {0, u"2221", u"应交税费"},        {0, u"2221.01", u"应交增值税"},
    {0, u"5001", u"生产成本"},     {0, u"5001.01", u"基本生产成本"}, {0, u"5001.02", u"辅助生产成本"},
    {0, u"5101", u"制造费用"},     {0, u"6001", u"主营业务收入"},    {0, u"6051", u"其他业务收入"},
    {0, u"6401", u"主营业务成本"}, {0, u"6402", u"其他业务成本"},    {0, u"6601", u"销售费用"},
    {0, u"6602", u"管理费用"},
};

// Copies a seed table into the list type the store takes, in table order. With keepClass false
// each entry gets class 0, so material 1.01.0001 of class 4 becomes class 0 with the same number
// and name. This needs numbers that are unique across the whole table: the materials meet that,
// but otherItems would collide, since 01 occurs in classes 2 and 5.
QList<BaseDataEntry> entriesOf(std::span<const SeedEntry> seed, bool keepClass = true)
{
    QList<BaseDataEntry> entries;
    for (const SeedEntry &entry : seed)
        entries.append(
            BaseDataEntry{keepClass ? entry.classId : 0, entry.number.toString(), entry.name.toString()});
    return entries;
}

} // namespace

// Expects a database without these entries: a second run would bring the same kind, class and
// number again, which the unique key of base_data refuses.
void seedBaseData(const Transaction &transaction)
{
    // The class ids must be kept here, because the catalogues in seedcatalogues.cpp name them in
    // their search values, such as 210 for the item property.
    BaseDataStore::insert(transaction, BaseDataKind::Submessage, entriesOf(submessages));
    BaseDataStore::insert(transaction, BaseDataKind::BomGroup, entriesOf(bomGroups));
    BaseDataStore::insert(transaction, BaseDataKind::ItemGroup, entriesOf(itemGroups));
    BaseDataStore::insert(transaction, BaseDataKind::Unit, entriesOf(units));
    BaseDataStore::insert(transaction, BaseDataKind::UnitGroup, entriesOf(unitGroups));
    // Stored with class 0 here. Under the Item kind below the same materials keep class 4, which
    // sets them apart from customers, departments and the other classes there.
    BaseDataStore::insert(transaction, BaseDataKind::IcItem, entriesOf(materials, false));
    // Both tables belong to this kind, so they are joined first: 34 materials and 29 other items
    // go in with one call.
    BaseDataStore::insert(transaction, BaseDataKind::Item, entriesOf(materials) + entriesOf(otherItems));
    BaseDataStore::insert(transaction, BaseDataKind::Resource, entriesOf(resources));
    BaseDataStore::insert(transaction, BaseDataKind::WorkCenter, entriesOf(workCenters));
    BaseDataStore::insert(transaction, BaseDataKind::Account, entriesOf(accounts));
}

} // namespace server
