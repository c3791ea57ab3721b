/*
 * Formats log entries into fixed columns and appends them with CR LF endings. add() normalises
 * line breaks, adds a date separator when the day changes, builds the time and id columns, and
 * passes each text line to appendWrapped() for splitting. appendToFile() opens the file only when
 * it is closed. lastDate_ and lastTime_ change only after a successful write, so after a failure
 * the next entry shows the separator and time again.
 */
#include "TXLogFile.h"

#include "Cp1252.h"
#include "XException.h"
#include "XLocale.h"

namespace {

constexpr int kSeparatorWidth = 79;

QString blankControls(QString text) {
    for (QChar& c : text)
        if (c.unicode() < 32) c = QLatin1Char(' ');
    return text;
}

}  // namespace

QStringList TXLogFile::add(const QString& id, const QString& text) {
    QString normalised = text;
    // CR LF becomes LF before lone CRs are replaced; the other order would turn each CR LF into
    // two breaks.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList textLines = normalised.split(QLatin1Char('\n'));
    // A final line break ends the last line; it does not start an empty one.
    if (textLines.size() > 1 && textLines.last().isEmpty()) textLines.removeLast();

    const QDateTime now = clock_();
    QStringList lines;
    if (!lastDate_.isValid() || now.date() > lastDate_) {
        lines << QString()
              << XLocale::settings()
                     .shortDate(now.date())
                     .leftJustified(kSeparatorWidth, QLatin1Char('-'))
              << QString();
        lastTime_.clear();
    }

    const int timeWidth = timeColumnWidth();
    const QString time = XLocale::settings().formatDateTime(
        ms_ ? QStringLiteral("hh:nn:ss.zzz") : QStringLiteral("hh:nn:ss"), now);
    const QString timeColumn = time != lastTime_
                                   ? (QStringLiteral("  ") + time).leftJustified(timeWidth)
                                   : QString(timeWidth, QLatin1Char(' '));
    // The two extra blanks sit between the id and the text: with no ms and the default id size of
    // 15, the text starts after 11 + 15 + 2 = 28 characters.
    const int columnsWidth = timeWidth + idColumnSize_ + 2;
    const QString entryColumns =
        (timeColumn + blankControls(id).leftJustified(idColumnSize_)).leftJustified(columnsWidth);
    const QString blankColumns(columnsWidth, QLatin1Char(' '));

    for (qsizetype i = 0; i < textLines.size(); ++i)
        appendWrapped(lines, i == 0 ? entryColumns : blankColumns, blankControls(textLines[i]));

    // Encoding first, so that an unwritable text leaves neither file nor state changed.
    const QByteArray bytes =
        Cp1252::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    if (appendToFile(bytes)) {
        lastDate_ = now.date();
        lastTime_ = time;
    }
    return lines;
}

void TXLogFile::appendWrapped(QStringList& lines, const QString& columns, QString text) const {
    const int width = textWidth();
    QString prefix = columns;
    do {
        qsizetype cut = text.size();
        if (text.size() > width) {
            // The last blank that lets the piece fit (a blank right after a full-width piece
            // counts); without one the text is cut hard at the width.
            const qsizetype blank = text.lastIndexOf(QLatin1Char(' '), width);
            // A blank at index 0 is ignored, because it would give an empty piece. Example with
            // width 52: a 60-character text whose last blank at or before index 52 is at 40 gives
            // a 40-character piece.
            cut = blank > 0 ? blank : width;
        }
        lines << prefix + text.left(cut);
        // Trimming drops the blank at the cut. The do-while still writes one line when the text
        // line is empty.
        text = text.mid(cut).trimmed();
        prefix = QString(columns.size(), QLatin1Char(' '));
    } while (!text.isEmpty());
}

bool TXLogFile::appendToFile(const QByteArray& bytes) {
    const bool wasOpen = isOpen();
    if (!wasOpen && !open(true)) {
        if (raiseExceptions())
            throw XException(QStringLiteral("Log file %1: %2").arg(fileName(), errorString()));
        return false;
    }
    const bool written = seek(size()) && write(bytes);
    if (!wasOpen) close();
    // The file is closed again before the throw, so a failed write does not leave it open.
    if (!written && raiseExceptions())
        throw XException(QStringLiteral("Log file %1: %2").arg(fileName(), errorString()));
    return written;
}
