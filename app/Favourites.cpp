/*
 * Encodes and decodes the favourites blob as a TXData sequence of records (button number, action
 * flag, action name only when the flag is true), and converts between button numbers and "Fnn"
 * names.
 */
#include "Favourites.h"

#include "TXData.h"
#include "XException.h"
#include "XStrings.h"

namespace Favourites {

QByteArray encode(const std::vector<QString>& actionNames) {
    TXData body;
    for (size_t i = 0; i < actionNames.size(); ++i) {
        // Numbers are 1-based, so {"", "Abrir"} is written as 1, false, 2, true, "Abrir".
        body.putInt(qint32(i + 1));
        body.putBool(!actionNames[i].isEmpty());
        if (!actionNames[i].isEmpty()) body.putString(actionNames[i]);
    }
    return body.finish();
}

bool decode(const QByteArray& bytes, const std::function<bool(int number)>& exists,
            const std::function<void(int number, const QString& actionName)>& assign) {
    try {
        TXData body(bytes);
        while (!body.atEnd()) {
            const int number = body.getInt();
            if (!exists(number)) continue;
            if (body.getBool()) assign(number, body.getString());
        }
        return true;
    } catch (const XException&) {
        return false;
    }
}

QString buttonName(int number) {
    // For example, 3 gives "F03".
    return QLatin1Char('F') + XStrings::zeroPadded(number, 2);
}

std::optional<int> buttonNumber(const QString& name) {
    bool ok = false;
    // The first character is skipped without being checked, so "F12" and "X12" both give 12.
    const int number = name.mid(1, 5).toInt(&ok);
    if (!ok) return std::nullopt;
    return number;
}

}  // namespace Favourites
