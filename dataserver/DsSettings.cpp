/*
 * Reads the INI settings file into a DsSettings. The DataServer group gives the listen address,
 * the log and lock paths and the probe timings, and each group named "Configuration.<name>" gives
 * one configuration with its database and password hash. Relative paths are taken from the
 * settings file's folder. createDefault writes a file with one configuration and reads it back
 * through load; setPasswordHash writes a new hash to the file before the copy in memory.
 */
#include "DsSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>
#include <QSettings>

#include "XException.h"

namespace {

const QString kServerGroup = QStringLiteral("DataServer");
const QString kCfgPrefix = QStringLiteral("Configuration.");
const QString kDefaultUser = QStringLiteral("QAL");

QString resolved(const QDir& base, const QString& path) {
    // A relative path becomes absolute against the settings file's folder; an empty path stays
    // empty.
    return path.isEmpty() ? path : QDir::cleanPath(base.absoluteFilePath(path));
}

void restrictToOwner(const QString& path) {
    // Only the owner may read or write the file, which holds the database password and the
    // password hash.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

int positiveSeconds(const QSettings& ini, const QString& key, int fallbackMs) {
    const QVariant value = ini.value(key);
    // An absent key gives the fallback, already in milliseconds; a present one must be 1 to 86400
    // seconds, so "30" gives 30000.
    if (!value.isValid()) return fallbackMs;
    bool numeric = false;
    const int seconds = value.toString().trimmed().toInt(&numeric);
    if (!numeric || seconds <= 0 || seconds > 86400)
        throw XException(QStringLiteral("Invalid %1 in the settings file").arg(key));
    return seconds * 1000;
}

}  // namespace

void DsSettings::setListen(const QString& addressAndPort) {
    // The last colon splits the address from the port, so "[::1]:5000" gives the port 5000 and,
    // once the brackets are stripped, the address "::1".
    const int colon = addressAndPort.lastIndexOf(QLatin1Char(':'));
    QString address = addressAndPort.left(colon).trimmed();
    if (address.startsWith(QLatin1Char('[')) && address.endsWith(QLatin1Char(']')))
        address = address.mid(1, address.size() - 2);
    bool numeric = false;
    const uint port = addressAndPort.mid(colon + 1).trimmed().toUInt(&numeric);
    // Refused are a text without a colon, a port that is not a number or is above 65535, and an
    // address QHostAddress cannot parse, such as "localhost".
    if (colon < 0 || !numeric || port > 65535 || QHostAddress(address).isNull())
        throw XException(QStringLiteral("Invalid listen address \"%1\" (expected ADDR:PORT)")
                             .arg(addressAndPort));
    listenAddress_ = address;
    listenPort_ = quint16(port);
}

DsSettings DsSettings::load(const QString& path) {
    if (!QFileInfo(path).isFile())
        throw XException(QStringLiteral("Settings file %1 not found").arg(path));
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        throw XException(QStringLiteral("Settings file %1 cannot be read").arg(path));

    DsSettings settings;
    settings.path_ = QFileInfo(path).absoluteFilePath();
    const QDir base = QFileInfo(path).absoluteDir();

    ini.beginGroup(kServerGroup);
    settings.setListen(
        ini.value(QStringLiteral("Listen"), QStringLiteral("127.0.0.1:%1").arg(kDefaultPort))
            .toString());
    settings.logFile_ = resolved(
        base, ini.value(QStringLiteral("LogFile"), QStringLiteral("dataserver.log")).toString());
    settings.lockFolder_ =
        resolved(base, ini.value(QStringLiteral("LockFolder"), QStringLiteral("locks")).toString());
    settings.probeIntervalMs_ =
        positiveSeconds(ini, QStringLiteral("ProbeIntervalSeconds"), settings.probeIntervalMs_);
    settings.dropAfterMs_ =
        positiveSeconds(ini, QStringLiteral("DropAfterSeconds"), settings.dropAfterMs_);
    ini.endGroup();

    // A configuration name has 1 to 63 letters, digits, underscores or hyphens.
    static const QRegularExpression validName(QStringLiteral("^[A-Za-z0-9_-]{1,63}$"));
    for (const QString& group : ini.childGroups()) {
        if (!group.startsWith(kCfgPrefix)) continue;
        const QString name = group.mid(kCfgPrefix.size());
        if (!validName.match(name).hasMatch())
            throw XException(
                QStringLiteral("Invalid configuration name \"%1\" in %2").arg(name, path));
        ini.beginGroup(group);
        DsConfiguration cfg;
        // Names are kept upper-case, and the duplicate check below ignores case, so the groups
        // "Main" and "MAIN" clash.
        cfg.name = name.toUpper();
        const QString database = ini.value(QStringLiteral("Database")).toString().trimmed();
        if (database.isEmpty())
            throw XException(QStringLiteral("Configuration %1 names no database").arg(cfg.name));
        cfg.database.location =
            FbConnectParams::isRemoteLocation(database) ? database : resolved(base, database);
        cfg.database.user = ini.value(QStringLiteral("DatabaseUser"), kDefaultUser).toString();
        cfg.database.password = ini.value(QStringLiteral("DatabasePassword")).toString();
        cfg.passwordHash = ini.value(QStringLiteral("PasswordHash")).toString();
        ini.endGroup();
        if (settings.find(cfg.name))
            throw XException(QStringLiteral("Configuration %1 is defined twice").arg(cfg.name));
        settings.configurations_.push_back(cfg);
    }
    if (settings.configurations_.empty())
        throw XException(QStringLiteral("Settings file %1 defines no configuration").arg(path));
    return settings;
}

DsSettings DsSettings::createDefault(const QString& path, const QString& folder) {
    // The data folder is made first, since the default database path points into it.
    if (!QDir().mkpath(folder))
        throw XException(QStringLiteral("Cannot create the data folder %1").arg(folder));
    const QDir base = QFileInfo(path).absoluteDir();
    {
        QSettings ini(path, QSettings::IniFormat);
        ini.beginGroup(kServerGroup);
        ini.setValue(QStringLiteral("Listen"), QStringLiteral("127.0.0.1:%1").arg(kDefaultPort));
        ini.setValue(QStringLiteral("LogFile"), QStringLiteral("dataserver.log"));
        ini.setValue(QStringLiteral("LockFolder"), QStringLiteral("locks"));
        ini.setValue(QStringLiteral("ProbeIntervalSeconds"), 30);
        ini.setValue(QStringLiteral("DropAfterSeconds"), 90);
        ini.endGroup();
        ini.beginGroup(kCfgPrefix + kDefaultConfiguration);
        ini.setValue(QStringLiteral("Database"),
                     base.relativeFilePath(
                         QDir(folder).absoluteFilePath(QStringLiteral("zovozavaziz.fdb"))));
        ini.setValue(QStringLiteral("DatabaseUser"), kDefaultUser);
        ini.setValue(QStringLiteral("DatabasePassword"), QString());
        ini.setValue(QStringLiteral("PasswordHash"), QString());
        ini.endGroup();
        ini.sync();
        if (ini.status() != QSettings::NoError)
            throw XException(QStringLiteral("Cannot write the settings file %1").arg(path));
    }
    restrictToOwner(path);
    // Reading back through load applies the same checks and path resolution as to a file written
    // by hand.
    return load(path);
}

void DsSettings::setPasswordHash(const QString& cfg, const QString& hash) {
    auto it = std::find_if(
        configurations_.begin(), configurations_.end(),
        [&](const DsConfiguration& c) { return c.name.compare(cfg, Qt::CaseInsensitive) == 0; });
    if (it == configurations_.end())
        throw XException(QStringLiteral("Unknown configuration %1").arg(cfg));
    {
        QSettings ini(path_, QSettings::IniFormat);
        for (const QString& group : ini.childGroups()) {
            // Every group whose name matches regardless of case gets the hash: names in memory are
            // upper-case, but the file keeps them as written.
            if (group.compare(kCfgPrefix + it->name, Qt::CaseInsensitive) != 0) continue;
            ini.setValue(group + QStringLiteral("/PasswordHash"), hash);
        }
        ini.sync();
        if (ini.status() != QSettings::NoError)
            throw XException(QStringLiteral("Cannot write the settings file %1").arg(path_));
    }
    restrictToOwner(path_);
    // Memory is updated only after the write succeeded, so a failed write leaves the hash in
    // memory as it was.
    it->passwordHash = hash;
}

const DsConfiguration* DsSettings::find(const QString& name) const {
    for (const DsConfiguration& cfg : configurations_)
        if (cfg.name.compare(name, Qt::CaseInsensitive) == 0) return &cfg;
    return nullptr;
}
