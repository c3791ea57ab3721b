#pragma once
// Display texts shared by the genotyping, chipper and report screens: the collection type
// ("M" manual, "R" relational, "C" chipper), the well status and the chipper log type.
#include <QString>
#include "XVariant.h"

namespace DisplayTexts {
// "Manual", "Relacional", "Chipper", or "Erro Tipo Coleta" for anything else (null too).
QString collectionTypeText(const XVariant& value);
// Letter to number (toNumber) or number to letter. Null counts as "M" or 0; "M"/0, "R"/1
// and "C"/2 map onto each other; any other value comes back unchanged.
XVariant collectionTypeCode(const XVariant& value, bool toNumber);
// "Disponível.", "Parcialmente Coletado.", ... or "Status Desconhecido (n)".
QString wellStatusText(int status);
// The text of a chipper log type; null counts as -1 ("Null"). Any other value leaves text
// unchanged.
void chipperLogTypeText(const XVariant& value, QString& text);
}  // namespace DisplayTexts
