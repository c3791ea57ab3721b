/*
 * Opens or creates a Firebird database through the classic C API, building the database parameter
 * block from the stored connection parameters. The constructor attaches at once, and reattach
 * detaches and then opens again with the same parameters. The destructor detaches without raising,
 * while detach raises on failure.
 */
#include "FbAttachment.h"

#include "Cp1252.h"
#include "FbError.h"
#include "FbParameterBuffer.h"

namespace {
const QByteArray kCharset = QByteArrayLiteral("WIN1252");
}

FbAttachment::FbAttachment(const FbConnectParams& params, Mode mode) : params_(params) {
    attach(mode);
}

void FbAttachment::reattach() {
    detach();
    attach(Mode::Open);
}

// An empty password or role is left out of the block; the character set and the providers entry
// are always sent. The page size, database character set, dialect and forced-writes switch go only
// into a create.
void FbAttachment::attach(Mode mode) {
    const FbConnectParams& params = params_;
    FbParameterBuffer dpb(isc_dpb_version1);
    dpb.addString(isc_dpb_user_name, Cp1252::encode(params.user));
    if (!params.password.isEmpty())
        dpb.addString(isc_dpb_password, Cp1252::encode(params.password));
    if (!params.role.isEmpty()) dpb.addString(isc_dpb_sql_role_name, Cp1252::encode(params.role));
    dpb.addString(isc_dpb_lc_ctype, kCharset);
    dpb.addString(isc_dpb_config, params.providers().toLatin1());
    if (mode == Mode::Create) {
        dpb.addInt(isc_dpb_page_size, kPageSize);
        dpb.addString(isc_dpb_set_db_charset, kCharset);
        dpb.addInt(isc_dpb_sql_dialect, SQL_DIALECT_V6);
        if (!params.forcedWrites) dpb.addInt(isc_dpb_force_write, 0);
    }

    const QByteArray location = params.location.toLocal8Bit();
    ISC_STATUS_ARRAY status;
    if (mode == Mode::Create)
        isc_create_database(status, 0, location.constData(), &handle_, dpb.size(), dpb.data(), 0);
    else
        isc_attach_database(status, 0, location.constData(), &handle_, dpb.size(), dpb.data());
    // On failure the handle is zeroed before raising, so isAttached reports false and neither the
    // destructor nor detach touches it.
    if (status[0] == 1 && status[1] != 0) handle_ = 0;
    FbError::raiseIfFailed(status);
}

// Errors from this detach are ignored, so the destructor never raises.
FbAttachment::~FbAttachment() {
    if (handle_ == 0) return;
    ISC_STATUS_ARRAY status;
    isc_detach_database(status, &handle_);
}

void FbAttachment::detach() {
    if (handle_ == 0) return;
    ISC_STATUS_ARRAY status;
    isc_detach_database(status, &handle_);
    FbError::raiseIfFailed(status);
}
