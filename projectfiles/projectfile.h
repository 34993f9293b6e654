#pragma once

#include "automation/dictionary.h"
#include "contract/projectserver.h"

#include <QByteArray>
#include <QList>

#include <memory>

// A project as a file: one JSON object (UTF-8) naming its format and version, the project's
// properties as plain JSON, and the field-map rows with every value in the typed form of
// automation/jsonmarshal.h, so that each value reads back as the kind it was written:
//
//   {"format":"pdm-import-project","version":1,
//    "project":{"ProjectName":"...","Description":"...","ProjectType":1,"TemplatePath":"...",
//               "Source":"..."},
//    "rows":[{"FKey":{"type":"String","value":"FNumber"},"FPage":{"type":"Integer","value":1},...},
//            ...]}
//
// Reading is bounded (the limits below) and raises ProjectFileError: "文件不是PDM导入方案文件！"
// for a text that is no JSON object or names another format; "方案文件的版本为%1，本程序只能读取
// 版本%2及以下的方案文件！" for a newer version; "方案文件缺少%1！" naming a missing key;
// "方案文件已损坏：%1" saying where, for anything else that does not read; "方案文件超出了读取
// 限制：%1" naming the limit passed.
namespace projectfiles {

inline const QString FormatName = QStringLiteral("pdm-import-project");
// The newest version this program writes and reads.
constexpr qint32 FormatVersion = 1;

namespace limits {
// The largest file read, in bytes (the size of the largest package the project server takes).
constexpr qsizetype FileSize = qsizetype(32) << 20;
// Objects and arrays nest at most this deep; version 1 needs four.
constexpr int Depth = 16;
// As many rows as the project server stores for a project.
constexpr qsizetype Rows = projectserver::MaxFieldRows;
constexpr qsizetype KeysPerRow = 256;
// The longest key, and the longest text of a value or property, in UTF-16 code units.
constexpr qsizetype KeyLength = 256;
constexpr qsizetype TextLength = qsizetype(1) << 20;
} // namespace limits

using FieldRows = QList<std::shared_ptr<automation::Dictionary>>;

// What a project file holds. Every row has an "FKey" that is a String.
struct ProjectFile
{
    QString projectName;
    QString description;
    qint32 projectType = 0;
    QString templatePath;
    QString source;
    FieldRows rows;
};

// The file's text. Raises ProjectFileError when a row holds a value that no file can hold (an
// object other than Nothing, an infinite number).
QByteArray writeProjectFile(const ProjectFile &file);
// The project a file's text holds; raises as described above, and "方案文件太大，超过%1字节，
// 无法读取！" for a text longer than limits::FileSize.
ProjectFile readProjectFile(QByteArrayView text);

// The file at path, read whole within limits::FileSize; raises "%1不是普通文件，无法读取方案
// 文件！" with the path at once for anything but a regular file (a FIFO, a device, a folder),
// "无法读取方案文件：%1" when it cannot be opened or read, else as readProjectFile.
ProjectFile loadProjectFile(const QString &path);
// Writes the text to path atomically (an existing file stays as it was when writing fails);
// raises "%1不是普通文件，无法写入方案文件！" with the path when something other than a regular
// file is there, which is left as it is, and "无法写入方案文件：%1" with the reason.
void saveProjectFile(const QString &path, const QByteArray &text);

} // namespace projectfiles
