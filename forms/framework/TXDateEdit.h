#pragma once
// A date edit with the fixed mask "dd/mm/yyyy". Leaving it checks the date: an empty mask is
// fine, an impossible date shows "Data inválida" and takes the focus back, a good one is
// rewritten as "dd/mm/yyyy" (a two-digit year is placed within the 50-year window).
//
// The check runs before anything else sees the edit lose the focus (the data entry bound to
// it then reads the rewritten date, and never sees an impossible one leave the field).
#include <QDate>
#include <QLineEdit>

class TXDateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TXDateEdit(QWidget* parent = nullptr);

    // The text with every position not typed as a blank: "  /  /    " when nothing is typed.
    QString maskedText() const;
    bool isBlank() const;
    // Day, month and year as typed (each part trimmed; two-digit years within the window);
    // invalid when a part is missing or the date is impossible.
    QDate typedDate() const;
    // Shows date as "dd/mm/yyyy"; an invalid date clears the edit.
    void setDate(const QDate& date);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // The check on leaving; false when the date is impossible.
    bool checkOnExit();
};
