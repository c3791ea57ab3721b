// Settings file, listen addresses and configuration password hashes.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "DsPasswordHash.h"
#include "DsSettings.h"
#include "XException.h"

namespace {

TEST(DsPasswordHashTest, VerifiesOnlyTheRightPassword) {
    const QString stored = DsPasswordHash::make(QString::fromUtf8("senha çá"), 1000);
    EXPECT_NE(stored, DsPasswordHash::make(QString::fromUtf8("senha çá"), 1000));  // salted
    struct Case {
        QString password;
        QString stored;
        bool matches;
    };
    // Only the iteration field changes, from 1000 to 999, while the rest of the stored text stays
    // the same; that change alone must make verify fail.
    const QString damaged =
        QString(stored).replace(QLatin1String("$1000$"), QLatin1String("$999$"));
    // The cases cover a password without its accents and an empty password. They also cover a zero
    // iteration count, text not in hash format and a non-Latin password. An empty stored value
    // matches only the empty password.
    for (const Case& c :
         {Case{QString::fromUtf8("senha çá"), stored, true},
          Case{QStringLiteral("senha ca"), stored, false}, Case{QString(), stored, false},
          Case{QString::fromUtf8("senha çá"), damaged, false},
          Case{QStringLiteral("x"), QStringLiteral("pbkdf2-sha256$0$AA==$AA=="), false},
          Case{QStringLiteral("x"), QStringLiteral("plain text"), false},
          Case{QString(), QString(), true}, Case{QStringLiteral("x"), QString(), false},
          Case{QString::fromUtf8("中文"), stored, false}}) {
        SCOPED_TRACE(c.password.toStdString() + " / " + c.stored.toStdString());
        EXPECT_EQ(DsPasswordHash::verify(c.password, c.stored), c.matches);
    }
}

TEST(DsSettingsTest, ListenAddressesAreParsed) {
    DsSettings settings;
    struct Case {
        const char* text;
        const char* address;  // nullptr: refused
        quint16 port;
    };
    // Port 0 and a bracketed IPv6 address are accepted. A missing port, a host name, a port above
    // 65535 and a non-numeric port each throw XException.
    for (const Case& c : {Case{"127.0.0.1:59504", "127.0.0.1", 59504},
                          Case{"0.0.0.0:0", "0.0.0.0", 0}, Case{"[::1]:80", "::1", 80},
                          Case{"127.0.0.1", nullptr, 0}, Case{"localhost:80", nullptr, 0},
                          Case{"127.0.0.1:70000", nullptr, 0}, Case{"127.0.0.1:x", nullptr, 0}}) {
        SCOPED_TRACE(c.text);
        if (!c.address) {
            EXPECT_THROW(settings.setListen(QString::fromLatin1(c.text)), XException);
            continue;
        }
        settings.setListen(QString::fromLatin1(c.text));
        EXPECT_EQ(settings.listenAddress(), QString::fromLatin1(c.address));
        EXPECT_EQ(settings.listenPort(), c.port);
    }
}

TEST(DsSettingsTest, MalformedFilesAreRefusedWithAReason) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("dataserver.ini"));
    struct Case {
        const char* text;
        const char* reason;
    };
    // Each file is rewritten with truncation before loading, and the exception text must name the
    // problem, ignoring case. The problems are a listen value without a port, a negative
    // DropAfterSeconds, a configuration without Database, an encoded space in a name, and no
    // configuration at all.
    for (const Case& c :
         {Case{"[DataServer]\nListen=1.2.3.4\n[Configuration.A]\nDatabase=a.fdb\n", "listen"},
          Case{"[DataServer]\nDropAfterSeconds=-1\n[Configuration.A]\nDatabase=a.fdb\n",
               "DropAfterSeconds"},
          Case{"[Configuration.A]\nUser=x\n", "names no database"},
          Case{"[Configuration.A%20B]\nDatabase=a.fdb\n", "Invalid configuration name"},
          Case{"[DataServer]\n", "defines no configuration"}}) {
        SCOPED_TRACE(c.text);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.text);
        file.close();
        try {
            DsSettings::load(path);
            // Reaching this line means load accepted a malformed file.
            ADD_FAILURE() << "accepted";
        } catch (const XException& e) {
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.reason), Qt::CaseInsensitive))
                << e.message().toStdString();
        }
    }
    // A file that does not exist is refused as well.
    EXPECT_THROW(DsSettings::load(folder.filePath(QStringLiteral("none.ini"))), XException);
}

TEST(DsSettingsTest, DefaultsResolvePathsAndKeepPasswordsAsHashes) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("dataserver.ini"));
    // createDefault writes the file at path and places its single configuration's database in the
    // given folder.
    DsSettings settings = DsSettings::createDefault(path, folder.path());
    ASSERT_EQ(settings.configurations().size(), 1u);
    const DsConfiguration& cfg = settings.configurations().front();
    EXPECT_EQ(cfg.name, QStringLiteral("ZOVOZAVAZIZ"));
    EXPECT_EQ(cfg.database.location, folder.filePath(QStringLiteral("zovozavaziz.fdb")));
    EXPECT_TRUE(cfg.hasEmptyPassword());
    // Lookup ignores case and returns a pointer into configurations(), so the lowercase name finds
    // the same element.
    EXPECT_EQ(settings.find(QStringLiteral("zovozavaziz")), &cfg);

    // setPasswordHash writes through to the file, since a fresh load verifies the new password; an
    // unknown configuration name throws.
    settings.setPasswordHash(QStringLiteral("zovozavaziz"),
                             DsPasswordHash::make(QStringLiteral("p"), 1000));
    const DsSettings reread = DsSettings::load(path);
    EXPECT_TRUE(
        DsPasswordHash::verify(QStringLiteral("p"), reread.configurations().front().passwordHash));
    EXPECT_THROW(settings.setPasswordHash(QStringLiteral("OUTRA"), QString()), XException);
}

}  // namespace
