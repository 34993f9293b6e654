#pragma once

#include "CFieldMap.h"

#include "automation/object.h"

namespace R2OZAVurevuv {

// One PDM import project: its server id, name, description, type, template file and sheet,
// its field map and a one-level backup. Instances live in std::shared_ptr (create()), because
// the field map and the packages refer to them by reference.
class CProject : public automation::Dispatchable<CProject>
{
public:
    static constexpr auto progId = u"R2OZAVurevuv.CProject";
    static constexpr auto classId = u"{062D5B09-C352-41C0-ACDA-BF01784A0114}";
    static const automation::MemberTable<CProject> &members();
    static std::shared_ptr<CProject> create() { return std::make_shared<CProject>(); }

    static constexpr qint32 MAX_LENGTH_NAME = 250;
    static constexpr qint32 MAX_LENGTH_DESCRIPTION = 250;
    static constexpr qint32 INVALID_NAME_TYPE_DEFAULT = 0;
    static constexpr qint32 INVALID_NAME_TYPE_OVERLENGTH = 1;
    static constexpr qint32 INVALID_NAME_TYPE_DUPLICATE = 2;
    static constexpr qint32 INVALID_NAME_TYPE_ZEROLENGTH = 3;
    static constexpr qint32 INVALID_NAME_TYPE_QUOTATION = 4;

    CProject();

    QString typeName() const override { return QStringLiteral("CProject"); }

    qint32 FInterID() const { return m_lFInterID; }
    void setFInterID(qint32 lFInterID) { m_lFInterID = lFInterID; }
    const QString &ProjectName() const { return m_sProjectName; }
    void setProjectName(const QString &sProjectName) { m_sProjectName = sProjectName; }
    const QString &Description() const { return m_sDescription; }
    void setDescription(const QString &sDescription) { m_sDescription = sDescription; }
    qint32 ProjectType() const { return m_lProjectType; }
    // A different type is stored and the field map reloaded (its result ignored).
    void setProjectType(qint32 lProjectType);
    const QString &TemplatePath() const { return m_sTemplatePath; }
    void setTemplatePath(const QString &sTemplatePath) { m_sTemplatePath = sTemplatePath; }
    const QString &Source() const { return m_sSource; }
    void setSource(const QString &sSource) { m_sSource = sSource; }
    // The held field map itself; may be Nothing (nullptr) when a caller set it so.
    std::shared_ptr<CFieldMap> FieldMap() const { return m_objFieldMap; }
    // Holds the given field map by reference without binding it to this project.
    void setFieldMap(std::shared_ptr<CFieldMap> objFieldMap) { m_objFieldMap = std::move(objFieldMap); }
    // The localized name of types 0 to 2, "" for any other.
    QString ProjectTypeName() const;

    // "FInterID=0,ProjectName=,Description=,ProjectType=-1,TemplatePath=,Source=", values
    // copied unchanged.
    QString ToString() const;
    // A new project with equal scalar values that shares this project's field-map rows.
    // Errors pass to the caller.
    std::shared_ptr<CProject> Clone();
    // Replaces the backup by a clone.
    void BackupProject();
    // Gives the backup's package to SetPackage; raises 91 when there is no backup.
    void RestoreProject();
    std::shared_ptr<CProject> GetBackupProject() const { return m_objBackup; }
    // Resets every value to its package default, loads the empty rows of type 0 and backs up.
    void ClearProject();

    // Server calls, each on a fresh "W2MPDMProject.CProject" with the login property string
    // first. None shows a message; all but SyncItemCustomField answer failures neutrally.

    // The project list (fields FInterID, FName, FProjectType), or Nothing on failure.
    automation::Variant GetProjectList(qint32 lFInterID = 0);
    // Replaces the record by the stored project and backs it up; False when it is not there.
    bool LoadProject(qint32 lFInterID);
    // Stores the record; answers its FInterID (and keeps it, with a backup), or 0 when refused.
    qint32 SaveProject();
    // Deletes a stored project by id; the record itself is not touched.
    bool DeleteProject(qint32 lFInterID);
    // Asks the server to add the item custom fields to the item template; errors pass on.
    void SyncItemCustomField();
    // Whether the name may be used: no apostrophe, at most MAX_LENGTH_NAME UTF-16 code units,
    // not empty, and free on the server. On refusal lErrType holds the reason code and
    // strWarning the message for the user; both are left untouched when the name is valid. A
    // failed check answers False with lErrType 0 and the error in strWarning.
    bool ValidateProjectName(const QString &sName, qint32 &lErrType, QString &strWarning);

    // The project package (a dictionary, the field map's vector by reference), or Nothing when
    // it cannot be built.
    automation::Variant GetPackage();
    // Fills the record from a project package; False (with the values read so far kept) when
    // the package is no dictionary or its "FieldMap" is neither Nothing nor a vector.
    bool SetPackage(const automation::Variant &dctPackage);

private:
    qint32 m_lFInterID = 0;
    QString m_sProjectName;
    QString m_sDescription;
    qint32 m_lProjectType = -1;
    QString m_sTemplatePath;
    QString m_sSource;
    std::shared_ptr<CFieldMap> m_objFieldMap;
    std::shared_ptr<CProject> m_objBackup;
};

} // namespace R2OZAVurevuv
