#pragma once
// Storage scrambler: turns a byte string into printable text under a key and back. It keeps
// the workstation login file and the stored user passwords.
//
// Writing draws a salt (100..999), mixes its three digits into the key, wraps the data in
// 7 random decimal digits on each side, applies the forward keyed scramble, stores
// "word salt, string scrambled bytes" in a TXData body and makes that body printable:
// bytes above 33 stand for themselves; a run of at least two bytes of 33 or below becomes a
// blank, a count character (run length + 32, at most 220 bytes a run) and each byte + 65;
// any other byte of 33 or below becomes "!" and the byte + 65.
//
// Reading undoes every step. Text that cannot have come from the writer (cut short, a
// run or escape running past the end, a body too short, a salt or padding out of range,
// which also catches most wrong keys) reads as nothing: never a crash or a read past the
// end of the text.

#include <QByteArray>
#include <optional>

namespace StorageScrambler {

// Fresh salt and padding from the system's random source: two writes of the same data
// differ, and both read back to it.
QByteArray write(const QByteArray& data, const QByteArray& key);

// The same with the random parts given: salt 100..999, 7 pad digits in front and 7 behind.
QByteArray write(const QByteArray& data, const QByteArray& key, int salt,
                 const QByteArray& padFront, const QByteArray& padBack);

// The data, or the empty result when the text is damaged or was written under another key.
QByteArray read(const QByteArray& text, const QByteArray& key);

// The data, or nothing when the text is damaged or was written under another key; lets a
// caller tell a damaged text from stored empty data.
std::optional<QByteArray> tryRead(const QByteArray& text, const QByteArray& key);

// key[1], salt digit 1, key[2], salt digit 2, key[3], salt digit 3, then the key from its
// 4th byte on. A key shorter than three bytes contributes the bytes it has.
QByteArray saltedKey(const QByteArray& key, int salt);

// The printable form of a body, and back (nothing when the text is malformed).
QByteArray toPrintable(const QByteArray& body);
std::optional<QByteArray> fromPrintable(const QByteArray& text);

}  // namespace StorageScrambler
