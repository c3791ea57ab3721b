#include "TXDateEdit.h"

#include <QFocusEvent>

#include "TXMainExec.h"
#include "XLocale.h"
#include "XMessageSink.h"

namespace {
constexpr int kWidth = 69;
constexpr QChar kBlank = u'_';

// A part of the masked text as a number; -1 when it is not one.
int number(const QString& text, int from, int length) {
    const QString part = text.mid(from, length).trimmed();
    bool ok = !part.isEmpty();
    for (const QChar c : part) ok = ok && c.isDigit();
    return ok ? part.toInt() : -1;
}
}  // namespace

TXDateEdit::TXDateEdit(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("00/00/0000;") + kBlank);
    resize(kWidth, sizeHint().height());
    installEventFilter(this);
}

QString TXDateEdit::maskedText() const {
    QString text = displayText();
    text.replace(kBlank, QLatin1Char(' '));
    return text;
}

bool TXDateEdit::isBlank() const {
    return maskedText() == QLatin1String("  /  /    ");
}

QDate TXDateEdit::typedDate() const {
    const QString text = maskedText();
    const int day = number(text, 0, 2);
    const int month = number(text, 3, 2);
    const int year = number(text, 6, 4);
    if (day < 0 || month < 0) return QDate();
    return XLocale::settings().makeDate(year, month, day);
}

void TXDateEdit::setDate(const QDate& date) {
    setText(date.isValid() ? XLocale::settings().shortDate(date) : QString());
}

void TXDateEdit::focusInEvent(QFocusEvent* event) {
    // Filters installed later run first: taking the front place again keeps the check ahead
    // of the data entry's focus handling.
    installEventFilter(this);
    QLineEdit::focusInEvent(event);
}

bool TXDateEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != this || event->type() != QEvent::FocusOut) return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // switching windows or opening a menu is not leaving the field; a disabled edit cannot
    // take the focus back
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || !isEnabled())
        return false;
    return !checkOnExit();  // an impossible date: nobody else sees the edit lose the focus
}

bool TXDateEdit::checkOnExit() {
    if (isBlank()) return true;
    const QDate date = typedDate();
    if (!date.isValid()) {
        XMessageSink::error(QStringLiteral("Data inválida"));
        TXMainExec::instance().post(this, [this] { setFocus(); });
        return false;
    }
    const QString text = XLocale::settings().shortDate(date);
    if (text != displayText()) setText(text);
    return true;
}
