#pragma once
// The workstation's login configuration file: the DataServer's address, the discovery
// settings and the configurations with their passwords. It lies beside the program, named
// after the configuration name with the extension ".lgn"; the previous copy is kept as
// ".bkp". The content is a TXData body in the storage scrambler's text form under the
// installation's login-file key.
//
// Body, version 2: integer version, string IP, boolean use discovery, strings discovery
// host, user, password and file name, integer configuration count, then name and password
// of each configuration, and last the string port. Version 1 lacks the port and reads as
// port "80"; any other version is not a login file.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

struct TXLoginFile {
    struct Configuration {
        QString name;
        QString password;
        bool operator==(const Configuration&) const = default;
    };

    static constexpr qint32 kVersion = 2;
    static inline const QString kExtension = QStringLiteral(".lgn");
    static inline const QString kBackupExtension = QStringLiteral(".bkp");
    static inline const QString kVersion1Port = QStringLiteral("80");

    QString ip;
    bool useIPSeek = true;
    QString ftpHost;
    QString ftpUser;
    QString ftpPassword;
    QString ftpFileName;
    QList<Configuration> configurations;
    QString port;

    bool operator==(const TXLoginFile&) const = default;

    // The plain body (version 2); raises XException for text outside Windows-1252.
    QByteArray encode() const;
    // The settings of a body of version 1 or 2; nothing for another version or a body that
    // is cut short or malformed.
    static std::optional<TXLoginFile> decode(const QByteArray& body);

    // folder + name + ".lgn".
    static QString filePath(const QString& folder, const QString& name);
    // Reads and unscrambles the file; nothing when it is missing, unreadable, written under
    // another key or damaged.
    static std::optional<TXLoginFile> load(const QString& path, const QByteArray& key);
    // Replaces ".bkp" by the current file and writes the file anew; raises XException with
    // the reason when it cannot be written.
    void save(const QString& path, const QByteArray& key) const;
};
