/*
 * Runs a verbose gbak backup through Firebird's service manager. ServiceAttachment attaches to the
 * manager on the database's host, or to the local one for a file path. run starts the backup
 * action and then polls the service for output lines until it reports none. The attachment
 * detaches however run ends, including when FbError is raised.
 */
#include "FbBackup.h"

#include <ibase.h>

#include "Cp1252.h"
#include "FbError.h"
#include "FbParameterBuffer.h"

namespace {

// The part of a location that names the database on its server ("host:path" -> "path").
QString databasePath(const FbConnectParams& database) {
    // Example: "db1:/data/x.fdb" gives "/data/x.fdb"; taking the section from field 1 to the end
    // keeps any further colons in the path.
    return database.isRemote() ? database.location.section(QLatin1Char(':'), 1) : database.location;
}

// Example: "db1:/data/x.fdb" gives "db1:service_mgr", and a "/port" suffix stays in the host part;
// a file path gives plain "service_mgr".
QString serviceManagerName(const FbConnectParams& database) {
    const QString manager = QStringLiteral("service_mgr");
    return database.isRemote() ? database.location.section(QLatin1Char(':'), 0, 0) + ':' + manager
                               : manager;
}

// Detaches from the service manager however the backup ends.
class ServiceAttachment {
public:
    explicit ServiceAttachment(const FbConnectParams& database) {
        FbParameterBuffer spb(isc_spb_version);
        spb.addTag(isc_spb_current_version);
        spb.addString(isc_spb_user_name, Cp1252::encode(database.user));
        if (!database.password.isEmpty())
            spb.addString(isc_spb_password, Cp1252::encode(database.password));
        spb.addString(isc_spb_config, database.providers().toLatin1());
        const QByteArray name = serviceManagerName(database).toLocal8Bit();
        ISC_STATUS_ARRAY status;
        isc_service_attach(status, 0, name.constData(), &handle_, spb.size(), spb.data());
        // The handle is zeroed on failure, so the destructor does not detach a handle that never
        // opened.
        if (status[0] == 1 && status[1] != 0) handle_ = 0;
        FbError::raiseIfFailed(status);
    }
    ~ServiceAttachment() {
        ISC_STATUS_ARRAY status;
        if (handle_ != 0) isc_service_detach(status, &handle_);
    }
    ServiceAttachment(const ServiceAttachment&) = delete;
    ServiceAttachment& operator=(const ServiceAttachment&) = delete;
    isc_svc_handle* handle() { return &handle_; }

private:
    isc_svc_handle handle_ = 0;
};

}  // namespace

namespace FbBackup {

void run(const FbConnectParams& database, const QString& backupFile,
         const std::function<void(const QString& line)>& onLine) {
    ServiceAttachment service(database);

    FbParameterBuffer request(0);
    request.addTag(isc_action_svc_backup);
    request.addLongString(isc_spb_dbname, databasePath(database).toLocal8Bit());
    request.addLongString(isc_spb_bkp_file, backupFile.toLocal8Bit());
    request.addTag(isc_spb_verbose);
    ISC_STATUS_ARRAY status;
    // The request size is narrowed to the unsigned short the call takes.
    isc_service_start(status, service.handle(), nullptr,
                      static_cast<unsigned short>(request.size()), request.data());
    FbError::raiseIfFailed(status);

    // Read the output line by line until the service reports an empty line: done.
    const char ask[] = {isc_info_svc_line};
    char answer[4096];
    for (;;) {
        isc_service_query(status, service.handle(), nullptr, 0, nullptr, sizeof ask, ask,
                          sizeof answer, answer);
        FbError::raiseIfFailed(status);
        // The answer holds the item tag, a two-byte length read with isc_portable_integer, and
        // then the text; any other first byte ends the loop.
        if (answer[0] != isc_info_svc_line) break;
        const int length = int(isc_portable_integer(reinterpret_cast<ISC_UCHAR*>(answer + 1), 2));
        // An empty line means the service has finished.
        if (length <= 0) break;
        // A length that would run past the buffer after its three header bytes stops the reading
        // rather than read beyond it.
        if (length > int(sizeof answer) - 3) break;
        if (onLine) onLine(Cp1252::decode(answer + 3, length));
    }
}

}  // namespace FbBackup
