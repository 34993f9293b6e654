#pragma once

#include "automation/object.h"
#include "automation/vector.h"

namespace R2OZAVurevuv {

class CProject;

// One project's field map: the field-map package (a vector of row dictionaries, numbered from
// 1), held by reference and never looked into, and a reference to the project it belongs to
// that does not keep the project alive.
class CFieldMap : public automation::Dispatchable<CFieldMap>
{
public:
    static constexpr auto progId = u"R2OZAVurevuv.CFieldMap";
    static constexpr auto classId = u"{76201722-6AED-4EC8-8117-B40833C53996}";
    static const automation::MemberTable<CFieldMap> &members();

    QString typeName() const override { return QStringLiteral("CFieldMap"); }

    // The held package itself (not a copy), or Nothing.
    automation::Variant GetPackage() const;
    std::shared_ptr<automation::Vector> package() const { return m_vctPackage; }
    // Holds the given vector (or Nothing); False when it is some other value.
    bool SetPackage(const automation::Variant &vctPackage);
    void setProject(const std::shared_ptr<CProject> &objProject) { m_objProject = objProject; }

    // A stored project (FInterID of 1 or more) loads its rows from the server, an unstored one
    // the empty rows of its type. False only when there is no project; a failed server call
    // keeps the rows held before and still answers True.
    bool LoadFieldMap();

private:
    void LoadStoredFieldMap(const CProject &objProject);
    void LoadEmptyFieldMap(const CProject &objProject);
    void holdServerAnswer(const QString &member, automation::Arguments args);

    std::shared_ptr<automation::Vector> m_vctPackage;
    std::weak_ptr<CProject> m_objProject;
};

} // namespace R2OZAVurevuv
