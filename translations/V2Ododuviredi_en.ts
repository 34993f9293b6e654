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
        <translation>Sync item custom fields</translation>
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
        <source>当前使用的功能正在您的另一个窗口中使用,目前无法使用!</source>
        <translation>This function is in use in another window of yours and cannot be used at the moment.</translation>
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
    <message>
        <source>模板文件不是Excel工作簿或CSV文件！</source>
        <translation>The template file is neither an Excel workbook nor a CSV file.</translation>
    </message>
    <message>
        <source>模板文件的文字编码无法识别，请另存为UTF-8编码的CSV文件！</source>
        <translation>The text encoding of the template file is not recognised; save it as a CSV file in UTF-8.</translation>
    </message>
    <message>
        <source>模板文件使用的代码页无法识别，请用Excel另存为Excel 97-2003工作簿！</source>
        <translation>The code page of the template file is not recognised; save it from Excel as an Excel 97-2003 workbook.</translation>
    </message>
    <message>
        <source>模板文件中缺少该工作表的数据，无法读取！</source>
        <translation>The template file lacks the data of that worksheet and cannot be read.</translation>
    </message>
    <message>
        <source>模板文件的内容超出读取限制（解压后太大、层次太深或文字太长），无法读取！</source>
        <translation>The template file exceeds what can be read (too large unpacked, nested too deep or a text too long).</translation>
    </message>
    <message>
        <source>模板文件中有一行太长或列数太多，无法读取！</source>
        <translation>The template file has a row that is too long or has too many columns.</translation>
    </message>
    <message>
        <source>模板文件中的工作表太多，无法读取！</source>
        <translation>The template file has too many worksheets to be read.</translation>
    </message>
    <message>
        <source>模板文件中有引号没有闭合，无法读取！</source>
        <translation>The template file has a quotation mark that is never closed.</translation>
    </message>
    <message>
        <source>数据源设置无效：文件正在修改 或 数据源的页或表中使用非法字符[%!@^&amp;*#$]</source>
        <translation>Invalid field source: the file is being changed, or the sheet or table name uses an illegal character [%!@^&amp;*#$]</translation>
    </message>
    <message>
        <source>读取方案数据出错，方案可能已被删除！</source>
        <translation>The project could not be read; it may have been deleted.</translation>
    </message>
    <message>
        <source>读取方案类型的字段映射出错！</source>
        <translation>The field map of that project type could not be read.</translation>
    </message>
    <message>
        <source>方案名称多次不符合要求，未复制方案！</source>
        <translation>The name was refused too often; the project was not copied.</translation>
    </message>
    <message>
        <source>方案名称多次不符合要求，未导入方案！</source>
        <translation>The name was refused too often; the project was not imported.</translation>
    </message>
    <message>
        <source>此方案已被其他用户删除，不能修改。</source>
        <translation>This project has been deleted by another user and cannot be modified.</translation>
    </message>
    <message>
        <source>读取方案数据出错，不能修改，请重新试过！</source>
        <translation>The project could not be read and cannot be modified. Please try again.</translation>
    </message>
    <message>
        <source>此方案在显示之后已被其他用户修改，现在显示的是保存的最新内容。</source>
        <translation>Another user has changed this project since it was shown; what is stored now is shown.</translation>
    </message>
    <message>
        <source>第 %1 行 数据列:[%2] 是必录项，映射的 'PDM数据列' 不能为空，请选择相应映射的 'PDM数据列'！</source>
        <translation>Row %1, field [%2] is required: its 'PDM column' cannot be empty. Choose the 'PDM column' it maps to.</translation>
    </message>
    <message>
        <source>第 %1 行 数据列:[%2] 是必录项，不选择映射的 'PDM数据' 列时，'默认值'不能为空，请选择相应映射的 'PDM数据列' 或者填写 '默认值'！</source>
        <translation>Row %1, field [%2] is required: without a mapped 'PDM column' its 'Default value' cannot be empty. Choose the 'PDM column' it maps to or enter a 'Default value'.</translation>
    </message>
    <message>
        <source>第 %1 行 数据列:[%2] 的默认值必须大于 0 ！</source>
        <translation>Row %1, field [%2]: the default value must be greater than 0.</translation>
    </message>
    <message>
        <source>第 %1 行 数据列:[%2] 的默认值必须大于等于 0 ！</source>
        <translation>Row %1, field [%2]: the default value must be 0 or more.</translation>
    </message>
    <message>
        <source>第 %1 行 数据列:[%2] 的默认值必须小于等于 100 ！</source>
        <translation>Row %1, field [%2]: the default value must be 100 or less.</translation>
    </message>
    <message>
        <source>第 %1 行 数据列:[%2] 的默认值必须小于等于 99.99 ！</source>
        <translation>Row %1, field [%2]: the default value must be 99.99 or less.</translation>
    </message>
    <message>
        <source>第 %1 行 数据列:[%2] 的默认值必须是数字！</source>
        <translation>Row %1, field [%2]: the default value must be a number.</translation>
    </message>
    <message>
        <source>提示信息|</source>
        <translation>Message|</translation>
    </message>
    <message>
        <source>保存出错，请重新试过！</source>
        <translation>The project could not be saved. Please try again.</translation>
    </message>
    <message>
        <source>模板文件的路径不能为空!</source>
        <translation>The template file path cannot be empty.</translation>
    </message>
    <message>
        <source>字段来源不能为空!</source>
        <translation>The field source cannot be empty.</translation>
    </message>
    <message>
        <source>检查方案名称错误</source>
        <translation>The project name could not be checked.</translation>
    </message>
    <message>
        <source>复制方案出错！</source>
        <translation>The project could not be copied.</translation>
    </message>
    <message>
        <source>方案名称：</source>
        <translation>Project name:</translation>
    </message>
    <message>
        <source>请输入新的方案名称，名称长度不能超过%1个字</source>
        <translation>Enter the name of the new project, at most %1 characters.</translation>
    </message>
    <message>
        <source>是否删除此方案！</source>
        <translation>Delete this project?</translation>
    </message>
    <message>
        <source>删除出错，请重新试过！</source>
        <translation>The project could not be deleted. Please try again.</translation>
    </message>
    <message>
        <source>对不起，你没有相应的权限</source>
        <translation>Sorry, you do not have the right to do this.</translation>
    </message>
    <message>
        <source>[父项]</source>
        <translation>[Parent]</translation>
    </message>
    <message>
        <source>[子项]</source>
        <translation>[Child]</translation>
    </message>
    <message>
        <source>模板文件 (*.xls;*.xlsx;*.csv)</source>
        <translation>Template files (*.xls;*.xlsx;*.csv)</translation>
    </message>
    <message>
        <source>Excel 97-2003 工作簿 (*.xls)</source>
        <translation>Excel 97-2003 workbooks (*.xls)</translation>
    </message>
    <message>
        <source>Excel 工作簿 (*.xlsx)</source>
        <translation>Excel workbooks (*.xlsx)</translation>
    </message>
    <message>
        <source>CSV 文本 (*.csv)</source>
        <translation>CSV text (*.csv)</translation>
    </message>
    <message>
        <source>所有文件 (*.*)</source>
        <translation>All files (*.*)</translation>
    </message>
    <message>
        <source>自动匹配</source>
        <translation>Auto match</translation>
    </message>
    <message>
        <source>按字段名称自动匹配空白的PDM数据列</source>
        <translation>Fill the empty PDM data columns with the template columns named like their fields</translation>
    </message>
    <message>
        <source>撤销自动匹配</source>
        <translation>Undo auto match</translation>
    </message>
    <message>
        <source>撤销自动匹配填入的PDM数据列</source>
        <translation>Take back the PDM data columns the automatic matching filled</translation>
    </message>
    <message>
        <source>已自动匹配 %1 个字段的PDM数据列。</source>
        <translation>The PDM data column of %1 fields was matched.</translation>
    </message>
    <message>
        <source>没有可供匹配的PDM数据列，请先选择模板文件和字段来源。</source>
        <translation>There are no PDM data columns to match: choose a template file and a field source first.</translation>
    </message>
    <message>
        <source>文件不是PDM导入方案文件！</source>
        <translation>The file is not a PDM import project file.</translation>
    </message>
    <message>
        <source>方案文件已损坏：%1</source>
        <translation>The project file is damaged: %1</translation>
    </message>
    <message>
        <source>方案文件缺少%1！</source>
        <translation>The project file lacks %1.</translation>
    </message>
    <message>
        <source>方案文件超出了读取限制：%1</source>
        <translation>The project file exceeds a reading limit: %1</translation>
    </message>
    <message>
        <source>方案文件的版本为%1，本程序只能读取版本%2及以下的方案文件！</source>
        <translation>The project file is of version %1; this program reads project files up to version %2.</translation>
    </message>
    <message>
        <source>方案文件太大，超过%1字节，无法读取！</source>
        <translation>The project file is larger than %1 bytes and cannot be read.</translation>
    </message>
    <message>
        <source>无法读取方案文件：%1</source>
        <translation>The project file cannot be read: %1</translation>
    </message>
    <message>
        <source>无法写入方案文件：%1</source>
        <translation>The project file cannot be written: %1</translation>
    </message>
    <message>
        <source>%1不是普通文件，无法读取方案文件！</source>
        <translation>%1 is not a regular file; no project file is read from it.</translation>
    </message>
    <message>
        <source>%1不是普通文件，无法写入方案文件！</source>
        <translation>%1 is not a regular file; no project file is written to it.</translation>
    </message>
    <message>
        <source>方案中有无法写入文件的值：%1</source>
        <translation>The project holds a value that cannot be written to a file: %1</translation>
    </message>
    <message>
        <source>方案不存在（编号%1）！</source>
        <translation>There is no project with the id %1.</translation>
    </message>
    <message>
        <source>方案导出失败：%1</source>
        <translation>The project was not exported: %1</translation>
    </message>
    <message>
        <source>方案导入失败：%1</source>
        <translation>The project was not imported: %1</translation>
    </message>
    <message>
        <source>方案导入失败，服务器没有保存该方案！</source>
        <translation>The project was not imported: the server did not save it.</translation>
    </message>
    <message>
        <source>目标数据库中没有类型为%1的导入字段，无法导入该方案！</source>
        <translation>The target database has no import fields of project type %1: the project cannot be imported.</translation>
    </message>
    <message>
        <source>导入字段%1在本数据库中不存在，该行未导入。</source>
        <translation>The import field %1 does not exist in this database: its row was not imported.</translation>
    </message>
    <message>
        <source>[%1] 映射的列“%2”</source>
        <translation>[%1] mapped to the column "%2"</translation>
    </message>
    <message>
        <source>模板的数据源中已没有以下字段映射的列：%1</source>
        <translation>The template's field source no longer has the columns these fields are mapped to: %1</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <source>导入预览</source>
        <translation>Import preview</translation>
    </message>
    <message>
        <source>未选择模板文件，没有可预览的数据。</source>
        <translation>No template file is chosen: there is nothing to preview.</translation>
    </message>
    <message>
        <source>未选择字段来源，没有可预览的数据。</source>
        <translation>No field source is chosen: there is nothing to preview.</translation>
    </message>
    <message>
        <source>按当前映射导入的前 %1 行数据；红色：必录项为空，或数值不是数字、超出范围。</source>
        <translation>The first %1 data rows as the current mapping imports them; red: a required field left empty, or a value that is not a number or is out of its range.</translation>
    </message>
    <message>
        <source>无法读取模板文件：%1</source>
        <translation>The template file cannot be read: %1</translation>
    </message>
    <message>
        <source>PDM导入方案文件 (*.json)</source>
        <translation>PDM import project files (*.json)</translation>
    </message>
    <message>
        <source>导出方案...</source>
        <translation>Export project...</translation>
    </message>
    <message>
        <source>把选中的方案导出到文件</source>
        <translation>Write the selected project to a file</translation>
    </message>
    <message>
        <source>导入方案...</source>
        <translation>Import project...</translation>
    </message>
    <message>
        <source>从文件导入方案，保存为新方案</source>
        <translation>Read a project file and save it as a new project</translation>
    </message>
    <message>
        <source>请先在左边选择要导出的方案。</source>
        <translation>Select the project to export in the tree first.</translation>
    </message>
    <message>
        <source>请先保存或放弃正在编辑的方案，再导出方案。</source>
        <translation>Save or drop the project being edited before exporting a project.</translation>
    </message>
    <message>
        <source>方案已导出到文件：%1</source>
        <translation>The project was exported to the file %1</translation>
    </message>
    <message>
        <source>已导入方案“%1”。</source>
        <translation>The project "%1" was imported.</translation>
    </message>
    <message>
        <source>目标数据库的导入字段中没有以下字段，这些行未导入：%1</source>
        <translation>The target database's import fields lack these fields; their rows were not imported: %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>自动匹配：按字段名称自动匹配空白的PDM数据列</source>
        <translation>Auto match: fill the empty PDM data columns with the template columns named like their fields</translation>
    </message>
    <message>
        <source>无法显示导入预览：%1</source>
        <translation>The import preview cannot be shown: %1</translation>
    </message>
    <message>
        <source>长度为 %1 个字符，超过了 %2 个字符的上限。</source>
        <translation>%1 characters long, above the limit of %2 characters.</translation>
    </message>
    <message>
        <source>错误原因</source>
        <translation>Reasons</translation>
    </message>
    <message>
        <source>物料的基础资料无法读取，子项物料未检查。</source>
        <translation>The items of the base data cannot be read; the child items go unchecked.</translation>
    </message>
    <message>
        <source>映射的列“%1”在工作表中不存在（字段“%2”）。</source>
        <translation>The mapped column "%1" is not in the sheet (field "%2").</translation>
    </message>
    <message>
        <source>无法写入文件“%1”：%2</source>
        <translation>The file "%1" cannot be written: %2</translation>
    </message>
    <message>
        <source>导入关键字“%1”与第 %2 行重复。</source>
        <translation>The import key "%1" repeats that of row %2.</translation>
    </message>
    <message>
        <source>字段“%1”的基础资料无法读取，其代码未检查。</source>
        <translation>The base data of the field "%1" cannot be read; its codes go unchecked.</translation>
    </message>
    <message>
        <source>子项“%1”既不是基础资料中的物料，也不是本文件中的父项。</source>
        <translation>The child "%1" is neither an item of the base data nor a parent in this file.</translation>
    </message>
    <message>
        <source>“%1”超出范围：绝对值应小于 %2。</source>
        <translation>"%1" is out of range: its magnitude must be below %2.</translation>
    </message>
    <message>
        <source>“%1”超出范围：必须小于等于 %2。</source>
        <translation>"%1" is out of range: it must be at most %2.</translation>
    </message>
    <message>
        <source>“%1”超出范围：必须大于等于 %2。</source>
        <translation>"%1" is out of range: it must be at least %2.</translation>
    </message>
    <message>
        <source>“%1”超出范围：必须大于 %2。</source>
        <translation>"%1" is out of range: it must be above %2.</translation>
    </message>
    <message>
        <source>“%1”超出范围：应在 %2 到 %3 之间。</source>
        <translation>"%1" is out of range: it must be from %2 to %3.</translation>
    </message>
    <message>
        <source>“%1”是必录项，但既没有映射的列，也没有默认值。</source>
        <translation>"%1" is required, but it has neither a mapped column nor a default value.</translation>
    </message>
    <message>
        <source>“%1”是必录项，不能为空。</source>
        <translation>"%1" is required and must not be empty.</translation>
    </message>
    <message>
        <source>“%1”是必录项，必须有映射的列，默认值不能代替。</source>
        <translation>"%1" is required and needs a mapped column; a default value does not stand in for one.</translation>
    </message>
    <message>
        <source>“%1”是“%2”的多个代码的名称：%3。</source>
        <translation>"%1" is the name of several codes of "%2": %3.</translation>
    </message>
    <message>
        <source>“%1”不是是否值：应为 0/1、true/false、是/否 或 Y/N。</source>
        <translation>"%1" is no yes/no value: use 0/1, true/false, 是/否 or Y/N.</translation>
    </message>
    <message>
        <source>“%1”不是日期：可用的格式如 2024-01-31、2024/1/31、20240131、2024年1月31日。</source>
        <translation>"%1" is no date: use forms such as 2024-01-31, 2024/1/31, 20240131 or 2024年1月31日.</translation>
    </message>
    <message>
        <source>“%1”不是整数。</source>
        <translation>"%1" is no whole number.</translation>
    </message>
    <message>
        <source>“%1”不是数字。</source>
        <translation>"%1" is no number.</translation>
    </message>
    <message>
        <source>“%1”不是“%2”的代码；相近的代码：%3。</source>
        <translation>"%1" is no code of "%2"; the nearest codes: %3.</translation>
    </message>
    <message>
        <source>“%1”不是“%2”的代码。</source>
        <translation>"%1" is no code of "%2".</translation>
    </message>
    <message>
        <source>BOM 结构中有循环：%1。</source>
        <translation>The BOM structure has a cycle: %1.</translation>
    </message>
    <message>
        <source>映射列不存在</source>
        <translation>Mapped column missing</translation>
    </message>
    <message>
        <source>必录项为空</source>
        <translation>Required field empty</translation>
    </message>
    <message>
        <source>不是数字</source>
        <translation>Not a number</translation>
    </message>
    <message>
        <source>超出范围</source>
        <translation>Out of range</translation>
    </message>
    <message>
        <source>不是日期</source>
        <translation>Not a date</translation>
    </message>
    <message>
        <source>不是是否值</source>
        <translation>Not yes/no</translation>
    </message>
    <message>
        <source>代码不存在</source>
        <translation>Unknown code</translation>
    </message>
    <message>
        <source>名称对应多个代码</source>
        <translation>Name of several codes</translation>
    </message>
    <message>
        <source>按名称取代码</source>
        <translation>Code taken by name</translation>
    </message>
    <message>
        <source>关键字重复</source>
        <translation>Key repeated</translation>
    </message>
    <message>
        <source>BOM结构循环</source>
        <translation>BOM cycle</translation>
    </message>
    <message>
        <source>子项物料未知</source>
        <translation>Unknown child item</translation>
    </message>
    <message>
        <source>基础资料未检查</source>
        <translation>Base data unchecked</translation>
        <source>被拒绝的行只能保存为.xlsx或.csv文件！</source>
        <translation>The rejected rows can only be saved as an .xlsx or .csv file.</translation>
    </message>
    <message>
        <source>保存被拒绝行的文件夹不存在！</source>
        <translation>The folder to save the rejected rows in does not exist.</translation>
    </message>
    <message>
        <source>无法写入被拒绝行的文件！</source>
        <translation>The file of the rejected rows cannot be written.</translation>
    </message>
    <message>
        <source>模板的列数加上原因列超过了工作表的16384列，无法写入被拒绝的行！</source>
        <translation>The template's columns and the reasons column exceed the 16,384 columns of a worksheet: the rejected rows cannot be written.</translation>
    </message>
    <message>
        <source>被拒绝的行超过了Excel工作表的1048576行，请保存为CSV文件！</source>
        <translation>The rejected rows exceed the 1,048,576 rows of an Excel worksheet. Save them as a CSV file.</translation>
    </message>
    <message>
        <source>被拒绝的行中有单元格的文字超过32767个字符，Excel工作簿无法保存，请保存为CSV文件！</source>
        <translation>A cell of the rejected rows holds more than the 32,767 characters an Excel workbook can save. Save them as a CSV file.</translation>
    </message>
    <message>
        <source>被拒绝的行中有一行太长，CSV文件无法读取，请保存为.xlsx文件！</source>
        <translation>A rejected row is too long to be read from a CSV file. Save the rejected rows as an .xlsx file.</translation>
    </message>
    <message>
        <source>被拒绝的行中有CSV文件无法保存的字符（空字符或不成对的代理项），请保存为.xlsx文件！</source>
        <translation>The rejected rows hold a character a CSV file cannot save (a null character or an unpaired surrogate). Save them as an .xlsx file.</translation>
    </message>
    <message>
        <source>工作表：%1</source>
        <translation>Sheet: %1</translation>
    </message>
    <message>
        <source>读取行数：%1</source>
        <translation>Rows read: %1</translation>
    </message>
    <message>
        <source>无错误行数：%1</source>
        <translation>Rows without fault: %1</translation>
    </message>
    <message>
        <source>有错误行数：%1</source>
        <translation>Rows with faults: %1</translation>
    </message>
    <message>
        <source>警告数：%1</source>
        <translation>Warnings: %1</translation>
    </message>
    <message>
        <source>按原因：</source>
        <translation>By cause:</translation>
    </message>
    <message>
        <source>错误明细：</source>
        <translation>Faults found:</translation>
    </message>
    <message>
        <source>警告明细：</source>
        <translation>Warnings found:</translation>
    </message>
    <message>
        <source>另有 %1 个错误未列出。</source>
        <translation>%1 more faults not listed.</translation>
    </message>
    <message>
        <source>另有 %1 个警告未列出。</source>
        <translation>%1 more warnings not listed.</translation>
    </message>
    <message>
        <source>第 %1 行</source>
        <translation>row %1</translation>
    </message>
    <message>
        <source>整个文件</source>
        <translation>the file</translation>
    </message>
    <message>
        <source>%1 列（%2）</source>
        <translation>column %1 (%2)</translation>
    </message>
    <message>
        <source>字段“%1”</source>
        <translation>field %1</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>已将 %1 个被拒绝的行写入“%2”。</source>
        <translation>%1 rejected rows written to %2.</translation>
    </message>
    <message>
        <source>已将 %1 条记录写入“%2”。</source>
        <translation>%1 records written to %2.</translation>
    </message>
    <message>
        <source>文件中没有方案的工作表“%1”，请用 --sheet 选择其中一个：%2</source>
        <translation>The file does not have the project's sheet "%1"; choose one of its sheets with --sheet: %2</translation>
    </message>
    <message>
        <source>正在检查：%1%</source>
        <translation>Checking: %1%</translation>
    </message>
    <message>
        <source>正在写出：%1%</source>
        <translation>Writing: %1%</translation>
    </message>
    <message>
        <source>检查整个文件</source>
        <translation>Check the whole file</translation>
    </message>
    <message>
        <source>选择文件...</source>
        <translation>Choose file...</translation>
    </message>
    <message>
        <source>保存被拒绝的行...</source>
        <translation>Save rejected rows...</translation>
    </message>
    <message>
        <source>将按名称取得的代码写入保存的行</source>
        <translation>Write codes in place of names</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>原因：</source>
        <translation>Cause:</translation>
    </message>
    <message>
        <source>行</source>
        <translation>Row</translation>
    </message>
    <message>
        <source>列</source>
        <translation>Column</translation>
    </message>
    <message>
        <source>字段</source>
        <translation>Field</translation>
    </message>
    <message>
        <source>说明</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>检查的文件：%1，工作表“%2”。</source>
        <translation>File checked: %1, sheet "%2".</translation>
    </message>
    <message>
        <source>检查的文件：%1。文件中没有方案的工作表，请选择要检查的工作表，再点“检查整个文件”。</source>
        <translation>File checked: %1. The file has no sheet of the project's name: choose the sheet to check, then click "Check the whole file".</translation>
    </message>
    <message>
        <source>检查已取消。已读取 %1 行：%2 行无错误，%3 行有错误，%4 条警告。</source>
        <translation>Check cancelled. Rows read: %1; without fault: %2; with faults: %3; warnings: %4.</translation>
    </message>
    <message>
        <source>已读取 %1 行：%2 行无错误，%3 行有错误，%4 条警告。</source>
        <translation>Rows read: %1; without fault: %2; with faults: %3; warnings: %4.</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>已列出前 %1 条。</source>
        <translation>The first %1 are listed.</translation>
    </message>
    <message>
        <source>按当前映射导入的前 %1 行数据；红色：导入时会被拒绝的值，琥珀色：按名称取得的代码。</source>
        <translation>The first %1 data rows as the current mapping imports them; red: values the import would reject, amber: codes taken by their names.</translation>
    </message>
    <message>
        <source>未选择模板文件，没有可检查的数据。</source>
        <translation>No template file is chosen: there is nothing to check.</translation>
    </message>
    <message>
        <source>未选择工作表，没有可检查的数据。</source>
        <translation>No sheet is chosen: there is nothing to check.</translation>
    </message>
    <message>
        <source>无法检查文件：%1</source>
        <translation>The file cannot be checked: %1</translation>
    </message>
    <message>
        <source>正在检查“%1”……</source>
        <translation>Checking "%1"...</translation>
    </message>
    <message>
        <source>第 %1 行已不在文件中。</source>
        <translation>Row %1 is no longer in the file.</translation>
    </message>
    <message>
        <source>第 %1 行：</source>
        <translation>Row %1:</translation>
    </message>
    <message>
        <source>无法读取第 %1 行：%2</source>
        <translation>Row %1 cannot be read: %2</translation>
    </message>
    <message>
        <source>%1-被拒绝的行</source>
        <translation>%1-rejected rows</translation>
    </message>
    <message>
        <source>正在保存被拒绝的行到“%1”……</source>
        <translation>Saving the rejected rows to "%1"...</translation>
    </message>
    <message>
        <source>无法保存被拒绝的行：%1</source>
        <translation>The rejected rows cannot be saved: %1</translation>
    </message>
    <message>
        <source>保存已取消，没有写入文件。</source>
        <translation>Saving was cancelled: no file was written.</translation>
    </message>
    <message>
        <source>已将 %1 行被拒绝的行保存到“%2”。</source>
        <translation>%1 rejected rows were saved to "%2".</translation>
    </message>
    <message>
        <source>正在读取第 %1 行……</source>
        <translation>Reading row %1...</translation>
    </message>
    <message>
        <source>登录项目服务器</source>
        <translation>Log in to the project server</translation>
    </message>
    <message>
        <source>服务器(&amp;S):</source>
        <translation>&amp;Server:</translation>
    </message>
    <message>
        <source>用户名(&amp;U):</source>
        <translation>&amp;User name:</translation>
    </message>
    <message>
        <source>密码(&amp;P):</source>
        <translation>&amp;Password:</translation>
    </message>
    <message>
        <source>请输入项目服务器的地址。</source>
        <translation>Enter the address of the project server.</translation>
    </message>
    <message>
        <source>请输入用户名。</source>
        <translation>Enter the user name.</translation>
    </message>
    <message>
        <source>登录失败。</source>
        <translation>The login failed.</translation>
    </message>
    <message>
        <source>无法连接项目服务器。</source>
        <translation>Could not connect to the project server.</translation>
    </message>
    <message>
        <source>缺少：%1</source>
        <translation>missing: %1</translation>
    </message>
    <message>
        <source>没有映射列、未参加排名的方案：%1</source>
        <translation>Not ranked, having no mapped columns: %1</translation>
    </message>
    <message>
        <source>没有方案的映射列出现在工作表“%1”中。</source>
        <translation>No project's mapped columns are on the sheet "%1".</translation>
    </message>
    <message>
        <source>文件有多个工作表，请用 --sheet 选择其中一个：%1</source>
        <translation>The file has several sheets; choose one of them with --sheet: %1</translation>
    </message>
    <message>
        <source>从方案 %1 开始（%2 个映射列中找到 %3 个）</source>
        <translation>Start from project %1 (%3 of %2 mapped columns found)</translation>
    </message>
</context>
</TS>
