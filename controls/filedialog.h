#pragma once

#include "control.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace controls {

// One entry of a file dialog's filter: a description and its name patterns.
struct FileFilter
{
    QString description;
    QStringList patterns;

    bool operator==(const FileFilter &) const = default;
};

// What the file dialog asks the user for.
struct FileDialogRequest
{
    enum class Purpose
    {
        Open, // an existing file to read (showOpen)
        Save, // a file to write, new or to be replaced after the user confirms (showSave)
    };

    Purpose purpose = Purpose::Open;
    QString title;
    QString initialDirectory;
    QString fileName;
    QList<FileFilter> filters;
    int filterIndex = 1; // 1-based, into filters
    bool fileMustExist = false;
    bool pathMustExist = false;
    QString defaultSuffix; // added to a name typed without one; "" for none
};

// Asks the user for a file to open or to save; the file dialog's modal part. Answers the chosen
// path, or nothing when the user cancelled. The real one shows a modal Qt file dialog; tests put a scripted
// one in its place (FileDialog::setChooser).
class FileChooser
{
public:
    virtual ~FileChooser() = default;
    virtual std::optional<QString> chooseFile(const FileDialogRequest &request, QWidget *parent) = 0;
};

// The window's file dialog. It is never shown as a control itself; showOpen() and showSave()
// ask through its chooser, modal to the dialog's window.
//
// - filter: pairs "Description|pattern" separated by "|", several patterns of one entry
//   separated by ";" ("Excel Files (*.xls)|*.xls|All Files|*.*"). A description without a
//   pattern part matches every file; an empty filter offers every file.
// - flags: FileMustExist (4096) lets only an existing file be chosen, PathMustExist (2048)
//   only a file in an existing folder. Other flags are kept and reported but change nothing.
// - cancelError: when set, a cancelled showOpen raises ControlError 32755 "Cancel was
//   selected."; otherwise it returns and fileName keeps its previous value.
// - fileName: the chosen file's full path (also the name the dialog starts with); fileTitle
//   its last part.
// - defaultExt: the extension (without the dot) a name typed without one gets; "" for none.
// - Type name "FileDialog".
class FileDialog : public Control
{
    Q_OBJECT

public:
    static constexpr int PathMustExist = 0x800;
    static constexpr int FileMustExist = 0x1000;

    explicit FileDialog(const QString &name, QWidget *parent = nullptr);
    ~FileDialog() override;

    QString filter() const { return m_filter; }
    void setFilter(const QString &filter);
    // The filter as entries.
    QList<FileFilter> filters() const;
    int filterIndex() const { return m_filterIndex; }
    void setFilterIndex(int index);

    int flags() const { return m_flags; }
    void setFlags(int flags);

    bool cancelError() const { return m_cancelError; }
    void setCancelError(bool cancelError);

    QString dialogTitle() const { return m_title; }
    void setDialogTitle(const QString &title);
    QString initialDirectory() const { return m_initialDirectory; }
    void setInitialDirectory(const QString &directory);

    QString fileName() const { return m_fileName; }
    void setFileName(const QString &fileName);
    QString fileTitle() const;

    QString defaultExt() const { return m_defaultExt; }
    void setDefaultExt(const QString &extension);

    void showOpen();
    void showSave();

    // Replaces the chooser (the Qt dialog by default); nullptr brings the Qt dialog back.
    void setChooser(std::unique_ptr<FileChooser> chooser);

private:
    void ask(FileDialogRequest::Purpose purpose);

    QString m_filter;
    int m_filterIndex = 1;
    int m_flags = 0;
    bool m_cancelError = false;
    QString m_title;
    QString m_initialDirectory;
    QString m_fileName;
    QString m_defaultExt;
    std::unique_ptr<FileChooser> m_chooser;
};

} // namespace controls
