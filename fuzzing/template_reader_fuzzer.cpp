// Templates as the window opens them: the file's sheet list, then the first row of each sheet
// and the rows a preview shows. The input is written to a file, since the reader reads files; its
// content, not its name, tells .xls, .xlsx and .csv apart.
#include "fuzzinput.h"

#include "automation/automationerror.h"
#include "templates/templatereader.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("template.xls"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        fuzzing::fail("the template file cannot be written", path);
    file.close();
    QStringList sheets;
    try {
        sheets = templates::sheetNames(path);
    } catch (const automation::AutomationError &) {
        return 0;
    }
    for (const QString &sheet : sheets) {
        try {
            (void)templates::headerNames(path, sheet);
            (void)templates::dataRows(path, sheet, 5);
        } catch (const automation::AutomationError &) {
        }
    }
    return 0;
}
