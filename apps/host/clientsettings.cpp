/*
 * Loads and stores the login settings in an INI file and merges them into the options of the
 * command line. Failures are not raised: the reader and the writer put a message naming the file
 * into `problem`, which is left untouched on success and must not be null. Both use the same key
 * constants, so a renamed key changes what is read and what is written together.
 */
#include "clientsettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace host {

namespace {

// 65536 bytes: a file of exactly this size still passes, one byte more is refused.
constexpr qint64 maxFileBytes = 64 * 1024;

const QString serverKey = QStringLiteral("server");
const QString userKey = QStringLiteral("user");
const QString caCertificateKey = QStringLiteral("ca-cert");

} // namespace

QString ClientSettings::path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/pdm-import/pdm-client.conf");
}

std::optional<ClientSettings> readClientSettings(const QString &path, QString *problem)
{
    const QFileInfo file(path);
    if (!file.exists())
        return ClientSettings{};
    if (!file.isFile() || !file.isReadable()) {
        *problem = QStringLiteral("%1: cannot be read").arg(path);
        return std::nullopt;
    }
    // QSettings reads the whole file at once: it is looked at only when small.
    if (file.size() > maxFileBytes) {
        *problem = QStringLiteral("%1: is larger than %2 KiB").arg(path).arg(maxFileBytes / 1024);
        return std::nullopt;
    }
    const QSettings stored(path, QSettings::IniFormat);
    // The file is read on the first look-up, and only then is its status known.
    const ClientSettings settings{stored.value(serverKey).toString(), stored.value(userKey).toString(),
                                  stored.value(caCertificateKey).toString()};
    if (stored.status() != QSettings::NoError) {
        *problem =
            QStringLiteral("%1: is no settings file of \"key = value\" lines (comments start with \";\")")
                .arg(path);
        return std::nullopt;
    }
    return settings;
}

bool writeClientSettings(const QString &path, const ClientSettings &settings, QString *problem)
{
    // mkpath() also succeeds when the folder exists already.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        *problem = QStringLiteral("%1: its folder cannot be made").arg(path);
        return false;
    }
    QSettings stored(path, QSettings::IniFormat);
    stored.setValue(serverKey, settings.serverAddress);
    stored.setValue(userKey, settings.userName);
    if (settings.caCertificateFile.isEmpty())
        stored.remove(caCertificateKey);
    else
        stored.setValue(caCertificateKey, settings.caCertificateFile);
    // setValue() and remove() change only memory. sync() writes the file now, so that the status
    // below tells whether that worked.
    stored.sync();
    if (stored.status() != QSettings::NoError) {
        *problem = QStringLiteral("%1: cannot be written").arg(path);
        return false;
    }
    return true;
}

HostOptions withClientSettings(const HostOptions &options, const ClientSettings &settings)
{
    HostOptions filled = options;
    // A server or "--embedded" on the command line outranks the stored address.
    if (!options.remote() && !options.embeddedGiven)
        filled.serverAddress = settings.serverAddress;
    if (filled.serverAddress.isEmpty() || filled.serverAddress != settings.serverAddress)
        return filled;
    if (filled.userName.isEmpty())
        filled.userName = settings.userName;
    if (filled.caCertificateFile.isEmpty())
        filled.caCertificateFile = settings.caCertificateFile;
    return filled;
}

} // namespace host
