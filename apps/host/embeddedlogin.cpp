#include "embeddedlogin.h"

#include "server/seed.h"
#include "suite/languagesetting.h"
#include "suite/resourcefolders.h"

#include <QDebug>

namespace host {

EmbeddedLogin::EmbeddedLogin(const QString &path)
    : m_server(path),
      m_published(m_server.loginProperties(suite::LanguageSetting::currentLanguage()), m_server.loginObject())
{
    const server::DemoTemplateCopy copy = server::provideDemoTemplates(
        suite::ResourceFolders::templates(), m_server.database()->settings().demoTemplateFolder);
    for (const QString &problem : copy.problems)
        qWarning().noquote() << "The demo projects lack a template workbook:" << problem;
}

} // namespace host
