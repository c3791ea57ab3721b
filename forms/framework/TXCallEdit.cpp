/*
 * Builds the "..." tool button as a child of the edit and places it in the right margin at
 * construction, on every resize and on each show-button change. A bare F9 and the button both go
 * to call, which asks TFXFrame::CallFromControl to open the configured frame and shows any error
 * text it returns.
 */
#include "TXCallEdit.h"

#include <QKeyEvent>
#include <QToolButton>

#include "TFXFrame.h"
#include "XMessageSink.h"

namespace {
constexpr int kButtonGap = 3;
}

TXCallEdit::TXCallEdit(QWidget* parent) : QLineEdit(parent) {
    button_ = new QToolButton(this);
    button_->setObjectName(QStringLiteral("CallButton"));
    button_->setText(QStringLiteral("..."));
    button_->setFocusPolicy(Qt::NoFocus);  // a speed button never takes the focus
    connect(button_, &QToolButton::clicked, this, &TXCallEdit::call);
    placeButton();
}

void TXCallEdit::setCallShowButton(bool on) {
    if (on == callShowButton_) return;
    callShowButton_ = on;
    placeButton();
}

void TXCallEdit::placeButton() {
    // A hidden button gets side 0 and no margin, so the text keeps the whole width. A
    // 21-pixel-high edit gets a 21x21 button and a right margin of 24.
    const int side = callShowButton_ ? height() : 0;
    setContentsMargins(0, 0, callShowButton_ ? side + kButtonGap : 0, 0);
    button_->setGeometry(width() - side, 0, side, side);
    button_->setVisible(callShowButton_);
}

void TXCallEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    placeButton();
}

bool TXCallEdit::event(QEvent* event) {
    // This runs on every event the edit receives, which is how the button catches up with tab-stop
    // changes.
    if (button_) button_->setEnabled(focusPolicy() & Qt::TabFocus);  // null while it is created
    return QLineEdit::event(event);
}

void TXCallEdit::keyPressEvent(QKeyEvent* event) {
    const auto modifiers = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                 Qt::AltModifier | Qt::MetaModifier);
    // Only F9 with no modifier calls; Shift+F9 and the like go to QLineEdit.
    if (event->key() == Qt::Key_F9 && modifiers == Qt::NoModifier) {
        call();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TXCallEdit::call() {
    const QString error = TFXFrame::CallFromControl(this, callClass_, callId_, callAutoInsert_,
                                                    callMultiSelect_, callResult_);
    // An empty string means the call was made.
    if (!error.isEmpty())
        XMessageSink::error(QStringLiteral("Erro no CallEdit ") + objectName() +
                            QStringLiteral(" ao tentar chamar frame: ") + error);
}
