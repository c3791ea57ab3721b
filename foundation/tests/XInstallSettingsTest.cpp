/*
 * Tests loading per-installation settings from an INI file. Missing keys are drawn as random
 * alphanumeric strings of fixed lengths and written back, while existing values and unrelated
 * sections are kept and the file is made unreadable to group and others. Unusable files or values
 * are refused with an XException naming the file, and the file is left byte-for-byte as it was. A
 * read-only file is read when complete but never silently completed. The file name comes from
 * "--settings" or defaults to installation.ini beside the program.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include "XException.h"
#include "XInstallSettings.h"
#include "XPath.h"

namespace {

class XInstallSettingsTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Truncates, so each call replaces any earlier content of the file.
    static void write(const QString& file, const QByteArray& content) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    static QByteArray read(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Loading must fail with a message naming the file, and leave the file as it was.
    static void expectRefused(const QString& file, const char* reasonPart) {
        // Snapshot taken before loading, so a refused load can be checked for having written
        // nothing.
        const QByteArray before = read(file);
        try {
            XInstallSettings::load(file);
            ADD_FAILURE() << "loaded " << file.toStdString();
        } catch (const XException& e) {
            EXPECT_TRUE(e.message().contains(file)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(reasonPart)))
                << e.message().toStdString();
        }
        EXPECT_EQ(read(file), before);
    }

    QTemporaryDir dir;
};

bool matches(const QString& value, const char* pattern) {
    // Anchoring makes the pattern cover the whole value, so the lengths below are exact, not
    // minimums.
    return QRegularExpression(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern)))
        .match(value)
        .hasMatch();
}

}  // namespace

TEST_F(XInstallSettingsTest, FirstRunWritesFreshKeysThatLaterRunsRead) {
    const QString file = path("installation.ini");
    const XInstallSettings first = XInstallSettings::load(file);
    // Fresh keys are 8, 7 and 7 characters long, and the two tokens 40 each.
    EXPECT_TRUE(matches(first.loginFileKey(), "[A-Za-z0-9]{8}"));
    EXPECT_TRUE(matches(first.passwordKey(), "[A-Za-z0-9]{7}"));
    EXPECT_TRUE(matches(first.fieldFilePassword(), "[A-Za-z0-9]{7}"));
    EXPECT_TRUE(matches(first.machineCPrefixToken(), "[A-Za-z0-9]{40}"));
    EXPECT_TRUE(matches(first.machineCSuffixToken(), "[A-Za-z0-9]{40}"));
    EXPECT_NE(first.machineCPrefixToken(), first.machineCSuffixToken());
    EXPECT_TRUE(first.ftpHost().isEmpty()) << "no update server unless configured";
    EXPECT_TRUE(first.ftpUser1().isEmpty() && first.ftpPassword1().isEmpty());
    EXPECT_TRUE(first.ftpUser2().isEmpty() && first.ftpPassword2().isEmpty());
    EXPECT_EQ(first.logFolder(), XPath::programFolder());
    // After the first run neither group nor others can read the file.
    EXPECT_EQ(QFile::permissions(file) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());

    // A second load reads the stored keys back instead of drawing new ones.
    const XInstallSettings second = XInstallSettings::load(file);
    EXPECT_EQ(second.loginFileKey(), first.loginFileKey());
    EXPECT_EQ(second.passwordKey(), first.passwordKey());
    EXPECT_EQ(second.fieldFilePassword(), first.fieldFilePassword());
    EXPECT_EQ(second.machineCPrefixToken(), first.machineCPrefixToken());
    EXPECT_EQ(second.machineCSuffixToken(), first.machineCSuffixToken());

    // A different file draws its own random keys.
    const XInstallSettings other = XInstallSettings::load(path("other.ini"));
    EXPECT_NE(other.loginFileKey(), first.loginFileKey()) << "each installation draws its own";
    EXPECT_NE(other.machineCPrefixToken(), first.machineCPrefixToken());
}

TEST_F(XInstallSettingsTest, MissingSettingsAreAddedWithoutTouchingTheOthers) {
    const QString file = path("partial.ini");
    write(file,
          "[keys]\nloginFileKey=Ab3Cd4Ef\n"
          "[update]\nhost=ftp.exemplo.com.br\nuser1=zvz\npassword1=\"se,cr;et\"\n"
          "[paths]\nlogFolder=/var/log/zvz\n"
          "[local]\nnote=kept\n");
    const XInstallSettings s = XInstallSettings::load(file);
    EXPECT_EQ(s.loginFileKey(), QStringLiteral("Ab3Cd4Ef"));
    EXPECT_EQ(s.ftpHost(), QStringLiteral("ftp.exemplo.com.br"));
    EXPECT_EQ(s.ftpUser1(), QStringLiteral("zvz"));
    // The quoted value comes back without its quotes, with the comma and semicolon intact.
    EXPECT_EQ(s.ftpPassword1(), QStringLiteral("se,cr;et"));
    // The configured folder gains a trailing slash.
    EXPECT_EQ(s.logFolder(), QStringLiteral("/var/log/zvz/"));
    EXPECT_EQ(s.passwordKey().size(), 7);

    // Reading the file directly shows that the missing keys were written and the unknown section
    // survived.
    QSettings ini(file, QSettings::IniFormat);
    EXPECT_EQ(ini.value("keys/loginFileKey").toString(), QStringLiteral("Ab3Cd4Ef"));
    EXPECT_EQ(ini.value("keys/passwordKey").toString(), s.passwordKey());
    EXPECT_EQ(ini.value("machineC/suffixToken").toString(), s.machineCSuffixToken());
    EXPECT_EQ(ini.value("local/note").toString(), QStringLiteral("kept"));
    EXPECT_EQ(XInstallSettings::load(file).passwordKey(), s.passwordKey());
}

TEST_F(XInstallSettingsTest, UnusableFilesAndValuesAreRefusedAndLeftAlone) {
    const QString corrupt = path("corrupt.ini");
    // The explicit length keeps every byte, including the non-text ones; loading must fail with
    // "corrompido" in the message.
    write(corrupt, QByteArray("\x01\x02\xff\xfe garbage\n[[[\n=\n", 19));
    expectRefused(corrupt, "corrompido");

    const QString shortKey = path("short.ini");
    // A passwordKey shorter than 7 characters is refused, and the message names the key.
    write(shortKey, "[keys]\npasswordKey=abc\n");
    expectRefused(shortKey, "keys/passwordKey");

    const QString badToken = path("token.ini");
    // The token has the right length, 40, but a character outside the allowed set.
    write(badToken, "[machineC]\nprefixToken=" + QByteArray(39, 'a') + "!\n");
    expectRefused(badToken, "machineC/prefixToken");

    write(path("plainfile"), "x");
    const QString unreachable = path("plainfile/installation.ini");
    // A path below a plain file cannot be created, so load throws and no file appears.
    EXPECT_THROW(XInstallSettings::load(unreachable), XException);
    EXPECT_FALSE(QFile::exists(unreachable));
}

TEST_F(XInstallSettingsTest, AReadOnlyFileIsReadButNeverCompletedSilently) {
    const QString complete = path("complete.ini");
    const XInstallSettings written = XInstallSettings::load(complete);
    // A complete file that only the owner may read still loads, with the same keys.
    QFile::setPermissions(complete, QFileDevice::ReadOwner);
    EXPECT_EQ(XInstallSettings::load(complete).passwordKey(), written.passwordKey());

    const QString partial = path("partial.ini");
    write(partial, "[keys]\nloginFileKey=Ab3Cd4Ef\n");
    QFile::setPermissions(partial, QFileDevice::ReadOwner);
    // If the process can still open the file for appending, the permission has no effect and the
    // refusal cannot be tested.
    if (QFile(partial).open(QIODevice::WriteOnly | QIODevice::Append))
        GTEST_SKIP() << "running with rights that ignore file permissions";
    expectRefused(partial, "somente leitura");
}

TEST_F(XInstallSettingsTest, TheFileComesFromTheCommandLineOrSitsBesideTheProgram) {
    EXPECT_EQ(XInstallSettings::fileNameFromArguments({"prog", "--settings", "/etc/zvz.ini", "-x"}),
              QStringLiteral("/etc/zvz.ini"));
    EXPECT_EQ(XInstallSettings::fileNameFromArguments({"prog", "-x"}),
              XPath::programFolder() + "installation.ini");
    // "--settings" given last with no value falls back to the default name.
    EXPECT_EQ(XInstallSettings::fileNameFromArguments({"prog", "--settings"}),
              XPath::programFolder() + "installation.ini");
}
