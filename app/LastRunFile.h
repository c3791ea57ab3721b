#pragma once
// The last-run date file ("Zovozavaziz.dta" in the program's folder): a TXData body with one
// extended value, the date and time (days since 1899-12-30) of the last run. At start the
// program compares the clock with it, so a clock set back is noticed before anything with
// a date is written.
#include <QDateTime>
#include <QString>
#include <optional>

namespace LastRunFile {
inline const QString kFileName = QStringLiteral("Zovozavaziz.dta");
// A clock is suspect when it is more than this behind the last run (1/144 of a day).
constexpr long double kTolerance = 1.0L / 144.0L;

// The stored moment in days; nothing when the file is missing, unreadable, too short or
// holds no usable date.
std::optional<long double> read(const QString& path);
// Writes now as the last run; answers false when the file cannot be written.
bool write(const QString& path, const QDateTime& now);
// Whether now lies more than the tolerance before the last run.
bool clockIsBehind(const QDateTime& now, long double lastRunDays);
}  // namespace LastRunFile
