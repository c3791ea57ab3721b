#include "AddressList.h"

#include "Cp1252.h"
#include "XIPv4.h"

namespace AddressList {

namespace {
// No address line is longer than this, blanks included; longer lines are not looked at.
constexpr qsizetype kMaxLine = 256;
}  // namespace

QStringList parse(const QByteArray& text) {
    QStringList addresses;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        if (end - start <= kMaxLine) {
            QString normalised;
            if (XIPv4::check(Cp1252::decode(text.constData() + start, end - start), &normalised))
                addresses << normalised;
        }
        start = end + 1;
    }
    return addresses;
}

}  // namespace AddressList
