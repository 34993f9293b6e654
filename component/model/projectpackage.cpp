/*
 * Turns a project into a dictionary and back. GetPackage writes the scalar values under the
 * package keys and puts the field map's own package in as a reference; SetPackage reads the same
 * keys, passing a fallback with each, and hands the field map entry to the held CFieldMap. Errors
 * are caught in both, so a caller learns of failure from the answer alone: Nothing or False.
 */
#include "CProject.h"

#include "contract/projectserver.h"
#include "platform/proclogscope.h"

#include "automation/automationerror.h"
#include "automation/conversions.h"
#include "automation/registry.h"

// The package pair of CProject: the dictionary form in which projects travel.
namespace R2OZAVurevuv {

using namespace automation;
namespace package = projectserver::package;

namespace {

Variant readWithDefault(const ObjectPtr &dctPackage, const QString &key, const Variant &fallback)
{
    return dctPackage->call(QStringLiteral("GetValue"), {key, fallback});
}

} // namespace

Variant CProject::GetPackage()
{
    try {
        // Declared inside the try block, so an exception destroys the scope while unwinding and
        // the log ends it as failed before the handler answers.
        const ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.CProject.GetPackage"));
        const ObjectPtr dctPackage = CreateObject(QStringLiteral("Platform.Dictionary"));
        const QString value = QStringLiteral("Value");
        dctPackage->put(value, m_sProjectName, {package::ProjectName});
        dctPackage->put(value, m_sDescription, {package::Description});
        dctPackage->put(value, m_lFInterID, {package::FInterID});
        dctPackage->put(value, m_lProjectType, {package::ProjectType});
        dctPackage->put(value, m_sTemplatePath, {package::TemplatePath});
        dctPackage->put(value, m_sSource, {package::Source});
        if (!m_objFieldMap)
            throw AutomationError::runtime(error::ObjectVariableNotSet, typeName());
        dctPackage->putRef(value, m_objFieldMap->GetPackage(), {package::FieldMap});
        return dctPackage;
    } catch (const std::exception &) {
        return Variant::nothing();
    }
}

bool CProject::SetPackage(const Variant &dctPackage)
{
    try {
        const ProcLogScope logScope(QStringLiteral("R2OZAVurevuv.CProject.SetPackage"));
        const ObjectPtr dct = dctPackage.object();
        if (!dct)
            throw AutomationError::runtime(error::ObjectVariableNotSet, typeName());
        const QString empty;
        m_sProjectName = CStr(readWithDefault(dct, package::ProjectName, empty));
        m_sDescription = CStr(readWithDefault(dct, package::Description, empty));
        m_sTemplatePath = CStr(readWithDefault(dct, package::TemplatePath, empty));
        m_sSource = CStr(readWithDefault(dct, package::Source, empty));
        m_lFInterID = CLng(readWithDefault(dct, package::FInterID, 0));
        // The fallback is 0 here, whereas a new project starts at -1.
        m_lProjectType = CLng(readWithDefault(dct, package::ProjectType, 0));
        if (!m_objFieldMap)
            throw AutomationError::runtime(error::ObjectVariableNotSet, typeName());
        const Variant fieldMap = readWithDefault(dct, package::FieldMap, Variant::nothing());
        if (fieldMap.isNothing()) {
            // shared_from_this needs an owning shared_ptr, as create() supplies; without one it
            // throws and the method answers False.
            m_objFieldMap->setProject(std::static_pointer_cast<CProject>(shared_from_this()));
            m_objFieldMap->LoadFieldMap();
        } else if (!m_objFieldMap->SetPackage(fieldMap)) {
            // Raising gives a refused vector the same way out as a missing dictionary: scope
            // logged as failed, False answered.
            throw AutomationError::runtime(error::TypeMismatch, typeName());
        }
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace R2OZAVurevuv
