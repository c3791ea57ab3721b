/*
 * Parses the command line, finds and loads the settings file (creating a default one when it is
 * missing), then runs one of three modes: store a configuration's password hash read from standard
 * input, write a backup of a configuration's database, or serve clients until a signal stops the
 * server. run is the single entry point, and it applies the --listen override and the embedded
 * engine's lock folder before choosing a mode, so every mode sees both. Any XException raised
 * along the way becomes one line on standard error and exit code 1.
 */
#include "DsCommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>
#include <cstdio>

#include <ibase.h>

#include "DataServer.h"
#include "DsPasswordHash.h"
#include "DsSettings.h"
#include "DsSignalWatcher.h"
#include "FbBackup.h"
#include "FbEmbedded.h"
#include "XException.h"

namespace {

// Each string is empty when its option was not given; backup holds either nothing or exactly two
// entries.
struct Options {
    QString configFile;
    QString dataFolder;
    QString listen;
    QString setPasswordCfg;
    QStringList backup;  // CFG, FILE
};

const char* const kDescription =
    "The DataServer: the application server between the laboratory clients and their\n"
    "Firebird databases.\n"
    "\n"
    "Settings file (INI), created on first run when missing:\n"
    "  [DataServer]\n"
    "  Listen=127.0.0.1:59504        address and port to listen on\n"
    "  LogFile=dataserver.log        the server's log (relative: to the settings file)\n"
    "  LockFolder=locks              lock tables of the embedded engine\n"
    "  ProbeIntervalSeconds=30       a liveness probe to each client at this interval\n"
    "  DropAfterSeconds=90           drop a client silent for this long\n"
    "  [Configuration.ZOVOZAVAZIZ]\n"
    "  Database=zovozavaziz.fdb      file path (embedded), host:path or host/port:path\n"
    "  DatabaseUser=QAL              user that attaches; owner of the schema objects\n"
    "  DatabasePassword=             that user's password on a Firebird server\n"
    "  PasswordHash=                 hash of the configuration password (--set-password)\n"
    "\n"
    "The server refuses to listen on a non-loopback address while a configuration has an\n"
    "empty password. A database file that does not exist is created.";

// Throws XException when --backup is not followed by exactly one positional FILE, or when a
// positional argument appears without --backup; for example "--backup CFG out.fbk" gives backup =
// {"CFG", "out.fbk"}.
Options parse() {
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    parser.addHelpOption();
    const QCommandLineOption config(QStringLiteral("config"),
                                    QStringLiteral("Settings file (default: DIR/dataserver.ini)."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption data(
        QStringLiteral("data"),
        QStringLiteral("Data folder: settings, log and embedded databases."),
        QStringLiteral("DIR"));
    const QCommandLineOption listen(QStringLiteral("listen"),
                                    QStringLiteral("Listen on this address and port instead of the "
                                                   "configured ones (port 0: any free port)."),
                                    QStringLiteral("ADDR:PORT"));
    const QCommandLineOption setPassword(
        QStringLiteral("set-password"),
        QStringLiteral("Set the password of configuration CFG to the line read from standard "
                       "input (an empty line clears it), then exit."),
        QStringLiteral("CFG"));
    const QCommandLineOption backup(
        QStringLiteral("backup"),
        QStringLiteral("Write a backup (gbak format) of configuration CFG to FILE, then exit. "
                       "An embedded database can be backed up only while no server has it "
                       "open; a Firebird server's database at any time."),
        QStringLiteral("CFG"));
    parser.addOptions({config, data, listen, setPassword, backup});
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("Backup file (with --backup)."),
                                 QStringLiteral("[FILE]"));
    // QCommandLineParser::process handles --help and unknown options itself by printing a message
    // and exiting the process, so those cases never reach the checks below.
    parser.process(*QCoreApplication::instance());

    // An option that was not given yields an empty string, and run's isEmpty checks rely on that
    // to tell the modes apart.
    Options options{parser.value(config),
                    parser.value(data),
                    parser.value(listen),
                    parser.value(setPassword),
                    {}};
    if (parser.isSet(backup)) {
        if (parser.positionalArguments().size() != 1)
            throw XException(QStringLiteral("--backup needs a configuration and a file"));
        options.backup = {parser.value(backup), parser.positionalArguments().first()};
    } else if (!parser.positionalArguments().isEmpty()) {
        throw XException(
            QStringLiteral("Unexpected argument %1").arg(parser.positionalArguments().first()));
    }
    return options;
}

// With --config and no --data, the data folder is the settings file's own folder; with neither,
// both default to the application data location, giving that folder plus kFileName.
DsSettings loadSettings(const Options& options) {
    QString folder = options.dataFolder;
    QString file = options.configFile;
    if (file.isEmpty()) {
        if (folder.isEmpty())
            folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        file = QDir(folder).filePath(DsSettings::kFileName);
    } else if (folder.isEmpty()) {
        folder = QFileInfo(file).absolutePath();
    }
    // An existing file is loaded as it is, so the data folder computed above matters only when a
    // default file has to be created.
    if (QFileInfo::exists(file)) return DsSettings::load(file);
    return DsSettings::createDefault(file, folder);
}

int setPassword(DsSettings& settings, const QString& cfg) {
    QTextStream in(stdin);
    const QString password = in.readLine();
    // An empty line stores an empty hash, which DsConfiguration treats as the empty password.
    settings.setPasswordHash(cfg, password.isEmpty() ? QString() : DsPasswordHash::make(password));
    QTextStream(stdout) << "Password of " << cfg.toUpper()
                        << (password.isEmpty() ? " cleared" : " set") << Qt::endl;
    return 0;
}

int backup(const DsSettings& settings, const QString& cfgName, const QString& file) {
    const DsConfiguration* cfg = settings.find(cfgName);
    if (!cfg) throw XException(QStringLiteral("Unknown configuration %1").arg(cfgName));
    // A local target is resolved against the current directory, while a remote database's target
    // is passed on unchanged.
    const QString target = cfg->database.isRemote() ? file : QFileInfo(file).absoluteFilePath();
    FbBackup::run(cfg->database, target);
    QTextStream(stdout) << "Backup of " << cfg->name << " written to " << target << Qt::endl;
    return 0;
}

// Blocks in the event loop until a signal quits it. The watcher is declared after log and server
// and is therefore destroyed before them, so its lambda never outlives the references it captures.
int serve(const DsSettings& settings) {
    DsLog log(settings.logFile());
    DataServer server(settings, log);
    // Watching for signals before announcing the port: a stop request may follow at once.
    DsSignalWatcher watcher([&](int signal) {
        log.write(0, QStringLiteral("signal %1 received").arg(signal));
        server.stop();
        QCoreApplication::quit();
    });
    server.listen();
    QTextStream(stdout) << "DataServer listening on " << settings.listenAddress() << ':'
                        << server.port() << Qt::endl;
    return QCoreApplication::exec();
}

}  // namespace

namespace DsCommandLine {

int run() {
    try {
        const Options options = parse();
        DsSettings settings = loadSettings(options);
        if (!options.listen.isEmpty()) settings.setListen(options.listen);
        FbEmbedded::useLockFolder(settings.lockFolder());
        // If both options are given, --set-password is handled first and --backup is never
        // reached.
        if (!options.setPasswordCfg.isEmpty()) return setPassword(settings, options.setPasswordCfg);
        if (!options.backup.isEmpty())
            return backup(settings, options.backup[0], options.backup[1]);
        return serve(settings);
    } catch (const XException& e) {
        QTextStream(stderr) << "dataserver: " << e.message() << Qt::endl;
        return 1;
    }
}

}  // namespace DsCommandLine
