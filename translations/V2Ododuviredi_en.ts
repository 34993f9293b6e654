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
    <message>
        <source>PDM导入方案维护</source>
        <translation>PDM Import Project Maintenance</translation>
    </message>
    <message>
        <source>方案属性</source>
        <translation>Project properties</translation>
    </message>
    <message>
        <source>字段映射</source>
        <translation>Field mapping</translation>
    </message>
    <message>
        <source>%1字段映射</source>
        <translation>%1 field mapping</translation>
    </message>
    <message>
        <source>字段来源:</source>
        <translation>Field source:</translation>
    </message>
    <message>
        <source>模板文件:</source>
        <translation>Template file:</translation>
    </message>
    <message>
        <source>方案类型:</source>
        <translation>Project type:</translation>
    </message>
    <message>
        <source>方案描述:</source>
        <translation>Description:</translation>
    </message>
    <message>
        <source>方案名称:</source>
        <translation>Project name:</translation>
    </message>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>编辑(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>新增</source>
        <translation>New</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>删除凭证</source>
        <translation>Delete the entry</translation>
    </message>
    <message>
        <source>删除方案</source>
        <translation>Delete the project</translation>
    </message>
    <message>
        <source>返回</source>
        <translation>Return</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>修改</source>
        <translation>Modify</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>同步物料自定义字段</source>
        <translation>Synchronize item custom fields</translation>
    </message>
    <message>
        <source>同步物料自定义字段到默认方案模板</source>
        <translation>Synchronize the item custom fields into the default project template</translation>
    </message>
    <message>
        <source>W2数据列</source>
        <translation>W2 data column</translation>
    </message>
    <message>
        <source>PDM数据列</source>
        <translation>PDM data column</translation>
    </message>
    <message>
        <source>默认值</source>
        <translation>Default value</translation>
    </message>
    <message>
        <source>默认值说明</source>
        <translation>Default value description</translation>
    </message>
    <message>
        <source>参与更新</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>当前使用的功能与其他用户有冲突,目前无法使用!</source>
        <translation>This function is in use by another user and cannot be used at the moment.</translation>
    </message>
    <message>
        <source>模板文件不存在！</source>
        <translation>The template file does not exist.</translation>
    </message>
    <message>
        <source>无法打开模板文件！</source>
        <translation>The template file cannot be opened.</translation>
    </message>
    <message>
        <source>模板文件太大，无法读取！</source>
        <translation>The template file is too large to be read.</translation>
    </message>
    <message>
        <source>模板文件不是Excel 97-2003工作簿！</source>
        <translation>The template file is not an Excel 97-2003 workbook.</translation>
    </message>
    <message>
        <source>模板文件有密码保护，无法读取！</source>
        <translation>The template file is password-protected and cannot be read.</translation>
    </message>
    <message>
        <source>模板文件已损坏，无法读取！</source>
        <translation>The template file is damaged and cannot be read.</translation>
    </message>
    <message>
        <source>模板文件中没有该工作表！</source>
        <translation>The template file has no such worksheet.</translation>
    </message>
</context>
</TS>
