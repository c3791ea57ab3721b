#pragma once
// A text log with a fixed layout. Every entry is written as lines of
//   time column | id column | text
// (CR LF after each line): the time column shows "  hh:nn:ss " (or "  hh:nn:ss.zzz " with
// ms) only when the time differs from the last time written; the id column holds the id
// padded to idColumnSize, plus two blanks; the text is wrapped at 67 - idColumnSize
// characters. The first entry of a new day is preceded by a separator: an empty line, the
// date padded with "-" to 79 characters, and another empty line.

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <functional>

#include "TXFile.h"

class TXLogFile : public TXFile {
public:
    TXLogFile() = default;
    explicit TXLogFile(const QString& fileName) : TXFile(fileName) {}

    int idColumnSize() const { return idColumnSize_; }
    void setIdColumnSize(int size) { idColumnSize_ = qBound(0, size, 66); }
    bool ms() const { return ms_; }
    void setMs(bool on) { ms_ = on; }
    // The clock that stamps entries (the system clock unless replaced).
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

    // Appends an entry at the end of the file (opening and closing it when it is closed)
    // and answers the lines written, without their CR LF. Lines of a multi-line text after
    // the first become continuation entries (no time, no id). Control characters become
    // blanks. A failed write raises XException with raiseExceptions, else it is silent;
    // text outside Windows-1252 always raises XException and writes nothing.
    QStringList add(const QString& id, const QString& text);

private:
    int timeColumnWidth() const { return ms_ ? 15 : 11; }
    int textWidth() const { return 67 - idColumnSize_; }
    // Wraps one line of text behind the given columns (later pieces behind blank columns).
    void appendWrapped(QStringList& lines, const QString& columns, QString text) const;
    bool appendToFile(const QByteArray& bytes);

    int idColumnSize_ = 15;
    bool ms_ = false;
    std::function<QDateTime()> clock_ = [] { return QDateTime::currentDateTime(); };
    QDate lastDate_;
    QString lastTime_;
};
