#include "KeyedScramble.h"

namespace {

// Walks the bytes with the 1-based position and the cycling key byte; sign is +1 for the
// forward direction and -1 for the reverse one.
void scramble(QByteArray& bytes, const QByteArray& key, int sign) {
    if (key.isEmpty()) return;
    const qsizetype keyLength = key.size();
    char* data = bytes.data();
    for (qsizetype index = 0, k = 0; index < bytes.size(); ++index) {
        const quint32 position = quint32(quint64(index + 1) & 0xFF);
        const quint32 keyByte = quint8(key[k]);
        const bool even = (index + 1) % 2 == 0;
        quint32 value = quint8(data[index]);
        if (sign > 0)
            value = even ? value + keyByte + position : value - keyByte + position;
        else
            value = even ? value - position - keyByte : value - position + keyByte;
        data[index] = char(quint8(value & 0xFF));
        if (++k == keyLength) k = 0;
    }
}

}  // namespace

namespace KeyedScramble {

void forward(QByteArray& bytes, const QByteArray& key) {
    scramble(bytes, key, +1);
}

void reverse(QByteArray& bytes, const QByteArray& key) {
    scramble(bytes, key, -1);
}

}  // namespace KeyedScramble
