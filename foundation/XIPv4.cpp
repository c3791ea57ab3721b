#include "XIPv4.h"

#include <QStringList>

namespace {

// The part as a decimal number, -1 when it is not one.
int partValue(const QString& part) {
    const QString t = part.trimmed();
    if (t.isEmpty() || t.size() > 10) return -1;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
    return t.toInt();
}

}  // namespace

namespace XIPv4 {

bool check(const QString& text, QString* normalised) {
    const QString t = text.trimmed();
    if (t.endsWith(QLatin1Char('.'))) return false;
    const QStringList parts = t.split(QLatin1Char('.'));
    // Exactly four parts: "1.2.3.4.5" is not an address, not "1.2.3.4".
    if (parts.size() != 4) return false;
    QStringList numbers;
    for (const QString& part : parts) {
        const int value = partValue(part);
        if (value < 0 || value > 255) return false;
        numbers << QString::number(value);
    }
    if (normalised) *normalised = numbers.join(QLatin1Char('.'));
    return true;
}

}  // namespace XIPv4
