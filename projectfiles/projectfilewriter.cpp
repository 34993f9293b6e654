/*
 * Turns a project held in memory into JSON text in a single forward pass: format name and version,
 * then the project's properties as one object, then the field-map rows as an array of objects. The
 * writer collects the text until the end, so an exception part-way leaves the caller with no
 * partial result.
 */
#include "automation/jsonwire.h"
#include "automation/jsonwriter.h"
#include "projectfile.h"
#include "projectfileerror.h"
#include "projectfilekeys.h"

namespace projectfiles {

QByteArray writeProjectFile(const ProjectFile &file)
{
    automation::JsonWriter writer;
    writer.beginObject();
    writer.key(keys::Format);
    writer.string(FormatName);
    writer.key(keys::Version);
    writer.integer(FormatVersion);

    writer.key(keys::Project);
    writer.beginObject();
    const auto text = [&writer](const QString &name, const QString &value) {
        writer.key(name);
        writer.string(value);
    };
    text(keys::ProjectName, file.projectName);
    text(keys::Description, file.description);
    writer.key(keys::ProjectType);
    writer.integer(file.projectType);
    text(keys::TemplatePath, file.templatePath);
    text(keys::Source, file.source);
    writer.endObject();

    writer.key(keys::Rows);
    writer.beginArray();
    for (qsizetype row = 0; row < file.rows.size(); ++row) {
        // The pointer is used without a test, so a caller must not pass a null row.
        const automation::Dictionary &fieldRow = *file.rows.at(row);
        writer.beginObject();
        for (qsizetype entry = 0; entry < fieldRow.count(); ++entry) {
            const QString key = fieldRow.keyAt(entry);
            writer.key(key);
            try {
                automation::writeTypedScalar(writer, fieldRow.itemAt(entry));
            } catch (const automation::AutomationError &failure) {
                // The row number counts from 1, so index 0 is reported as row 1. Key and
                // description go into one arg call, which keeps a "%3" inside the key from being
                // taken for a place marker.
                throw ProjectFileError(QStringLiteral("方案中有无法写入文件的值：%1"),
                                       {QStringLiteral("row %1, \"%2\": %3")
                                            .arg(row + 1)
                                            .arg(automation::quotedText(key), failure.description())});
            }
        }
        writer.endObject();
    }
    writer.endArray();
    writer.endObject();
    QByteArray json = writer.take();
    json.append('\n');
    return json;
}

} // namespace projectfiles
