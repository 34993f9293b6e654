/*
 * Picks the folder a template file dialog opens in and builds its filter text. The folder of a
 * chosen file is kept in one function-local static string, which later calls use when the current
 * template yields no folder. Remembered and published folders are tested on disk at each call, so
 * one that has vanished is passed over for the next candidate.
 */
#include "editing/templatefolder.h"

#include "automation/conversions.h"
#include "component.h"
#include "platform/MMTS.h"
#include "suite/resourcefolders.h"

#include <QFileInfo>

namespace R2OZAVurevuv {

namespace {

// Process-wide, as the suite's other caches; used on the user-interface thread only.
QString &lastFolder()
{
    static QString folder;
    return folder;
}

QString existingFolderOf(const QString &sFile)
{
    // A path of blanks would resolve against the working directory, which exists and would then
    // pass for the template's folder.
    if (sFile.trimmed().isEmpty())
        return QString();
    // Only the folder has to exist: C:/t/a.xls yields C:/t even when a.xls itself is gone.
    const QFileInfo folder(QFileInfo(sFile).absolutePath());
    return folder.isDir() ? folder.absoluteFilePath() : QString();
}

QString publishedDemoFolder()
{
    // A property that cannot be read or converted counts as no demo folder, so the caller moves on
    // to its last fallback.
    try {
        const QString sFolder = automation::CStr(MMTS::GetConnectionProperty(DemoTemplateFolderProperty));
        return !sFolder.isEmpty() && QFileInfo(sFolder).isDir() ? sFolder : QString();
    } catch (const std::exception &) {
        return QString();
    }
}

} // namespace

QString templateStartFolder(const QString &sCurrentTemplate)
{
    QString sFolder = existingFolderOf(sCurrentTemplate);
    // A missing remembered folder is skipped but not forgotten, so it is used again once it is
    // back.
    if (sFolder.isEmpty() && QFileInfo(lastFolder()).isDir())
        sFolder = lastFolder();
    if (sFolder.isEmpty())
        sFolder = publishedDemoFolder();
    return sFolder.isEmpty() ? suite::ResourceFolders::templates() : sFolder;
}

void rememberTemplateFolder(const QString &sChosenFile)
{
    if (!sChosenFile.isEmpty())
        lastFolder() = QFileInfo(sChosenFile).absolutePath();
}

void forgetTemplateFolder()
{
    lastFolder().clear();
}

// Labels and patterns alternate between the bars; the patterns stay outside the localized text, so
// a translation cannot change what is matched.
QString templateFileFilter()
{
    // The reader tells the kinds apart by content; the filter only helps the user find them.
    return MMTS::LoadLocalString(QStringLiteral("模板文件 (*.xls;*.xlsx;*.csv)")) +
           QStringLiteral("|*.xls;*.xlsx;*.csv|") +
           MMTS::LoadLocalString(QStringLiteral("Excel 97-2003 工作簿 (*.xls)")) + QStringLiteral("|*.xls|") +
           MMTS::LoadLocalString(QStringLiteral("Excel 工作簿 (*.xlsx)")) + QStringLiteral("|*.xlsx|") +
           MMTS::LoadLocalString(QStringLiteral("CSV 文本 (*.csv)")) + QStringLiteral("|*.csv|") +
           MMTS::LoadLocalString(QStringLiteral("所有文件 (*.*)")) + QStringLiteral("|*.*");
}

} // namespace R2OZAVurevuv
