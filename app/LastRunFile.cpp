/*
 * Keeps the moment of the last run as a TXData day count, so start-up can compare the clock
 * against it.
 */
#include "LastRunFile.h"

#include <QFile>
#include <QSaveFile>
#include <cmath>

#include "TXData.h"
#include "XDateTime.h"
#include "XException.h"

namespace LastRunFile {

std::optional<long double> read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    try {
        TXData body(file.readAll());
        const long double days = body.getExtended();
        // NaN, infinite values and day counts XDateTime cannot turn into a valid date are treated
        // like a missing file.
        if (!std::isfinite(days) || !XDateTime::fromDays(days).isValid()) return std::nullopt;
        return days;
    } catch (const XException&) {
        return std::nullopt;
    }
}

bool write(const QString& path, const QDateTime& now) {
    TXData body;
    body.putExtended(XDateTime::toDays(now));
    const QByteArray bytes = body.finish();
    // QSaveFile replaces the target only on commit, so a failed write leaves the earlier date in
    // place.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

bool clockIsBehind(const QDateTime& now, long double lastRunDays) {
    // The tolerance is 10 minutes: with last run 45000.5, now 45000.49 is below 45000.49306 and
    // counts as behind.
    return XDateTime::toDays(now) < lastRunDays - kTolerance;
}

}  // namespace LastRunFile
