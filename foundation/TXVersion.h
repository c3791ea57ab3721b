#pragma once
// A version "major.minor.release" (program, schema and update versions). Parsing never
// fails: a part that is not a number (or does not fit) reads as -1 and marks the version
// invalid, so a version read from a damaged file compares below every real one.

#include <QString>
#include <compare>

struct TXVersion {
    qint16 major = 0;
    qint16 minor = 0;
    qint32 release = 0;
    bool invalid = false;

    // Splits text at its first three points and reads each trimmed part as a decimal number;
    // the version is invalid when a part is negative or missing, or anything follows a
    // third point.
    static TXVersion parse(const QString& text);
    // "major.minor.release".
    QString toString() const;

    // Order by major, then minor, then release.
    friend std::strong_ordering operator<=>(const TXVersion& a, const TXVersion& b) {
        if (a.major != b.major) return a.major <=> b.major;
        if (a.minor != b.minor) return a.minor <=> b.minor;
        return a.release <=> b.release;
    }
    friend bool operator==(const TXVersion& a, const TXVersion& b) {
        return (a <=> b) == std::strong_ordering::equal;
    }
};
