/*
 * Builds grid columns from the column script and turns a cell's value into display text.
 * parseScript cuts each line at ';' into its five fields, then cuts the width and format fields at
 * '.', filling any missing or non-numeric part with its default. format_ picks the text by the
 * value's kind and, for numbers, splits it at the locale's decimal separator.
 */
#include "TXGridCol.h"

#include <QDateTime>

#include "XDateTime.h"
#include "XLocale.h"

namespace {

// Cuts text at the first separator; the rest stays in text.
QString cut(QString& text, QChar separator) {
    // E.g. "80.20" cut at '.' gives "80" and leaves "20"; with no separator the whole text is
    // returned trimmed and text becomes empty, so later cuts give empty parts.
    const int at = text.indexOf(separator);
    const QString part = (at < 0 ? text : text.left(at)).trimmed();
    text = at < 0 ? QString() : text.mid(at + 1);
    return part;
}

int numberOr(const QString& text, int fallback) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : fallback;
}

TXGridCol::CellText splitAtDecimal(const QString& text) {
    // E.g. with ',' as separator, "1.234,50" splits into "1.234" and ",50"; text without a
    // separator is all integer part.
    const int at = text.indexOf(XLocale::settings().decimalSeparator);
    if (at < 0) return {text, QString()};
    return {text.left(at), text.mid(at)};
}

QString shortestFloat(double v) {
    // Up to 15 significant digits, with Qt's '.' swapped for the locale's separator so
    // splitAtDecimal can find it.
    QString text = QString::number(v, 'g', 15);
    text.replace(QLatin1Char('.'), XLocale::settings().decimalSeparator);
    return text;
}

const QString kIntegerPattern = QStringLiteral("###,###,###,###,###,###,##0");

}  // namespace

std::vector<TXGridCol> TXGridCol::parseScript(const QString& script) {
    std::vector<TXGridCol> columns;
    for (const QString& rawLine : script.split(QLatin1Char('\n'))) {
        if (rawLine.trimmed().isEmpty()) continue;
        QString line = rawLine;
        TXGridCol col;
        col.field = cut(line, QLatin1Char(';'));
        col.title = cut(line, QLatin1Char(';'));
        QString width = cut(line, QLatin1Char(';'));
        // E.g. "preco;Preço;80.20;R;N.2" gives width 80, decimalRoom 20, align R, format N,
        // decimals 2; a line holding only a field name gets width 60, align L, format S.
        col.width = numberOr(cut(width, QLatin1Char('.')), 60);
        col.decimalRoom = numberOr(width, 0);
        const QString align = cut(line, QLatin1Char(';'));
        col.align = align.isEmpty() ? QLatin1Char('L') : align.at(0).toUpper();
        QString format = cut(line, QLatin1Char(';'));
        const QString letter = cut(format, QLatin1Char('.'));
        col.format = letter.isEmpty() ? QLatin1Char('S') : letter.at(0).toUpper();
        col.decimals = numberOr(format, 0);
        columns.push_back(col);
    }
    return columns;
}

TXGridCol::CellText TXGridCol::format_(const XVariant& value, const QString& nullString) const {
    const XLocale& locale = XLocale::settings();
    // Only "N" columns use the grouped patterns; other columns show integers plainly and floats in
    // their shortest form.
    const bool n = format == QLatin1Char('N');
    // E.g. decimals 2 appends ".00", so the pattern always shows two decimal places.
    const QString decimalPattern =
        kIntegerPattern + QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    switch (value.kind()) {
        case XVariant::Kind::Null:
        case XVariant::Kind::Empty:
            return {nullString, {}};
        case XVariant::Kind::Integer:
            return {n ? locale.formatFloat(kIntegerPattern, double(value.toInt64()))
                      : QString::number(value.toInt64()),
                    {}};
        case XVariant::Kind::Float:
            return splitAtDecimal(
                n ? locale.formatFloat(decimals > 0 ? decimalPattern : kIntegerPattern,
                                       value.toDouble())
                  : shortestFloat(value.toDouble()));
        case XVariant::Kind::Currency:
            return splitAtDecimal(
                n ? locale.formatFloat(decimals > 0 ? decimalPattern : kIntegerPattern,
                                       value.toDouble())
                  : shortestFloat(value.toDouble()));
        case XVariant::Kind::Date:
            return {locale.shortDate(value.toDateTime().date()), {}};
        case XVariant::Kind::String:
            return {value.toString(), {}};
        case XVariant::Kind::Boolean:
            return {value.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não"), {}};
    }
    // Reached only by a kind the switch does not list.
    return {QStringLiteral("(erro)"), {}};
}
