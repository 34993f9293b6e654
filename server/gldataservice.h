#pragma once

#include "automation/object.h"
#include "callersession.h"
#include "operationlog.h"

namespace server {

// The class answering "VLTGLView.GLData" for the session the login property string (first
// argument) names, checked through the CallerSession the object was made with:
// AccessCheck(login, application, object, mask) answers True when the user holds every bit of
// the mask; WriteLog(login, function code, kind) records the operation.
class GLDataService : public automation::Dispatchable<GLDataService>
{
public:
    static const automation::MemberTable<GLDataService> &members();

    // The longest function code the operation log takes (the window's are seven characters).
    static constexpr qsizetype MaxFunctionCodeLength = 64;

    GLDataService(std::shared_ptr<Database> database, CallerSession caller);

    QString typeName() const override { return QStringLiteral("GLData"); }

private:
    automation::Variant accessCheck(const automation::Arguments &args) const;
    automation::Variant writeLog(const automation::Arguments &args) const;
    SessionUser caller(const automation::Arguments &args) const;

    CallerSession m_caller;
    OperationLog m_log;
};

} // namespace server
