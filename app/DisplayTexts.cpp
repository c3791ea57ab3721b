/*
 * Maps stored collection types, well statuses and chipper log types to the texts the screens show,
 * and converts a collection type between its letter and its number. One table of letter, number
 * and text triples backs both collection functions, so an entry added there is both shown and
 * converted.
 */
#include "DisplayTexts.h"

#include <array>

namespace {
struct CollectionType {
    const char* letter;
    int number;
    const char* text;
};
// Each letter and each number appears once; both lookups take the first match in this order.
constexpr std::array<CollectionType, 3> kCollectionTypes{{
    {"M", 0, "Manual"},
    {"R", 1, "Relacional"},
    {"C", 2, "Chipper"},
}};
}  // namespace

namespace DisplayTexts {

QString collectionTypeText(const XVariant& value) {
    if (!value.isNullOrEmpty()) {
        const QString letter = value.toString();
        for (const CollectionType& type : kCollectionTypes)
            if (letter == QLatin1String(type.letter)) return QString::fromUtf8(type.text);
    }
    return QStringLiteral("Erro Tipo Coleta");
}

XVariant collectionTypeCode(const XVariant& value, bool toNumber) {
    if (toNumber) {
        // Null converts as "M", so an empty field becomes 0; "R" gives 1, and a letter outside the
        // table such as "X" is returned as it came.
        const QString letter = value.isNullOrEmpty() ? QStringLiteral("M") : value.toString();
        for (const CollectionType& type : kCollectionTypes)
            if (letter == QLatin1String(type.letter)) return XVariant::fromInt(type.number);
        return value;
    }
    // Null converts as 0, giving "M"; 2 gives "C", and 7 comes back unchanged.
    const qint64 number = value.isNullOrEmpty() ? 0 : value.toInt64();
    for (const CollectionType& type : kCollectionTypes)
        if (number == type.number) return XVariant::fromString(QLatin1String(type.letter));
    return value;
}

QString wellStatusText(int status) {
    switch (status) {
        case 0:
            return QStringLiteral("Disponível.");
        case 1:
            return QStringLiteral("Parcialmente Coletado.");
        case 2:
            return QStringLiteral("Completamente Coletado.");
        case 3:
            return QStringLiteral("Enviado ao Laboratório.");
        case 99:
            return QStringLiteral("Poço duplicado na Placa.");
        default:
            // An unlisted status shows its number, so 7 gives "Status Desconhecido (7)".
            return QStringLiteral("Status Desconhecido (%1)").arg(status);
    }
}

void chipperLogTypeText(const XVariant& value, QString& text) {
    // Null is mapped to -1 so it reaches the "Null" case; codes outside the cases hit default and
    // leave the caller's text as it was.
    switch (value.isNullOrEmpty() ? -1 : value.toInt64()) {
        case 1:
            text = QStringLiteral("PRODUCTION CREATE");
            break;
        case 2:
            text = QStringLiteral("PRODUCTION RESULT");
            break;
        case 3:
            text = QStringLiteral("MERGE CREATE");
            break;
        case 4:
            text = QStringLiteral("MERGE RESULT");
            break;
        case 99:
            text = QStringLiteral("SMT. SELECIONADA");
            break;
        case -1:
            text = QStringLiteral("Null");
            break;
        default:
            break;
    }
}

}  // namespace DisplayTexts
