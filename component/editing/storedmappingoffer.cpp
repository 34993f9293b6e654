#include "contract/projectserver.h"
#include "model/CProject.h"
#include "platform/MMTS.h"
#include "platform/ignoringerrors.h"
#include "projectfiles/projectmatch.h"
#include "projectfiles/projectserverclient.h"
#include "projectfiles/rowmatching.h"
#include "suite/messagebox.h"
#include "templates/templatereader.h"
#include "window/frmPDMProject.h"

// A new project may start from the mapping of a stored project that fits its sheet.
namespace R2OZAVurevuv {

using namespace automation;
namespace serverclient = projectfiles::serverclient;

namespace {

constexpr int OfferedFromPercent = 80;

} // namespace

void frmPDMProject::OfferStoredMapping()
{
    if (m_sEditState != u"ADD" || m_bOfferDeferred || m_objProject->TemplatePath().isEmpty() ||
        m_objProject->Source().isEmpty())
        return;
    projectfiles::ProjectFit best;
    projectfiles::FieldRows storedRows;
    try {
        const QString sLogin = MMTS::GetPropsString();
        const projectfiles::Ranking ranking = projectfiles::rankProjects(
            projectfiles::storedMappings(sLogin, m_objProject->ProjectType()),
            templates::headerNames(m_objProject->TemplatePath(), m_objProject->Source()));
        if (ranking.fits.isEmpty() || !ranking.fits.first().fitsAtLeast(OfferedFromPercent))
            return;
        best = ranking.fits.first();
        storedRows = serverclient::rowsOf(*serverclient::fieldMap(sLogin, best.id),
                                          projectserver::project::GetFieldMap);
    } catch (const std::exception &) {
        // Only an offer: the project is created as it would be without it.
        return;
    }
    const QString sPrompt =
        MMTS::FormatLocalString(QStringLiteral("从方案 %1 开始（%2 个映射列中找到 %3 个）"),
                                {best.name, qint32(best.mapped), qint32(best.found)});
    if (MMTS::MsgBox(sPrompt, suite::messagebox::YesNo | suite::messagebox::Question) !=
        suite::messagebox::Yes)
        return;
    ignoringErrors([&] {
        // What the grid holds so far stays for the rows the stored project does not have.
        GetFieldMapData();
        const std::shared_ptr<Vector> vctFieldMap = ShownFieldMap();
        if (vctFieldMap)
            projectfiles::matchCatalogue(
                serverclient::rowsOf(*vctFieldMap, projectserver::project::GetFieldMap), storedRows);
    });
    ignoringErrors([&] {
        ShowFieldMap();
        LockMap();
    });
}

} // namespace R2OZAVurevuv
