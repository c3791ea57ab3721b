/*
 * Loads the installation settings from an INI file through one table, where each entry names its
 * key, how to make a fresh value, how to check a stored one and which member it fills. load walks
 * the table once to read or generate every value. Only when some key was missing does it write
 * those keys back and sync the file. Every check that can throw runs before anything is written,
 * so a bad value leaves the file as it was. current() keeps one loaded copy for the process.
 */
#include "XInstallSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <functional>
#include <vector>

#include "Cp1252.h"
#include "XException.h"
#include "XPath.h"

namespace {

const QString kAlphanumerics =
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");

// Each character is drawn from kAlphanumerics by the system random generator; a length of 0 gives
// an empty text.
QString randomAlphanumerics(int length) {
    QString out;
    for (int i = 0; i < length; ++i)
        out += kAlphanumerics[int(
            QRandomGenerator::system()->bounded(quint32(kAlphanumerics.size())))];
    return out;
}

bool isAlphanumeric(const QString& text) {
    for (const QChar c : text)
        if (!kAlphanumerics.contains(c)) return false;
    return true;
}

// One setting: its key in the file, the fresh value written when it is missing, the check
// a value read from the file must pass, and the member it fills.
struct Setting {
    QString key;
    std::function<QString()> fresh;
    std::function<bool(const QString&)> valid;
    // A pointer to member, so the same table both fills and writes out any XInstallSettings field.
    QString XInstallSettings::*member;
};

std::function<QString()> randomOf(int length) {
    return [length] { return randomAlphanumerics(length); };
}
std::function<QString()> empty() {
    return [] { return QString(); };
}
// A key of exactly length characters that the files and the wire can carry.
std::function<bool(const QString&)> keyOf(int length) {
    return [length](const QString& v) { return v.size() == length && Cp1252::canEncode(v); };
}
std::function<bool(const QString&)> alphanumericOf(int length) {
    return [length](const QString& v) { return v.size() == length && isAlphanumeric(v); };
}
std::function<bool(const QString&)> anyText() {
    return [](const QString& v) { return Cp1252::canEncode(v); };
}

XException failure(const QString& fileName, const QString& reason) {
    return XException(
        QStringLiteral("Configuração da instalação \"%1\": %2").arg(fileName, reason));
}

}  // namespace

// A friend of XInstallSettings, so the table can name its private members.
class XInstallSettingsAccess {
public:
    static std::vector<Setting> settings() {
        using S = XInstallSettings;
        return {
            {"keys/loginFileKey", randomOf(8), keyOf(8), &S::loginFileKey_},
            {"keys/passwordKey", randomOf(7), keyOf(7), &S::passwordKey_},
            {"keys/fieldFilePassword", randomOf(7), alphanumericOf(7), &S::fieldFilePassword_},
            {"update/host", empty(), anyText(), &S::ftpHost_},
            {"update/user1", empty(), anyText(), &S::ftpUser1_},
            {"update/password1", empty(), anyText(), &S::ftpPassword1_},
            {"update/user2", empty(), anyText(), &S::ftpUser2_},
            {"update/password2", empty(), anyText(), &S::ftpPassword2_},
            {"machineC/prefixToken", randomOf(40), alphanumericOf(40), &S::machineCPrefixToken_},
            {"machineC/suffixToken", randomOf(40), alphanumericOf(40), &S::machineCSuffixToken_},
            {"paths/logFolder", empty(), anyText(), &S::logFolder_},
        };
    }
};

QString XInstallSettings::defaultFileName() {
    return XPath::programFolder() + QStringLiteral("installation.ini");
}

QString XInstallSettings::fileNameFromArguments(const QStringList& arguments) {
    // The bound i + 1 < size ignores a "--settings" given as the last argument; the match is
    // case-sensitive and the first one wins.
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i)
        if (arguments[i] == QLatin1String("--settings")) return arguments[i + 1];
    return defaultFileName();
}

XInstallSettings XInstallSettings::load(const QString& fileName) {
    const QFileInfo info(fileName);
    const bool existed = info.exists();
    if (existed) {
        // An existing file is opened here once, so an unreadable one fails with the system's
        // reason in the message.
        QFile probe(fileName);
        if (!probe.open(QIODevice::ReadOnly))
            throw failure(fileName,
                          QStringLiteral("não pode ser lido (%1)").arg(probe.errorString()));
    }

    QSettings ini(fileName, QSettings::IniFormat);
    // The status is checked before any value is read or written.
    if (ini.status() != QSettings::NoError)
        throw failure(fileName, QStringLiteral("arquivo corrompido"));

    XInstallSettings result;
    result.fileName_ = fileName;
    QStringList missing;
    // The first stored value that fails its check throws, so the settings after it are not looked
    // at.
    for (const Setting& s : XInstallSettingsAccess::settings()) {
        if (ini.contains(s.key)) {
            // An unquoted value with commas reads back as a list; it is still one text.
            const QVariant raw = ini.value(s.key);
            const QString value = raw.typeId() == QMetaType::QStringList
                                      ? raw.toStringList().join(QLatin1Char(','))
                                      : raw.toString();
            if (!s.valid(value))
                throw failure(fileName, QStringLiteral("valor inválido em %1").arg(s.key));
            result.*s.member = value;
        } else {
            // A missing key gets its fresh value in memory now and is written below; a missing
            // "update/host" gives an empty host.
            result.*s.member = s.fresh();
            missing << s.key;
        }
    }

    if (!missing.isEmpty()) {
        // Only an existing file is tested for write access; for a new file, the sync status below
        // decides.
        if (existed && !info.isWritable())
            throw failure(fileName,
                          QStringLiteral("somente leitura e faltam %1").arg(missing.join(", ")));
        for (const Setting& s : XInstallSettingsAccess::settings())
            if (missing.contains(s.key)) ini.setValue(s.key, result.*s.member);
        ini.sync();
        if (ini.status() != QSettings::NoError)
            throw failure(fileName, QStringLiteral("não pode ser gravado"));
        // The file holds keys: only its owner reads it.
        if (!existed)
            QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // An empty or blank log folder falls back to the program folder before the separator is added.
    result.logFolder_ = XPath::withTrailingSeparator(
        result.logFolder_.trimmed().isEmpty() ? XPath::programFolder() : result.logFolder_);
    return result;
}

const XInstallSettings& XInstallSettings::current() {
    // Loaded on the first call; if load throws, the exception reaches the caller and the next call
    // tries again.
    static const XInstallSettings settings =
        load(fileNameFromArguments(QCoreApplication::arguments()));
    return settings;
}
