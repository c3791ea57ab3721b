#pragma once
// Message boxes behind one interface. The program shows them through a QMessageBox
// (XQtMessageBox); tests install a scripted implementation (XScriptedMessageBox) that records
// every text and answers questions from a queue. One implementation is current per process,
// and the widget-free XMessageSink of the foundation library routes to it.

#include <QMessageBox>
#include <QString>

#include "XMessageSink.h"

class XMessageBox {
public:
    using Kind = XMessageSink::Kind;
    using Button = QMessageBox::StandardButton;
    using Buttons = QMessageBox::StandardButtons;

    virtual ~XMessageBox() = default;

    // The general box: the window caption by kind, the given buttons with their Portuguese
    // captions and, when not NoButton, the default button. Answers the button pressed.
    virtual Button show(Kind kind, const QString& text, Buttons buttons,
                        Button defaultButton = QMessageBox::NoButton) = 0;

    void error(const QString& text) { show(Kind::Error, text, QMessageBox::Ok); }
    void information(const QString& text) { show(Kind::Information, text, QMessageBox::Ok); }
    void warning(const QString& text) { show(Kind::Warning, text, QMessageBox::Ok); }
    // "&Sim" / "&Não"; true for yes.
    bool confirm(const QString& text) {
        return show(Kind::Confirmation, text, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    }

    // "Confirmação", "Aviso", "Erro", "Informação".
    static QString caption(Kind kind);
    // "&Sim", "&Não", "&Cancelar", "&Abortar", "&Repetir", "&Ignorar", "&Todos" (YesToAll),
    // "A&juda"; "OK" keeps its caption.
    static QString buttonCaption(Button button);

    // The process-wide implementation: the QMessageBox one until another is set.
    static XMessageBox& current();
    // Makes box current (not owned; nullptr restores the QMessageBox one) and routes
    // XMessageSink to the current implementation. Programs call setCurrent(nullptr) once at
    // start-up so that library messages show as message boxes.
    static void setCurrent(XMessageBox* box);
};
