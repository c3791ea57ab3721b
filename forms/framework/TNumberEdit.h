#pragma once
// A right-aligned one-line number edit with typed entry. Out of the focus it shows Value in
// DisplayFormat (the library's number patterns and Brazilian separators); entering selects the
// text. Each change and leaving read the text back into Value: "-" or "(" anywhere makes it
// negative, only digits and the decimal separator count, nothing typed is 0, and a text that
// is no number beeps and leaves Value as it was.
//
// Keys are checked against EntryRequired before they reach the text: only digits, "-" (not
// for wordvalue) and the decimal separator (floatingpointvalue only); "-" only at the start;
// one decimal separator; and the resulting text must stay within the type (integervalue
// -32768..32767 or a lone "-", longintvalue a 32-bit integer of at most 10 digits, wordvalue
// 0..65535). A refused key is dropped without a message. Editing keys (Backspace, Delete,
// arrows, shortcuts) are not checked.
#include <QLineEdit>

enum TNumberEditType { integervalue = 0, longintvalue = 1, floatingpointvalue = 2, wordvalue = 3 };

class TNumberEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumberEdit(QWidget* parent = nullptr);

    TNumberEditType EntryRequired() const { return entryRequired_; }
    // Also sets DisplayFormat: ",0.00;(,0.00)" for floatingpointvalue, "0;-0" otherwise.
    void setEntryRequired(TNumberEditType type);
    const QString& DisplayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString& format);
    double Value() const { return value_; }
    void setValue(double value);

signals:
    // The user changed the text; Value follows it.
    void valueEdited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool acceptsCharacter(QChar c) const;
    bool withinType(const QString& text) const;
    void readText();
    void redisplay();

    TNumberEditType entryRequired_ = floatingpointvalue;
    QString displayFormat_;
    double value_ = 0;
};
