/*
 * Turns bytes into printable text under a key and back. Writing validates the salt and pads,
 * scrambles the padded data with saltedKey, packs the salt and scrambled bytes into a TXData body,
 * then escapes low bytes with toPrintable. Reading runs the same steps backwards with
 * fromPrintable, TXData and the reverse scramble, then checks the pads. saltedKey is used in both
 * directions, so the same key and salt give the same scramble key. Reading steps return nothing
 * instead of throwing, and read turns that into an empty array.
 */
#include "StorageScrambler.h"

#include <QRandomGenerator>

#include "KeyedScramble.h"
#include "TXData.h"
#include "XException.h"

namespace {

constexpr int kPadDigits = 7;
constexpr int kMinSalt = 100;
constexpr int kMaxSalt = 999;
// Bytes of 33 ("!") or below are escaped so that the blank and "!" can mark escapes.
constexpr quint8 kHighestEscaped = 33;
// Adding 65 lifts every escaped byte (0..33) to 65..98, above 33, so an escaped byte in the text
// is never mistaken for a blank or "!" marker.
constexpr quint8 kEscapeOffset = 65;
// Run lengths of 2..220 become count bytes of 34..252, which fit in one byte and stay above "!".
constexpr quint8 kCountOffset = 32;
constexpr qsizetype kMaxRun = 220;
// A body shorter than this cannot hold a salt and the padded data.
constexpr qsizetype kMinBodySize = 15;

bool escaped(char c) {
    return quint8(c) <= kHighestEscaped;
}

bool allDigits(const QByteArray& bytes) {
    for (char c : bytes)
        if (c < '0' || c > '9') return false;
    return true;
}

QByteArray randomDigits(QRandomGenerator& random, int count) {
    QByteArray digits(count, Qt::Uninitialized);
    for (char& c : digits) c = char('0' + random.bounded(10));
    return digits;
}

}  // namespace

namespace StorageScrambler {

// Example: key "ab" with salt 427 gives "a4b27"; key "abcdef" gives "a4b2c7def".
QByteArray saltedKey(const QByteArray& key, int salt) {
    const QByteArray digits = QByteArray::number(salt);
    QByteArray salted;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i < key.size()) salted += key[i];
        salted += digits[i];
    }
    salted += key.mid(digits.size());
    return salted;
}

QByteArray write(const QByteArray& data, const QByteArray& key, int salt,
                 const QByteArray& padFront, const QByteArray& padBack) {
    // Checked before any work, because tryRead only accepts a result whose outer 7 + 7 bytes
    // unscramble to decimal digits.
    if (salt < kMinSalt || salt > kMaxSalt || padFront.size() != kPadDigits ||
        padBack.size() != kPadDigits || !allDigits(padFront) || !allDigits(padBack))
        throw XException(QStringLiteral("StorageScrambler: invalid salt or padding"));
    QByteArray scrambled = padFront + data + padBack;
    KeyedScramble::forward(scrambled, saltedKey(key, salt));
    TXData body;
    body.putWord(quint16(salt));
    body.putString(scrambled);
    return toPrintable(body.finish());
}

QByteArray write(const QByteArray& data, const QByteArray& key) {
    QRandomGenerator& random = *QRandomGenerator::system();
    // The upper bound of bounded() is exclusive, so the salt falls in 100..999.
    const int salt = int(random.bounded(kMinSalt, kMaxSalt + 1));
    return write(data, key, salt, randomDigits(random, kPadDigits),
                 randomDigits(random, kPadDigits));
}

std::optional<QByteArray> tryRead(const QByteArray& text, const QByteArray& key) {
    const std::optional<QByteArray> body = fromPrintable(text);
    if (!body || body->size() < kMinBodySize) return std::nullopt;
    TXData reader(*body);
    int salt = 0;
    QByteArray bytes;
    // getWord and getStringBytes throw XException when the body ends early or a string length runs
    // past it; that becomes no result instead of an exception.
    try {
        salt = reader.getWord();
        bytes = reader.getStringBytes();
    } catch (const XException&) {
        return std::nullopt;
    }
    // This has to come before first() and last(), which need at least 14 bytes.
    if (salt < kMinSalt || salt > kMaxSalt || bytes.size() < 2 * kPadDigits) return std::nullopt;
    KeyedScramble::reverse(bytes, saltedKey(key, salt));
    // Only the outer 7 + 7 bytes are checked; the data between them is returned just as the
    // reverse scramble left it.
    if (!allDigits(bytes.first(kPadDigits)) || !allDigits(bytes.last(kPadDigits)))
        return std::nullopt;
    return bytes.mid(kPadDigits, bytes.size() - 2 * kPadDigits);
}

QByteArray read(const QByteArray& text, const QByteArray& key) {
    // A damaged text and stored empty data both give an empty array here.
    return tryRead(text, key).value_or(QByteArray());
}

QByteArray toPrintable(const QByteArray& body) {
    const qsizetype n = body.size();
    QByteArray text;
    text.reserve(n + n / 4 + 8);
    for (qsizetype i = 0; i < n;) {
        const char c = body[i];
        if (!escaped(c)) {
            text += c;
            ++i;
            continue;
        }
        // A run needs a second escaped byte and at least three bytes after its first one.
        const qsizetype bytesAfter = n - 1 - i;
        // Example: body 01 02 41 gives bytesAfter 2 at the first byte, so each low byte is escaped
        // alone: "!B!CA". Body 01 02 41 41 has three bytes after the first, so it becomes a run:
        // blank, char 34, "BC", then "AA".
        if (bytesAfter > 2 && escaped(body[i + 1])) {
            qsizetype end = i;
            while (end < n && end - i < kMaxRun && escaped(body[end])) ++end;
            text += ' ';
            text += char(end - i + kCountOffset);
            for (; i < end; ++i) text += char(quint8(body[i]) + kEscapeOffset);
        } else {
            text += '!';
            text += char(quint8(c) + kEscapeOffset);
            ++i;
        }
    }
    return text;
}

std::optional<QByteArray> fromPrintable(const QByteArray& text) {
    const qsizetype n = text.size();
    QByteArray body;
    body.reserve(n);
    for (qsizetype i = 0; i < n;) {
        const char c = text[i];
        if (c == ' ') {
            if (i + 1 >= n) return std::nullopt;
            // Read through quint8 so that count bytes above 127 give 128..255, not negative
            // numbers.
            const qsizetype count = qsizetype(quint8(text[i + 1])) - kCountOffset;
            // A count byte of 32 or less gives a count below 1. Such a count, or one that runs
            // past the end of the text, makes the text malformed.
            if (count < 1 || count > n - (i + 2)) return std::nullopt;
            for (qsizetype j = i + 2; j < i + 2 + count; ++j)
                body += char(quint8(text[j]) - kEscapeOffset);
            i += 2 + count;
        } else if (c == '!') {
            // A trailing "!" with no byte after it makes the text malformed.
            if (i + 1 >= n) return std::nullopt;
            body += char(quint8(text[i + 1]) - kEscapeOffset);
            i += 2;
        } else {
            // The byte is not checked to be above 33, so text that toPrintable did not make can
            // still decode.
            body += c;
            ++i;
        }
    }
    return body;
}

}  // namespace StorageScrambler
