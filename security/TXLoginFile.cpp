/*
 * Turns the login settings into a version-2 TXData body and back, and stores that body scrambled
 * under a key in a file, keeping the previous copy as a backup. Loading goes through
 * StorageScrambler first and then decode, so a missing file, a wrong key, a damaged text, another
 * version or a body cut short all answer nothing.
 */
#include "TXLoginFile.h"

#include <QFile>
#include <QSaveFile>

#include "StorageScrambler.h"
#include "TXData.h"
#include "XException.h"

// Writes the fields in exactly the order decode reads them. The port comes last so that a
// version-1 body, which ends before it, shares every earlier field position.
QByteArray TXLoginFile::encode() const {
    TXData body;
    body.putInt(kVersion);
    body.putString(ip);
    body.putBool(useIPSeek);
    body.putString(ftpHost);
    body.putString(ftpUser);
    body.putString(ftpPassword);
    body.putString(ftpFileName);
    body.putInt(qint32(configurations.size()));
    for (const Configuration& configuration : configurations) {
        body.putString(configuration.name);
        body.putString(configuration.password);
    }
    body.putString(port);
    return body.finish();
}

std::optional<TXLoginFile> TXLoginFile::decode(const QByteArray& bytes) {
    try {
        TXData body(bytes);
        const qint32 version = body.getInt();
        // Both accepted versions share the layout up to the configuration list. The version only
        // decides, further down, whether a port string follows.
        if (version != 1 && version != 2) return std::nullopt;
        TXLoginFile file;
        file.ip = body.getString();
        file.useIPSeek = body.getBool();
        file.ftpHost = body.getString();
        file.ftpUser = body.getString();
        file.ftpPassword = body.getString();
        file.ftpFileName = body.getString();
        const qint32 count = body.getInt();
        if (count < 0) return std::nullopt;
        // Each entry takes at least two length fields, so a count beyond that is damage;
        // reading stops at the end of the body either way.
        for (qint32 i = 0; i < count; ++i) {
            Configuration configuration;
            configuration.name = body.getString();
            configuration.password = body.getString();
            file.configurations.append(configuration);
        }
        file.port = version == 1 ? kVersion1Port : body.getString();
        return file;
    } catch (const XException&) {
        return std::nullopt;
    }
}

QString TXLoginFile::filePath(const QString& folder, const QString& name) {
    return folder + name + kExtension;
}

std::optional<TXLoginFile> TXLoginFile::load(const QString& path, const QByteArray& key) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const std::optional<QByteArray> body = StorageScrambler::tryRead(file.readAll(), key);
    if (!body) return std::nullopt;
    return decode(*body);
}

void TXLoginFile::save(const QString& path, const QByteArray& key) const {
    const QByteArray text = StorageScrambler::write(encode(), key);
    QString backup = path;
    // Example: "dir/ABC.LGN" gives "dir/ABC.bkp", while a path without the extension, such as
    // "dir/ABC.dat", gives "dir/ABC.dat.bkp".
    if (backup.endsWith(kExtension, Qt::CaseInsensitive)) backup.chop(kExtension.size());
    backup += kBackupExtension;
    // The old backup is removed first because QFile::rename does not overwrite an existing file.
    // When no current file exists the rename just fails and the save goes on.
    QFile::remove(backup);
    QFile::rename(path, backup);
    // The new content goes through a temporary file, so a failed write leaves no half file.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
        throw XException(QStringLiteral("Não foi possível gravar ") + path + QStringLiteral(": ") +
                         out.errorString());
}
