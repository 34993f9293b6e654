/*
 * Asks the user for a file path through a replaceable chooser and keeps the answer as the file
 * name. The setters only store values; showOpen and showSave both go through ask, which packs
 * those values into a request, parsing the filter string on the way, and hands it to the chooser.
 * The default chooser turns the request into a modal QFileDialog. The stored file name is both
 * input and output, so a chosen path seeds the next dialog.
 */
#include "filedialog.h"

#include "controlerror.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace controls {

namespace {

// The filter text Qt's dialog takes: "Description (patterns)", a description that already
// ends in a bracketed pattern list losing it, so that the patterns show once.
QString qtFilterText(const FileFilter &filter)
{
    // "Excel Files (*.xls)" with the pattern *.xls is cut to "Excel Files" and then gets the
    // bracket back from the pattern list, instead of showing it twice.
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QString description = filter.description;
    description.remove(trailingPatterns);
    return QStringLiteral("%1 (%2)").arg(description, filter.patterns.join(QLatin1Char(' ')));
}

class QtFileChooser : public FileChooser
{
public:
    std::optional<QString> chooseFile(const FileDialogRequest &request, QWidget *parent) override
    {
        QFileDialog dialog(parent, request.title);
        const bool saving = request.purpose == FileDialogRequest::Purpose::Save;
        dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dialog.setDefaultSuffix(request.defaultSuffix);
        QStringList nameFilters;
        for (const FileFilter &filter : request.filters)
            nameFilters.append(qtFilterText(filter));
        if (!nameFilters.isEmpty()) {
            dialog.setNameFilters(nameFilters);
            // filterIndex counts from 1, so 2 selects nameFilters[1]; 0 or an index past the end
            // falls back to the first entry.
            dialog.selectNameFilter(nameFilters.value(request.filterIndex - 1, nameFilters.first()));
        }
        const QFileInfo start(request.fileName);
        // An explicit initial directory wins over the folder of the file name; with neither, the
        // dialog keeps its own starting folder.
        if (!request.initialDirectory.isEmpty())
            dialog.setDirectory(request.initialDirectory);
        else if (!request.fileName.isEmpty())
            dialog.setDirectory(start.absolutePath());
        if (!request.fileName.isEmpty())
            dialog.selectFile(start.fileName());
        // An accepted answer that fails a check below opens the same dialog again, so the loop
        // ends only with an acceptable path or a cancel.
        while (dialog.exec() == QDialog::Accepted) {
            const QStringList chosen = dialog.selectedFiles();
            if (chosen.isEmpty())
                continue;
            const QFileInfo file(chosen.first());
            if (request.pathMustExist && !file.absoluteDir().exists())
                continue;
            return file.absoluteFilePath();
        }
        return std::nullopt;
    }
};

} // namespace

FileDialog::FileDialog(const QString &name, QWidget *parent)
    : Control(QStringLiteral("FileDialog"), name, parent), m_chooser(std::make_unique<QtFileChooser>())
{
    // An explicit hide keeps the control hidden when its parent is shown; otherwise Qt would show
    // it along with the other children.
    hide();
}

FileDialog::~FileDialog() = default;

void FileDialog::setFilter(const QString &filter)
{
    m_filter = filter;
}

QList<FileFilter> FileDialog::filters() const
{
    QList<FileFilter> entries;
    if (m_filter.isEmpty())
        return entries;
    const QStringList parts = m_filter.split(QLatin1Char('|'));
    // Parts are taken in pairs: "Excel Files (*.xls)|*.xls|All Files|*.*" splits into four parts,
    // giving entries at index 0 and 2. With an odd count the last description has no pattern part,
    // which the bounds test below catches.
    for (qsizetype index = 0; index < parts.size(); index += 2) {
        QStringList patterns;
        if (index + 1 < parts.size()) {
            for (const QString &pattern : parts.at(index + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts))
                patterns.append(pattern.trimmed());
        }
        // Covers both a missing pattern part and one that is empty or holds only semicolons.
        if (patterns.isEmpty())
            patterns.append(QStringLiteral("*"));
        entries.append({parts.at(index), patterns});
    }
    return entries;
}

void FileDialog::setFilterIndex(int index)
{
    m_filterIndex = index;
}

void FileDialog::setFlags(int flags)
{
    m_flags = flags;
}

void FileDialog::setCancelError(bool cancelError)
{
    m_cancelError = cancelError;
}

void FileDialog::setDialogTitle(const QString &title)
{
    m_title = title;
}

void FileDialog::setInitialDirectory(const QString &directory)
{
    m_initialDirectory = directory;
}

void FileDialog::setFileName(const QString &fileName)
{
    m_fileName = fileName;
}

QString FileDialog::fileTitle() const
{
    return QFileInfo(m_fileName).fileName();
}

void FileDialog::setDefaultExt(const QString &extension)
{
    m_defaultExt = extension;
}

void FileDialog::showOpen()
{
    ask(FileDialogRequest::Purpose::Open);
}

void FileDialog::showSave()
{
    ask(FileDialogRequest::Purpose::Save);
}

void FileDialog::ask(FileDialogRequest::Purpose purpose)
{
    FileDialogRequest request;
    request.purpose = purpose;
    request.defaultSuffix = m_defaultExt;
    request.title = m_title;
    request.initialDirectory = m_initialDirectory;
    request.fileName = m_fileName;
    request.filters = filters();
    request.filterIndex = m_filterIndex;
    // A file to be written need not exist yet; its folder must.
    request.fileMustExist = purpose == FileDialogRequest::Purpose::Open && (m_flags & FileMustExist) != 0;
    // Either flag demands an existing folder. With flags 4096, showSave therefore requests
    // pathMustExist without fileMustExist, while showOpen requests both.
    request.pathMustExist = (m_flags & (FileMustExist | PathMustExist)) != 0;
    const std::optional<QString> chosen = m_chooser->chooseFile(request, window());
    // Cancelling leaves m_fileName untouched, whether it is reported by the exception or by a
    // plain return.
    if (!chosen) {
        if (m_cancelError)
            throw ControlError::standard(error::CancelSelected);
        return;
    }
    m_fileName = *chosen;
}

void FileDialog::setChooser(std::unique_ptr<FileChooser> chooser)
{
    // m_chooser is never left null, so ask can call it without a test.
    m_chooser = chooser ? std::move(chooser) : std::make_unique<QtFileChooser>();
}

} // namespace controls
