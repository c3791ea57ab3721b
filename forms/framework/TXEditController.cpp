/*
 * Implements the controller kinds behind TXEditController::create: each wraps one control kind and
 * maps its state to and from an XVariant, with null standing for an empty text, an unselected
 * combo or an unfilled date. create tests the control's class in a fixed order, hooks the signal
 * that marks a user change to onChange, and returns the matching controller, or NoTransfer when no
 * kind matches. Text edits are also kept to what Windows-1252 can store: line edits without their
 * own validator get one that refuses it, and plain text edits delete unstorable characters as they
 * arrive.
 */
#include "TXEditController.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextCursor>
#include <QValidator>

#include "Cp1252.h"
#include "TNumberEdit.h"
#include "TXDateEdit.h"

namespace {

// Records hold Windows-1252 text: an edit refuses what cannot be stored instead of failing
// when its text is read into the record.
class Cp1252Validator : public QValidator {
public:
    using QValidator::QValidator;
    // Only Acceptable or Invalid, never Intermediate: a keystroke that would add an unstorable
    // character is refused whole, and so is a paste that holds one.
    State validate(QString& input, int& /*pos*/) const override {
        return Cp1252::canEncode(input) ? Acceptable : Invalid;
    }
};

// A memo has no validator: it drops the characters Windows-1252 cannot hold as they come in.
void dropUnstorable(QPlainTextEdit* memo) {
    const QString text = memo->toPlainText();
    // The common case returns here before any editing, so the document is only touched when
    // something must go.
    if (Cp1252::canEncode(text)) return;
    // The removals below change the text again; blocking the memo's signals keeps them from
    // re-entering this function and from firing onChange once per removed character.
    const QSignalBlocker block(memo);
    QTextCursor cursor(memo->document());
    // Walks from the end so a removal does not shift the positions still to visit; e.g. with bad
    // characters at 1 and 3, position 3 goes first and 1 is still at 1.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (Cp1252::canEncode(QString(text[i]))) continue;
        cursor.setPosition(int(i));
        cursor.setPosition(int(i) + 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
}

// Null and empty both give an empty string without calling toString.
QString textOf(const XVariant& v) {
    return v.isNullOrEmpty() ? QString() : v.toString();
}

class LabelController : public TXEditController {
public:
    explicit LabelController(QLabel* l) : TXEditController(l), label_(l) {}
    void clear() override { label_->clear(); }
    // An empty caption reads back as null, the same value that clears it in write.
    XVariant read() const override {
        return label_->text().isEmpty() ? XVariant::null() : XVariant::fromString(label_->text());
    }
    void write(const XVariant& v) override { label_->setText(textOf(v)); }

private:
    QLabel* label_;
};

class SpinController : public TXEditController {
public:
    explicit SpinController(QSpinBox* s) : TXEditController(s), spin_(s) {}
    void clear() override { spin_->setValue(0); }
    // Never null: a spin box has no empty state, so a null written earlier reads back as 0.
    XVariant read() const override { return XVariant::fromInt(spin_->value()); }
    void write(const XVariant& v) override { spin_->setValue(v.isNullOrEmpty() ? 0 : v.toInt()); }

private:
    QSpinBox* spin_;
};

class NumberController : public TXEditController {
public:
    explicit NumberController(QDoubleSpinBox* s) : TXEditController(s), spin_(s) {}
    void clear() override { spin_->setValue(0); }
    XVariant read() const override { return XVariant::fromDouble(spin_->value()); }
    void write(const XVariant& v) override {
        spin_->setValue(v.isNullOrEmpty() ? 0 : v.toDouble());
    }

private:
    QDoubleSpinBox* spin_;
};

class EditController : public TXEditController {
public:
    explicit EditController(QLineEdit* e) : TXEditController(e), edit_(e) {}
    void clear() override { edit_->clear(); }
    XVariant read() const override {
        return edit_->text().isEmpty() ? XVariant::null() : XVariant::fromString(edit_->text());
    }
    void write(const XVariant& v) override {
        // setText moves the cursor to the end; the old position is put back only while the user is
        // in the edit, so a write during typing does not throw the cursor to the end.
        const int cursor = edit_->cursorPosition();
        edit_->setText(textOf(v));
        if (edit_->hasFocus()) edit_->setCursorPosition(cursor);
    }

private:
    QLineEdit* edit_;
};

// A number edit: its Value; null shows 0.
class NumEditController : public TXEditController {
public:
    explicit NumEditController(TNumberEdit* e) : TXEditController(e), edit_(e) {}
    void clear() override { edit_->setValue(0); }
    // Like the spin boxes, never null: a cleared edit reads back as 0.
    XVariant read() const override { return XVariant::fromDouble(edit_->Value()); }
    void write(const XVariant& v) override {
        edit_->setValue(v.isNullOrEmpty() ? 0 : v.toDouble());
    }

private:
    TNumberEdit* edit_;
};

// A date edit: null until the mask is filled with a possible date.
class DateEditController : public TXEditController {
public:
    explicit DateEditController(TXDateEdit* e) : TXEditController(e), edit_(e) {}
    void clear() override { edit_->clear(); }
    XVariant read() const override {
        const QDate date = edit_->typedDate();
        // A blank left anywhere in the mask or an impossible date gives null, so a half-typed date
        // never reaches the record.
        if (edit_->maskedText().contains(QLatin1Char(' ')) || !date.isValid())
            return XVariant::null();
        // Stored as the count of days from the base date in the code; e.g. the day after it gives
        // 1.
        return XVariant::fromDate(QDate(1899, 12, 30).daysTo(date));
    }
    void write(const XVariant& v) override {
        // Null clears the mask instead of passing an invalid date on to setDate.
        if (v.isNullOrEmpty()) return clear();
        // selectionStart is -1 when nothing is selected; the selection, or else the cursor, is
        // saved because setDate replaces the whole text.
        const int start = edit_->selectionStart();
        const int length = edit_->selectionLength();
        const int cursor = edit_->cursorPosition();
        edit_->setDate(v.toDateTime().date());
        if (start >= 0)
            edit_->setSelection(start, length);
        else
            edit_->setCursorPosition(cursor);
    }

private:
    TXDateEdit* edit_;
};

class MemoController : public TXEditController {
public:
    explicit MemoController(QPlainTextEdit* m) : TXEditController(m), memo_(m) {}
    void clear() override { memo_->clear(); }
    XVariant read() const override {
        const QString text = memo_->toPlainText();
        return text.isEmpty() ? XVariant::null() : XVariant::fromString(text);
    }
    void write(const XVariant& v) override { memo_->setPlainText(textOf(v)); }

private:
    QPlainTextEdit* memo_;
};

class ComboController : public TXEditController {
public:
    explicit ComboController(QComboBox* c) : TXEditController(c), combo_(c) {}
    // Index -1 is no selection, which read turns back into null; the value stored is the item
    // index itself, not any data of the item.
    void clear() override { combo_->setCurrentIndex(-1); }
    XVariant read() const override {
        return combo_->currentIndex() < 0 ? XVariant::null()
                                          : XVariant::fromInt(combo_->currentIndex());
    }
    void write(const XVariant& v) override {
        combo_->setCurrentIndex(v.isNullOrEmpty() ? -1 : v.toInt());
    }

private:
    QComboBox* combo_;
};

class TriStateController : public TXEditController {
public:
    explicit TriStateController(QCheckBox* c) : TXEditController(c), box_(c) {}
    void clear() override { box_->setCheckState(Qt::Unchecked); }
    XVariant read() const override {
        // Qt's check states are 0, 1 and 2 (unchecked, partial, checked), so the state indexes
        // this table directly and is stored as that digit.
        static const char kState[] = {'0', '1', '2'};
        return XVariant::fromString(QString(QLatin1Char(kState[box_->checkState()])));
    }
    void write(const XVariant& v) override {
        const QString text = textOf(v);
        if (text.isEmpty()) return clear();
        // Only the first character counts: '1' is partial, '2' checked, anything else unchecked,
        // including a non-digit whose digitValue is -1.
        const int state = text.at(0).digitValue();
        box_->setCheckState(state == 1   ? Qt::PartiallyChecked
                            : state == 2 ? Qt::Checked
                                         : Qt::Unchecked);
    }

private:
    QCheckBox* box_;
};

class CheckController : public TXEditController {
public:
    explicit CheckController(QCheckBox* c) : TXEditController(c), box_(c) {}
    void clear() override { box_->setChecked(false); }
    XVariant read() const override { return XVariant::fromBool(box_->isChecked()); }
    // Null and empty write as unchecked; read always gives a bool, never null.
    void write(const XVariant& v) override { box_->setChecked(!v.isNullOrEmpty() && v.toBool()); }

private:
    QCheckBox* box_;
};

// A group box of radio buttons: the index of the checked button.
class RadioGroupController : public TXEditController {
public:
    explicit RadioGroupController(QGroupBox* g) : TXEditController(g), group_(g) {}
    // Writing null unchecks every button, since -1 matches no index.
    void clear() override { write(XVariant::null()); }
    XVariant read() const override {
        // The buttons come in findChildren's order, the same list write walks, so an index read
        // back writes to the same button.
        const auto buttons = group_->findChildren<QRadioButton*>();
        for (int i = 0; i < buttons.size(); ++i)
            if (buttons[i]->isChecked()) return XVariant::fromInt(i);
        // No checked button gives -1, not null.
        return XVariant::fromInt(-1);
    }
    void write(const XVariant& v) override {
        const int index = v.isNullOrEmpty() ? -1 : v.toInt();
        const auto buttons = group_->findChildren<QRadioButton*>();
        for (int i = 0; i < buttons.size(); ++i) {
            // Qt ignores setChecked(false) on the checked button of an auto-exclusive set;
            // exclusivity is turned off around each change so write can uncheck them all (index
            // -1), then turned on again.
            buttons[i]->setAutoExclusive(false);
            buttons[i]->setChecked(i == index);
            buttons[i]->setAutoExclusive(true);
        }
    }

private:
    QGroupBox* group_;
};

// Keeps the base's do-nothing clear and write and its null read, for controls of no known kind;
// create hooks no signal for it.
class NoTransfer : public TXEditController {
public:
    explicit NoTransfer(QWidget* w) : TXEditController(w) {}
};

}  // namespace

void TXEditController::focus() {
    // control_ is a QPointer, null once the widget is destroyed; a disabled or hidden widget is
    // left alone.
    if (control_ && control_->isEnabled() && control_->isVisible()) control_->setFocus();
}

std::unique_ptr<TXEditController> TXEditController::create(QWidget* control,
                                                           std::function<void()> onChange) {
    // control is the connection's context object, so the connection goes when the control does;
    // onChange is copied into each connection and may be empty.
    const auto hook = [&](auto* sender, auto signal) {
        QObject::connect(sender, signal, control, [onChange] {
            if (onChange) onChange();
        });
    };
    // A label is display-only and gets no change hook.
    if (auto* l = qobject_cast<QLabel*>(control)) return std::make_unique<LabelController>(l);
    if (auto* s = qobject_cast<QSpinBox*>(control)) {
        hook(s, &QSpinBox::valueChanged);
        return std::make_unique<SpinController>(s);
    }
    if (auto* s = qobject_cast<QDoubleSpinBox*>(control)) {
        hook(s, &QDoubleSpinBox::valueChanged);
        return std::make_unique<NumberController>(s);
    }
    // TXDateEdit is a QLineEdit too, so it must be tested before the QLineEdit branch, or it would
    // get the text controller and the Windows-1252 validator.
    if (auto* d = qobject_cast<TXDateEdit*>(control)) {
        hook(d, &TXDateEdit::textEdited);
        return std::make_unique<DateEditController>(d);
    }
    if (auto* n = qobject_cast<TNumberEdit*>(control)) {
        hook(n, &TNumberEdit::valueEdited);
        return std::make_unique<NumEditController>(n);
    }
    if (auto* e = qobject_cast<QLineEdit*>(control)) {
        // An edit that already has a validator keeps it, and its text is then not limited to
        // Windows-1252 here.
        if (!e->validator()) e->setValidator(new Cp1252Validator(e));
        hook(e, &QLineEdit::textEdited);
        return std::make_unique<EditController>(e);
    }
    if (auto* m = qobject_cast<QPlainTextEdit*>(control)) {
        // Connected before the change hook, and Qt calls slots in connection order, so unstorable
        // characters are gone before onChange runs.
        QObject::connect(m, &QPlainTextEdit::textChanged, control, [m] { dropUnstorable(m); });
        hook(m, &QPlainTextEdit::textChanged);
        return std::make_unique<MemoController>(m);
    }
    if (auto* c = qobject_cast<QComboBox*>(control)) {
        // activated fires on user picks only, so a write that sets the index does not call
        // onChange.
        hook(c, &QComboBox::activated);
        return std::make_unique<ComboController>(c);
    }
    if (auto* c = qobject_cast<QCheckBox*>(control)) {
        // clicked, unlike stateChanged, is not emitted by setChecked or setCheckState, so writes
        // do not call onChange.
        hook(c, &QCheckBox::clicked);
        // The tristate flag is read once here; changing it later does not change the controller.
        if (c->isTristate()) return std::make_unique<TriStateController>(c);
        return std::make_unique<CheckController>(c);
    }
    if (auto* g = qobject_cast<QGroupBox*>(control)) {
        // Only the radio buttons inside the group box at this moment are hooked; read and write
        // look the buttons up again on each call.
        for (QRadioButton* b : g->findChildren<QRadioButton*>()) hook(b, &QRadioButton::clicked);
        return std::make_unique<RadioGroupController>(g);
    }
    return std::make_unique<NoTransfer>(control);
}
