#pragma once
// A column of the library's grids, built from one line of the column script
// "field;title;width[.decimalroom];align;format[.decimals]", and the text a cell shows.
#include <QString>
#include <vector>
#include "XVariant.h"

struct TXGridCol {
    QString field;
    QString title;
    int width = 60;
    int decimalRoom = 0;  // pixels right of the integer part in "P" columns
    QChar align = QLatin1Char('L');
    QChar format = QLatin1Char('S');
    int decimals = 0;

    // One column per non-blank line of script.
    static std::vector<TXGridCol> parseScript(const QString& script);

    // A cell's text split into integer part and fraction (the fraction with its separator);
    // only "P" columns draw the two apart.
    struct CellText {
        QString integer;
        QString fraction;
        QString whole() const { return integer + fraction; }
    };
    CellText format_(const XVariant& value, const QString& nullString) const;
};
