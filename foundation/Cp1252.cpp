/*
 * Converts between Windows-1252 bytes and QString at one UTF-16 unit per byte, so output length
 * always equals input length. decode maps bytes 0x80..0x9F through kHigh and every other byte to
 * itself. encode and canEncode share byteFor to go back; encode throws on the first character
 * without a byte and returns nothing.
 */
#include "Cp1252.h"

#include <array>

#include "XException.h"

namespace {

// Unicode code points of the bytes 0x80..0x9F; undefined bytes map to themselves.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Byte for a code point, or -1 when Windows-1252 has none.
int byteFor(char16_t c) {
    // Outside 0x80..0x9F the byte equals the code point, so only that range needs the table
    // search. Surrogate units exceed 0xFF, are absent from kHigh and get -1.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c) return 0x80 + i;
    return -1;
}

}  // namespace

namespace Cp1252 {

QString decode(const char* bytes, qsizetype size) {
    QString out(size, Qt::Uninitialized);
    QChar* dst = out.data();
    const auto* src = reinterpret_cast<const unsigned char*>(bytes);
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char b = src[i];
        dst[i] = QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b));
    }
    return out;
}

QByteArray encode(const QString& text) {
    QByteArray out(text.size(), Qt::Uninitialized);
    char* dst = out.data();
    const QChar* src = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = src[i].unicode();
        const int b = byteFor(c);
        // The code point shows as four upper-case hex digits: 0x3A9 gives U+03A9.
        if (b < 0)
            throw XException(QStringLiteral("Caractere não representável em Windows-1252: U+%1")
                                 .arg(QString::number(unsigned(c), 16).toUpper().rightJustified(
                                     4, QLatin1Char('0'))));
        dst[i] = char(b);
    }
    return out;
}

bool canEncode(const QString& text) {
    for (QChar c : text)
        if (byteFor(c.unicode()) < 0) return false;
    return true;
}

}  // namespace Cp1252
