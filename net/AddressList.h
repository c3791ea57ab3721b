#pragma once
// The candidate DataServer addresses of a discovery list: a plain text, one address a line.

#include <QByteArray>
#include <QStringList>

namespace AddressList {

// Splits the downloaded bytes (Windows-1252) into lines and keeps, in file order, the
// normalised form of every line that is an IPv4 address; every other line (text, binary
// data, an over-long line) is dropped.
QStringList parse(const QByteArray& text);

}  // namespace AddressList
