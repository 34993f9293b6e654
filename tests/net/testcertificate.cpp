/*
 * Makes a key and a certificate signed with that same key by running openssl twice in the given
 * folder. The first run writes the key and a signing request, the second signs the request under a
 * small configuration written beforehand. Any step that fails ends the work with false.
 */
#include "testcertificate.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

bool runOpenssl(const QString &folder, const QStringList &arguments)
{
    QProcess openssl;
    // The configuration names index.txt, serial and the output folder by relative paths, which
    // resolve only from here.
    openssl.setWorkingDirectory(folder);
    openssl.start(QStringLiteral("openssl"), arguments);
    // An openssl that cannot be started also ends here with false, as waitForFinished then fails.
    // The exit code means something only after a normal exit.
    return openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit &&
           openssl.exitCode() == 0;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QString openSslTime(const QDateTime &time)
{
    // Midnight on 1 January 2020 UTC becomes "20200101000000Z". The Z claims UTC, hence the
    // conversion first.
    return time.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")) + u'Z';
}

} // namespace

// "openssl ca -selfsign" rather than "openssl req -x509", because only it takes a start date in
// the past.
bool makeTestCertificate(const QString &folder, const CertificateRequest &request, TestCertificate *made)
{
    const QDir dir(folder);
    // Both paths are set before any file exists, so they are filled in even when the answer is
    // false.
    made->certificate = dir.filePath(QStringLiteral("cert.pem"));
    made->key = dir.filePath(QStringLiteral("key.pem"));
    const QString requestFile = dir.filePath(QStringLiteral("request.csr"));
    const QString config = dir.filePath(QStringLiteral("ca.cnf"));
    // CA:TRUE lets a client take the certificate as its own authority, and subjectAltName carries
    // the names a client compares with the host.
    const QByteArray settings = "[ca]\ndefault_ca = own\n"
                                "[own]\ndatabase = index.txt\nnew_certs_dir = .\nserial = serial\n"
                                "default_md = sha256\npolicy = any\nx509_extensions = leaf\n"
                                "[any]\ncommonName = supplied\n"
                                "[leaf]\nbasicConstraints = critical,CA:TRUE\nsubjectAltName = " +
                                request.names.toUtf8() + "\n";
    // "openssl ca" expects its database, here empty, and its next serial number to exist already.
    if (!writeFile(config, settings) || !writeFile(dir.filePath(QStringLiteral("index.txt")), {}) ||
        !writeFile(dir.filePath(QStringLiteral("serial")), "01\n"))
        return false;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime from =
        request.expired ? QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC) : now.addDays(-1);
    const QDateTime until = request.expired ? from.addDays(1) : now.addDays(1);
    // The order is fixed, since the second command reads the key and request of the first. With
    // -nodes the key has no passphrase and -batch drops the questions, so neither command waits
    // for an answer.
    return runOpenssl(folder,
                      {QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                       QStringLiteral("-nodes"), QStringLiteral("-keyout"), made->key, QStringLiteral("-out"),
                       requestFile, QStringLiteral("-subj"), QStringLiteral("/CN=pdm-test")}) &&
           runOpenssl(folder, {QStringLiteral("ca"), QStringLiteral("-batch"), QStringLiteral("-selfsign"),
                               QStringLiteral("-config"), config, QStringLiteral("-keyfile"), made->key,
                               QStringLiteral("-in"), requestFile, QStringLiteral("-out"), made->certificate,
                               QStringLiteral("-startdate"), openSslTime(from), QStringLiteral("-enddate"),
                               openSslTime(until), QStringLiteral("-notext")});
}
