#include "embeddedlogin.h"

#include "suite/languagesetting.h"

namespace host {

EmbeddedLogin::EmbeddedLogin(const QString &path)
    : m_server(path),
      m_published(m_server.loginProperties(suite::LanguageSetting::currentLanguage()), m_server.loginObject())
{
}

} // namespace host
