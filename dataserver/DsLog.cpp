#include "DsLog.h"

#include <QDateTime>

#include "Cp1252.h"
#include "XDateTime.h"

DsLog::DsLog(const QString& path) {
    if (!path.isEmpty()) file_.setFileName(path);
    if (path.isEmpty() || !file_.open(QIODevice::Append | QIODevice::Text))
        (void)file_.open(stderr, QIODevice::WriteOnly | QIODevice::Text);
}

void DsLog::write(quint16 client, const QString& text) {
    // One line per event, in the Windows-1252 of every file of the system; a character it
    // cannot hold (from a hostile name, say) is logged as "?".
    QString flat;
    flat.reserve(text.size());
    for (const QChar c : text)
        flat += c == QLatin1Char('\r') || c == QLatin1Char('\n') ? QLatin1Char(' ')
                : Cp1252::canEncode(QString(c))                  ? c
                                                                 : QLatin1Char('?');
    const QString line = QStringLiteral("%1 [%2] %3\n")
                             .arg(XDateTime::nowText(),
                                  client ? QString::number(client) : QStringLiteral("-"), flat);
    const QMutexLocker lock(&mutex_);
    file_.write(Cp1252::encode(line));
    file_.flush();
}
