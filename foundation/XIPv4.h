#pragma once
// Checking typed IPv4 addresses.

#include <QString>

namespace XIPv4 {

// Answers whether text (trimmed) is a dotted IPv4 address of exactly four decimal parts of
// 0 to 255 (each part may carry blanks and leading zeros; no trailing "."). When it is and
// normalised is given, it receives the four numbers joined by points ("10.0.0.01 " gives
// "10.0.0.1").
bool check(const QString& text, QString* normalised = nullptr);

}  // namespace XIPv4
