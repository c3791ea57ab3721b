/*
 * Makes and checks the salted PBKDF2 password texts. make draws a random salt, derives a 32-byte
 * key and joins the scheme, the iteration count, the salt and the key with '$'. verify splits such
 * a text, refuses any part out of shape, derives again with the stored salt and count, and
 * compares the two keys. Both pass through derive, so the password becomes Windows-1252 bytes the
 * same way each time.
 */
#include "DsPasswordHash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

#include "Cp1252.h"
#include "XException.h"

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
// Caps the iteration count read back from a stored text, and so the work one verify may do for a
// damaged or edited count.
constexpr int kMaxIterations = 10000000;

QByteArray derive(const QString& password, const QByteArray& salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, Cp1252::encode(password),
                                              salt, iterations, kKeyBytes);
}

// Compares without leaving the position of the first difference in the time taken.
bool equalInConstantTime(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    // Each byte pair is XORed and ORed into one value, so every byte is visited whatever the data
    // holds.
    for (qsizetype i = 0; i < a.size(); ++i) difference |= uchar(a[i] ^ b[i]);
    return difference == 0;
}

}  // namespace

namespace DsPasswordHash {

QString make(const QString& password, int iterations) {
    QByteArray salt(kSaltBytes, '\0');
    // Four random 32-bit words fill the 16 salt bytes (kSaltBytes / 4).
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()),
                                          kSaltBytes / int(sizeof(quint32)));
    const QByteArray key = derive(password, salt, iterations);
    // For example, make(p, 200000) gives "pbkdf2-sha256$200000$", then 24 base64 characters of
    // salt, a '$' and 44 base64 characters of key.
    return QStringList{kScheme, QString::number(iterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(key.toBase64())}
        .join(QLatin1Char('$'));
}

bool verify(const QString& password, const QString& stored) {
    if (stored.isEmpty()) return password.isEmpty();
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kScheme) return false;
    bool numeric = false;
    const int iterations = parts[1].toInt(&numeric);
    if (!numeric || iterations < 1 || iterations > kMaxIterations) return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray key = QByteArray::fromBase64(parts[3].toLatin1());
    // A key of any length other than 32 bytes could never equal a fresh derivation, so it is
    // refused before the slow derivation runs.
    if (salt.isEmpty() || key.size() != kKeyBytes) return false;
    try {
        return equalInConstantTime(derive(password, salt, iterations), key);
    } catch (const XException&) {
        return false;  // a password outside Windows-1252 was never set
    }
}

}  // namespace DsPasswordHash
