#pragma once
// Keyed additive scramble: each byte is shifted by the key byte under it and by its own
// 1-based position, in opposite directions on odd and even positions. Used for the
// configuration passwords on the wire and inside the storage scrambler. The key cycles
// over the data; an empty key leaves the bytes unchanged.

#include <QByteArray>

namespace KeyedScramble {

// Byte i becomes (byte + key[k] + i) on even i and (byte - key[k] + i) on odd i, mod 256.
void forward(QByteArray& bytes, const QByteArray& key);

// Undoes forward: (byte - i - key[k]) on even i and (byte - i + key[k]) on odd i, mod 256.
void reverse(QByteArray& bytes, const QByteArray& key);

}  // namespace KeyedScramble
