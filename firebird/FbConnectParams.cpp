/*
 * Tells server locations from file paths by their prefix and picks the provider setting that goes
 * with each kind.
 */
#include "FbConnectParams.h"

#include <QRegularExpression>

bool FbConnectParams::isRemoteLocation(const QString& location) {
    // Example: "db1/3050:/data/x.fdb" matches; "/data/x.fdb" and "./x.fdb" do not, since the first
    // character must be a letter or digit.
    static const QRegularExpression serverPrefix(
        QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]*(/[A-Za-z0-9_-]+)?:"));
    return serverPrefix.match(location).hasMatch();
}

QString FbConnectParams::providers() const {
    return isRemote() ? QStringLiteral("Providers=Remote") : QStringLiteral("Providers=Engine12");
}
