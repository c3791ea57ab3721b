/*
 * Parses and prints three-part versions: parse splits the text at points, reads the first three
 * parts through partValue and marks the result invalid when any of them reads as -1, and toString
 * joins the numbers again.
 */
#include "TXVersion.h"

#include <QStringList>
#include <limits>

namespace {

// The trimmed part as a decimal number no larger than limit, -1 otherwise.
qint64 partValue(const QString& part, qint64 limit) {
    const QString t = part.trimmed();
    if (t.isEmpty()) return -1;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
    bool ok = false;
    const qint64 value = t.toLongLong(&ok);
    // A digit run too long for toLongLong fails and gives -1; limit keeps each part inside its
    // field, so "40000.1.1" gets major -1.
    return ok && value <= limit ? value : -1;
}

}  // namespace

TXVersion TXVersion::parse(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('.'));
    const QString rest = parts.mid(3).join(QLatin1Char('.'));
    const auto part = [&](qsizetype i) { return i < parts.size() ? parts[i] : QString(); };
    TXVersion v;
    v.major = qint16(partValue(part(0), std::numeric_limits<qint16>::max()));
    v.minor = qint16(partValue(part(1), std::numeric_limits<qint16>::max()));
    v.release = qint32(partValue(part(2), std::numeric_limits<qint32>::max()));
    v.invalid = !rest.isEmpty() || v.major < 0 || v.minor < 0 || v.release < 0;
    return v;
}

QString TXVersion::toString() const {
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(release);
}
