#pragma once
// Message boxes for tests: records every box shown (kind, caption, text) and answers the
// questions from a queue of buttons. A box with a single button is answered with it
// without touching the queue; a question with an empty queue, or whose queued answer is
// not one of its buttons, raises an XException naming the question, so that a test never
// passes on an answer it did not script.
//
// While it lives it is the current implementation (and the one XMessageSink uses); the
// one current before it is restored when it is destroyed.

#include <QList>
#include <deque>

#include "XMessageBox.h"

class XScriptedMessageBox : public XMessageBox {
public:
    struct Shown {
        Kind kind;
        QString caption;
        QString text;
        Buttons buttons;
        Button answer;
    };

    XScriptedMessageBox();
    ~XScriptedMessageBox() override;
    XScriptedMessageBox(const XScriptedMessageBox&) = delete;
    XScriptedMessageBox& operator=(const XScriptedMessageBox&) = delete;

    Button show(Kind kind, const QString& text, Buttons buttons,
                Button defaultButton = QMessageBox::NoButton) override;

    // Queues the answer to the next question.
    void answer(Button button) { answers_.push_back(button); }
    void answerYes() { answer(QMessageBox::Yes); }
    void answerNo() { answer(QMessageBox::No); }
    int pendingAnswers() const { return int(answers_.size()); }

    const QList<Shown>& shown() const { return shown_; }
    // The texts of the boxes of one kind, in order.
    QStringList texts(Kind kind) const;
    void clear();

private:
    XMessageBox* previous_;
    std::deque<Button> answers_;
    QList<Shown> shown_;
};
