/*
 * Holds the process-wide message box: the installed pointer when set, otherwise a
 * QMessageBox-based box created on first use. setCurrent also hands XMessageSink the
 * showThroughCurrent handler. That handler calls current() on every message, so a later setCurrent
 * takes effect at once. Also maps message kinds and standard buttons to Portuguese captions.
 */
#include "XMessageBox.h"

#include "XQtMessageBox.h"

namespace {

// Not owned: the caller keeps the box alive while it is installed, or restores the default with
// nullptr.
XMessageBox* installed = nullptr;

XMessageBox& qtBox() {
    // A function-local static, so no box object exists until current() first needs it.
    static XQtMessageBox box;
    return box;
}

bool showThroughCurrent(XMessageSink::Kind kind, const QString& text) {
    XMessageBox& box = XMessageBox::current();
    // Only confirmations carry an answer; every other kind answers false to the sink.
    if (kind == XMessageSink::Kind::Confirmation) return box.confirm(text);
    box.show(kind, text, QMessageBox::Ok);
    return false;
}

}  // namespace

QString XMessageBox::caption(Kind kind) {
    switch (kind) {
        case Kind::Confirmation:
            return QStringLiteral("Confirmação");
        case Kind::Warning:
            return QStringLiteral("Aviso");
        case Kind::Error:
            return QStringLiteral("Erro");
        case Kind::Information:
            return QStringLiteral("Informação");
    }
    // Reached only for a value outside the four enumerators.
    return {};
}

QString XMessageBox::buttonCaption(Button button) {
    switch (button) {
        case QMessageBox::Yes:
            return QStringLiteral("&Sim");
        case QMessageBox::No:
            return QStringLiteral("&Não");
        case QMessageBox::Cancel:
            return QStringLiteral("&Cancelar");
        case QMessageBox::Abort:
            return QStringLiteral("&Abortar");
        case QMessageBox::Retry:
            return QStringLiteral("&Repetir");
        case QMessageBox::Ignore:
            return QStringLiteral("&Ignorar");
        case QMessageBox::YesToAll:
            return QStringLiteral("&Todos");
        case QMessageBox::Help:
            return QStringLiteral("A&juda");
        case QMessageBox::Ok:
            return QStringLiteral("OK");
        // An empty caption tells XQtMessageBox to keep Qt's own button text.
        default:
            return {};
    }
}

XMessageBox& XMessageBox::current() {
    return installed ? *installed : qtBox();
}

void XMessageBox::setCurrent(XMessageBox* box) {
    installed = box;
    XMessageSink::setHandler(showThroughCurrent);
}
