#pragma once

#include "suite/languagesetting.h"
#include "suite/resourcefolders.h"

#include <QByteArray>

// Sets an environment variable, or removes it when the value is null, and brings back the
// previous state when the guard ends.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char *name, const QByteArray &value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_previous(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        if (m_wasSet)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    const char *m_name;
    bool m_wasSet;
    QByteArray m_previous;
};

// Points the suite's resource folders at a root (an empty one: the default search) and
// keeps the environment out of it while the guard lives.
class ScopedResourceRoot
{
public:
    explicit ScopedResourceRoot(const QString &root)
        : m_environment(suite::ResourceFolders::environmentVariable, QByteArray())
    {
        suite::ResourceFolders::setRoot(root);
    }
    ~ScopedResourceRoot() { suite::ResourceFolders::setRoot({}); }
    ScopedResourceRoot(const ScopedResourceRoot &) = delete;
    ScopedResourceRoot &operator=(const ScopedResourceRoot &) = delete;

private:
    ScopedEnvironment m_environment;
};

// Sets the host's language choice and withdraws it when the guard ends.
class ScopedHostLanguage
{
public:
    explicit ScopedHostLanguage(const QString &code) { suite::LanguageSetting::setHostLanguage(code); }
    ~ScopedHostLanguage() { suite::LanguageSetting::setHostLanguage({}); }
    ScopedHostLanguage(const ScopedHostLanguage &) = delete;
    ScopedHostLanguage &operator=(const ScopedHostLanguage &) = delete;
};
