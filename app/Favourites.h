#pragma once
// The user's favourite buttons as stored in the blob USUARIO.favoritos: a TXData body that
// holds, for each button from F01 upward, the integer button number, a boolean telling
// whether the button has an action and, when it has, the action's name.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace Favourites {
// One entry per button, in button order (entry i is button i + 1); an empty name is a
// button without an action.
QByteArray encode(const std::vector<QString>& actionNames);

// Walks a stored body while its position is below its size. For each button number, exists
// tells whether the program has that button; only then are the flag and the name read
// (that is how the format was written) and assign is called with the number and the action
// name. Answers false when the body was cut short or malformed; the entries before the
// damage have been assigned.
bool decode(const QByteArray& body, const std::function<bool(int number)>& exists,
            const std::function<void(int number, const QString& actionName)>& assign);

// The button name "F" + the number in two digits.
QString buttonName(int number);
// The number of a button name (characters 2 to 6 read as an integer); nothing when those
// characters are no number.
std::optional<int> buttonNumber(const QString& name);
}  // namespace Favourites
