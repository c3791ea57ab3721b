#pragma once
// The settings of one installation, shared by every program of the system: the keys of the
// workstation file and of stored passwords, the field-file password, the update server and
// its accounts, the Machine-C tokens and the log folder. They live in one INI file, beside
// the programs ("installation.ini") or named on the command line with "--settings FILE".
// The first run writes fresh random keys for the ones missing; nothing is built into the
// programs. Every workstation that shares a database must use a copy of the same file, as
// the stored passwords are scrambled under its password key.

#include <QString>
#include <QStringList>

class XInstallSettings {
public:
    // programFolder + "installation.ini".
    static QString defaultFileName();
    // The file named after "--settings" in arguments (arguments[0] is the program), else
    // the default file.
    static QString fileNameFromArguments(const QStringList& arguments);

    // Reads the file, first writing fresh values for the missing settings (creating the file
    // when absent, readable and writable by its owner only). XException with the file name
    // and the reason when it cannot be read, is malformed, holds an unusable value, or
    // lacks settings and cannot be written; the file is then left as it was.
    static XInstallSettings load(const QString& fileName);
    // The settings of this process, loaded once from the file of its command line.
    static const XInstallSettings& current();

    const QString& fileName() const { return fileName_; }
    // Key of the workstation login file (8 characters).
    const QString& loginFileKey() const { return loginFileKey_; }
    // Key of the passwords stored in the database (7 characters).
    const QString& passwordKey() const { return passwordKey_; }
    // Database password of the field files (7 letters and digits).
    const QString& fieldFilePassword() const { return fieldFilePassword_; }
    // Update server; empty: no update check.
    const QString& ftpHost() const { return ftpHost_; }
    const QString& ftpUser1() const { return ftpUser1_; }
    const QString& ftpPassword1() const { return ftpPassword1_; }
    const QString& ftpUser2() const { return ftpUser2_; }
    const QString& ftpPassword2() const { return ftpPassword2_; }
    // Machine-C tokens (40 letters and digits each).
    const QString& machineCPrefixToken() const { return machineCPrefixToken_; }
    const QString& machineCSuffixToken() const { return machineCSuffixToken_; }
    // Folder of the log files, with a trailing "/" (the program folder unless set).
    const QString& logFolder() const { return logFolder_; }

private:
    friend class XInstallSettingsAccess;  // the table of settings in the .cpp
    XInstallSettings() = default;

    QString fileName_;
    QString loginFileKey_;
    QString passwordKey_;
    QString fieldFilePassword_;
    QString ftpHost_;
    QString ftpUser1_;
    QString ftpPassword1_;
    QString ftpUser2_;
    QString ftpPassword2_;
    QString machineCPrefixToken_;
    QString machineCSuffixToken_;
    QString logFolder_;
};
