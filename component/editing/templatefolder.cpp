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
    if (sFile.trimmed().isEmpty())
        return QString();
    const QFileInfo folder(QFileInfo(sFile).absolutePath());
    return folder.isDir() ? folder.absoluteFilePath() : QString();
}

QString publishedDemoFolder()
{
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

} // namespace R2OZAVurevuv
