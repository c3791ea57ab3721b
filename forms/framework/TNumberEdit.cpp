/*
 * Keeps a double value and a display format behind a line edit. setValue and setDisplayFormat
 * render value_ through the locale's formatFloat, while each user edit and each focus loss parse
 * the text back into value_ through readText. Printable keys pass through acceptsCharacter, which
 * builds the text the key would produce and checks it against entryRequired_ with withinType
 * before QLineEdit sees the key. Focus-in selects the whole text, so typing replaces the shown
 * number.
 */
#include "TNumberEdit.h"

#include <QApplication>
#include <QKeyEvent>

#include "XLocale.h"

namespace {
constexpr int kWidth = 121;
constexpr int kHeight = 21;

QChar decimalSeparator() {
    return XLocale::settings().decimalSeparator;
}

bool allDigits(const QString& text) {
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}
}  // namespace

TNumberEdit::TNumberEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    resize(kWidth, kHeight);
    // setEntryRequired also picks the display format and redisplays, so a new edit shows 0 in the
    // floating-point format.
    setEntryRequired(floatingpointvalue);
    // textEdited comes only from user edits and not from the setText in redisplay, so showing a
    // value neither re-parses it nor emits valueEdited.
    connect(this, &QLineEdit::textEdited, this, [this] {
        readText();
        emit valueEdited();
    });
}

void TNumberEdit::setEntryRequired(TNumberEditType type) {
    entryRequired_ = type;
    setDisplayFormat(type == floatingpointvalue ? QStringLiteral(",0.00;(,0.00)")
                                                : QStringLiteral("0;-0"));
}

void TNumberEdit::setDisplayFormat(const QString& format) {
    // The empty-text test forces a redisplay while the edit is still blank, even when the format
    // is unchanged.
    if (format == displayFormat_ && !text().isEmpty()) return;
    displayFormat_ = format;
    redisplay();
}

void TNumberEdit::setValue(double value) {
    // Same rule as setDisplayFormat: setting 0 on a blank edit still draws the formatted zero.
    if (value == value_ && !text().isEmpty()) return;
    value_ = value;
    redisplay();
}

void TNumberEdit::redisplay() {
    setText(XLocale::settings().formatFloat(displayFormat_, value_));
}

void TNumberEdit::readText() {
    const QString typed = text();
    // The sign may sit anywhere, so the parenthesised negative format reads back as negative:
    // "(12,50)" keeps "12,50", becomes "12.50", reads 12.5 and stores -12.5. Grouping marks are
    // dropped because they are neither digits nor the separator.
    const bool negative = typed.contains(QLatin1Char('-')) || typed.contains(QLatin1Char('('));
    QString kept;
    for (const QChar c : typed)
        if (c.isDigit() || c == decimalSeparator()) kept += c;
    if (kept.isEmpty()) {
        value_ = 0;
        return;
    }
    kept.replace(decimalSeparator(), QLatin1Char('.'));
    bool ok = false;
    const double read = kept.toDouble(&ok);
    // Pasted text is not key-checked and can hold two separators, such as "1,2,3" giving "1.2.3";
    // it fails here, beeps and keeps the old value.
    if (!ok) {
        QApplication::beep();
        return;
    }
    value_ = negative ? -read : read;
}

void TNumberEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    selectAll();
}

void TNumberEdit::focusOutEvent(QFocusEvent* event) {
    // Parsing before redisplaying normalises what was typed, so leaving the edit shows the value
    // again in DisplayFormat.
    readText();
    redisplay();
    QLineEdit::focusOutEvent(event);
}

void TNumberEdit::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    const bool shortcut =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Only a single printable character without Ctrl, Alt or Meta is checked, so paste shortcuts
    // and editing keys reach QLineEdit unfiltered.
    if (!shortcut && typed.size() == 1 && typed[0].isPrint() && !acceptsCharacter(typed[0])) {
        event->accept();  // dropped without a message
        return;
    }
    QLineEdit::keyPressEvent(event);
}

bool TNumberEdit::acceptsCharacter(QChar c) const {
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const bool minus = c == QLatin1Char('-');
    const bool separator = c == decimalSeparator();
    const bool allowed = digit || (minus && entryRequired_ != wordvalue) ||
                         (separator && entryRequired_ == floatingpointvalue);
    if (!allowed) return false;

    // the text the key would produce: the selection replaced, or the character inserted
    QString after = text();
    int at = cursorPosition();
    if (hasSelectedText()) {
        at = selectionStart();
        after.remove(at, selectedText().size());
    }
    after.insert(at, c);
    // "-" only at the start, with nothing in front of it; one decimal separator
    if (after.indexOf(QLatin1Char('-'), 1) >= 0) return false;
    if (after.count(decimalSeparator()) > 1) return false;
    return withinType(after);
}

bool TNumberEdit::withinType(const QString& text) const {
    // Floating-point entry has no range check; only the characters and the single separator above
    // limit it.
    if (entryRequired_ == floatingpointvalue) return true;
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QString digits = negative ? text.mid(1) : text;
    // A lone "-" is allowed only for integervalue. For longintvalue the empty digit string after
    // "-" makes the check below refuse it.
    if (entryRequired_ == integervalue && text == QLatin1String("-")) return true;
    if (digits.isEmpty() || !allDigits(digits)) return false;
    if (entryRequired_ == longintvalue) {
        // Equal-length digit strings compare like numbers, so only 10-digit texts need the string
        // test: "2147483648" is refused as positive and accepted after "-".
        if (digits.size() > 10) return false;
        const QLatin1String limit(negative ? "2147483648" : "2147483647");
        return digits.size() < 10 || digits <= limit;
    }
    bool ok = false;
    // toLongLong fails on digits too long for 64 bits, which refuses the key. For example, "40000"
    // is refused for integervalue and accepted for wordvalue.
    const qlonglong value = digits.toLongLong(&ok) * (negative ? -1 : 1);
    if (!ok) return false;
    if (entryRequired_ == integervalue) return value >= -32768 && value <= 32767;
    return value >= 0 && value <= 65535;  // wordvalue
}
