#pragma once
// Configuration passwords are stored only as a salted, slow hash:
//   "pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>"
// derived with PBKDF2-HMAC-SHA256 over the password's Windows-1252 bytes. An empty stored
// text stands for the empty password (a configuration nobody protected yet).

#include <QString>

namespace DsPasswordHash {

constexpr int kDefaultIterations = 200000;

// A fresh hash of password with a random 16-byte salt.
QString make(const QString& password, int iterations = kDefaultIterations);

// Whether password matches the stored hash. A damaged stored text matches nothing.
bool verify(const QString& password, const QString& stored);

}  // namespace DsPasswordHash
