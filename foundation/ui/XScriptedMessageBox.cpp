/*
 * Implements the scripted box. Construction makes it XMessageBox::current() and keeps the box it
 * replaced; destruction puts that box back, so nested instances have to end in reverse order of
 * creation.
 */
#include "XScriptedMessageBox.h"

#include "XException.h"

XScriptedMessageBox::XScriptedMessageBox() : previous_(&XMessageBox::current()) {
    XMessageBox::setCurrent(this);
}

XScriptedMessageBox::~XScriptedMessageBox() {
    XMessageBox::setCurrent(previous_);
}

XMessageBox::Button XScriptedMessageBox::show(Kind kind, const QString& text, Buttons buttons,
                                              Button /*defaultButton*/) {
    Shown entry{kind, caption(kind), text, buttons, QMessageBox::NoButton};
    const int bits = int(buttons.toInt());
    // Exactly one bit set means a single button. Ok alone is answered Ok at once, while Yes|No has
    // two bits and takes the next queued answer, as does an empty set of buttons.
    if (bits != 0 && (bits & (bits - 1)) == 0) {  // a single button: nothing to ask
        entry.answer = Button(bits);
    } else if (answers_.empty()) {
        // The question is recorded before throwing, so texts() still lists a question that failed.
        shown_.append(entry);
        throw XException(QStringLiteral("No scripted answer for the question: ") + text);
    } else {
        entry.answer = answers_.front();
        answers_.pop_front();
        if (!buttons.testFlag(entry.answer)) {
            shown_.append(entry);
            throw XException(QStringLiteral("Scripted answer is not a button of: ") + text);
        }
    }
    shown_.append(entry);
    return entry.answer;
}

QStringList XScriptedMessageBox::texts(Kind kind) const {
    QStringList result;
    for (const Shown& entry : shown_)
        if (entry.kind == kind) result.append(entry.text);
    return result;
}

void XScriptedMessageBox::clear() {
    answers_.clear();
    shown_.clear();
}
