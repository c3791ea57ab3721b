/*
 * Shows each request as a modal QMessageBox parented to the active window. The icon follows the
 * kind, the caption and button texts are the Portuguese ones from XMessageBox, and the standard
 * button clicked is returned.
 */
#include "XQtMessageBox.h"

#include <QAbstractButton>
#include <QApplication>

namespace {

QMessageBox::Icon iconOf(XMessageBox::Kind kind) {
    switch (kind) {
        case XMessageBox::Kind::Confirmation:
            return QMessageBox::Question;
        case XMessageBox::Kind::Warning:
            return QMessageBox::Warning;
        case XMessageBox::Kind::Error:
            return QMessageBox::Critical;
        case XMessageBox::Kind::Information:
            return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

XMessageBox::Button XQtMessageBox::show(Kind kind, const QString& text, Buttons buttons,
                                        Button defaultButton) {
    QMessageBox box(iconOf(kind), caption(kind), text, buttons, QApplication::activeWindow());
    // Only buttons with a nonempty caption from buttonCaption are renamed. Others, Ok included,
    // keep Qt's text because "OK" is returned unchanged.
    for (QAbstractButton* button : box.buttons()) {
        const QString renamed = buttonCaption(box.standardButton(button));
        if (!renamed.isEmpty()) button->setText(renamed);
    }
    if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
    box.exec();
    // When no clicked button is reported, standardButton(nullptr) gives NoButton.
    return box.standardButton(box.clickedButton());
}
