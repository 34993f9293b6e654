<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>V2Ododuviredi</name>
    <message>
        <source>物料</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>BOM</source>
        <translation>BOM</translation>
    </message>
    <message>
        <source>工艺路线</source>
        <translation>Routing</translation>
    </message>
    <message>
        <source>工序</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>工作中心</source>
        <translation>Work center</translation>
    </message>
    <message>
        <source>PDM导入方案</source>
        <translation>PDM import projects</translation>
    </message>
    <message>
        <source>初始化错误，请与系统管理员联系！</source>
        <translation>Initialization failed. Please contact your system administrator.</translation>
    </message>
    <message>
        <source>查询错误，请与系统管理员联系！</source>
        <translation>The query returned no result. Please contact your system administrator.</translation>
    </message>
    <message>
        <source>查询失败！</source>
        <translation>The query failed.</translation>
    </message>
    <message>
        <source>显示数据出错！</source>
        <translation>The data could not be displayed.</translation>
    </message>
    <message>
        <source>编辑的数据未保存，是否保存？</source>
        <translation>Your changes have not been saved. Do you want to save them?</translation>
    </message>
    <message>
        <source>方案名称不能包含单引号，请修改方案名称!</source>
        <translation>The project name must not contain single quotes. Please change the project name.</translation>
    </message>
    <message>
        <source>方案名称不能超过%1个字，请修改方案名称!</source>
        <translation>The project name must not be longer than %1 characters. Please change the project name.</translation>
    </message>
    <message>
        <source>方案名称不能为空，请修改方案名称!</source>
        <translation>The project name must not be empty. Please enter a project name.</translation>
    </message>
    <message>
        <source>已存在相同的方案名称，请修改方案名称!</source>
        <translation>A project with this name already exists. Please change the project name.</translation>
    </message>
    <message>
        <source>Tessaly提示</source>
        <translation>Tessaly Message</translation>
    </message>
    <message>
        <source>取物料的基本计量单位</source>
        <translation>Use the item's base unit of measure</translation>
    </message>
    <message>
        <source>取物料的生产计量单位</source>
        <translation>Use the item's production unit of measure</translation>
    </message>
</context>
</TS>
