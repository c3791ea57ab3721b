/*
 * Fills a combo box from an SQL select run through a TXSQLSessionGUI, pairing each item with a
 * row's id and name in entries_, which is kept parallel to the combo's items. load sends the
 * select under requestId and sets requested_; the session's notifications then reach
 * sessionNotified, which fills the list when the result for that id arrives. In typing mode the
 * select is filtered by the typed text once the typing timer runs out, and the first match is
 * selected with the rest of its name highlighted. A sibling tool button to the right, or F9, opens
 * the frame named by the Call properties.
 */
#include "TXLookUpComboBox.h"

#include <algorithm>

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include "TFXFrame.h"
#include "TXSQL.h"
#include "TXSQLSessionGUI.h"
#include "XException.h"
#include "XMessageSink.h"

TXLookUpComboBox::TXLookUpComboBox(QWidget* parent) : QComboBox(parent) {
    setMaxVisibleItems(20);
    setInsertPolicy(QComboBox::NoInsert);
    typingTimer_.setSingleShot(true);
    typingTimer_.setInterval(kTypingDelayMs);
    // Single-shot and restarted on each qualifying key release, so the reload runs once,
    // kTypingDelayMs after the last key.
    connect(&typingTimer_, &QTimer::timeout, this, &TXLookUpComboBox::reload);
    // a pick by the user; selections made by program raise the notification themselves
    connect(this, &QComboBox::activated, this, [this] { change(); });
    placeCallButton();
}

TXLookUpComboBox::~TXLookUpComboBox() {
    if (session_) session_->removeNotify(this);
    // The button's parent is the combo's parent, not the combo, so it is deleted here; data() is
    // null if it is already gone.
    delete callButton_.data();
}

// --- Query and session

void TXLookUpComboBox::setSQL(const QStringList& lines) {
    sql_ = lines;
    reload();
}

void TXLookUpComboBox::setSQLSessionGUI(TXSQLSessionGUI* session) {
    if (session == session_) return;
    if (session_) session_->removeNotify(this);
    session_ = session;
    // A new session needs a new request, even if one went out through the old session.
    requested_ = false;
    if (!session_) return;
    session_->addNotify([this](TXSQLSession* s) { sessionNotified(s); }, this);
    // In typing mode the list is loaded by the typing timer, not at once.
    if (!typing_) load();
}

QString TXLookUpComboBox::requestId() const {
    return CallId.isEmpty() ? QStringLiteral("$lookupcombobox.") + objectName() : CallId;
}

void TXLookUpComboBox::load() {
    // requested_ stops a second select while one is out; reload clears it to force a new one.
    if (!session_ || !session_->isReady() || requested_) return;
    const QString id = requestId();
    try {
        TXSQL& sql = session_->currentSQL();
        sql.clear();
        sql.clearParams();
        sql.setSQL(sql_.join(QLatin1Char('\n')));
        // A prefix filter on the typed text, e.g. "ana" becomes the parameter "ana%".
        if (typing_) sql.setParamString(QStringLiteral("nome"), currentText() + QLatin1Char('%'));
        if (OnSaveParameters) OnSaveParameters(this, sql);
        // Any earlier result under the same id is freed before the select runs again.
        session_->freeSQL(id);
        session_->execSelect(id);
        requested_ = true;
    } catch (const XException& e) {
        // requested_ stays false, so a later ready notification can try again.
        XMessageSink::error(e.message());
    }
}

void TXLookUpComboBox::reload() {
    requested_ = false;
    load();
}

void TXLookUpComboBox::sessionNotified(TXSQLSession* session) {
    // Every combo on the session hears every notification; only the one whose id matches, ignoring
    // case, takes a select result or reports an error.
    const bool ours = session->statementId().compare(requestId(), Qt::CaseInsensitive) == 0;
    switch (session->state()) {
        case ssReady:
            if (!typing_) load();
            break;
        case ssSelectDone:
            if (!ours) break;
            // If requested_ is false here, load sends the select again instead of this result
            // being used.
            if (requested_)
                fill(session->findSQL(session->statementId()));
            else
                load();
            break;
        case ssSQLError:
            if (ours)
                XMessageSink::error(QStringLiteral("Erro no SQL em TXLookUpComboBox ") +
                                    objectName() + QStringLiteral("\r\n") + session->errorText());
            break;
        default:
            break;
    }
}

void TXLookUpComboBox::fill(TXSQL* sql) {
    const int start = selectionStart();
    QString typed;
    XVariant restoreId;
    // In typing mode the typed text is kept to match against; otherwise the current id is kept to
    // be selected again after the refill.
    if (typing_) {
        hidePopup();
        typed = currentText();
        restoreId = XVariant::fromInt(-1);
    } else {
        restoreId = selectedId();
    }
    clearEntries();
    // rows counts query rows only, not the null entry clearEntries may add.
    int rows = 0;
    if (sql) {
        for (sql->first(); !sql->isEOF(); sql->next(), ++rows) {
            const XVariant& name = sql->value(QStringLiteral("nome"));
            addEntry(sql->value(QStringLiteral("id")),
                     name.isNullOrEmpty() ? QString() : name.toString());
        }
    }
    if (OnSQLSelect) OnSQLSelect(this);
    // Outside typing mode the previous id is selected again; if it is no longer listed,
    // OnNameNeeded may name it, else nothing is selected.
    if (!typing_) return selectById(restoreId);

    const auto match = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) {
        return !e.id.isNullOrEmpty() && e.name.startsWith(typed, Qt::CaseInsensitive);
    });
    // The list drops down when several rows came back or the text holds a '%' of its own.
    if (rows > 1 || typed.contains(QLatin1Char('%'))) showPopup();
    if (match != entries_.end())
        selectById(match->id);
    else
        setEditText(typed);
    // Selects from the typed position to the end: e.g. typed "Jo" with the cursor at 2 and the
    // match "Joana" highlights "ana", so further typing goes over it.
    restoreText(QString(), start, true);
}

// --- Behaviour

void TXLookUpComboBox::setTyping(bool on) {
    if (on == typing_) return;
    typing_ = on;
    const int index = currentIndex();
    // setEditable can change the current item, so the index is saved and set again.
    setEditable(on);
    setCurrentIndex(index);
    if (!on) return;
    // Qt's own completer is dropped; completion comes from the filtered select in fill.
    setCompleter(nullptr);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { change(); });
}

void TXLookUpComboBox::setDropDownNull(bool on) {
    if (on == dropDownNull_) return;
    dropDownNull_ = on;
    const int index = currentIndex();
    if (on) {
        entries_.insert(entries_.begin(), {XVariant::null(), dropDownNullText_});
        insertItem(0, dropDownNullText_);
        // Items shift down by one, so the index follows: 2 becomes 3, and -1 becomes 0, selecting
        // the null entry.
        setCurrentIndex(index + 1);
    } else {
        entries_.erase(entries_.begin());
        removeItem(0);
        // Removing the null entry: 0 becomes -1, and any index above it moves up by one.
        setCurrentIndex(std::max(index - 1, -1));
    }
}

void TXLookUpComboBox::setDropDownNullText(const QString& text) {
    dropDownNullText_ = text.isEmpty() ? QStringLiteral(" ") : text;
    if (!dropDownNull_ || entries_.empty()) return;
    entries_.front().name = dropDownNullText_;
    setItemText(0, dropDownNullText_);
}

// --- Entries and selection

void TXLookUpComboBox::addEntry(const XVariant& id, const QString& name) {
    // Both lists are appended together so entry i stays item i.
    entries_.push_back({id, name});
    addItem(name);
}

void TXLookUpComboBox::clearEntries() {
    entries_.clear();
    clear();
    if (dropDownNull_) addEntry(XVariant::null(), dropDownNullText_);
}

int TXLookUpComboBox::indexOfId(const XVariant& id) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (!entries_[i].id.isNullOrEmpty() && entries_[i].id == id) return int(i);
    return -1;
}

XVariant TXLookUpComboBox::selectedId() const {
    const QString text = currentText();
    // The current item wins when its name is the edit text; otherwise, e.g. after typing, the
    // first entry with exactly that name, and null when none has it.
    if (currentIndex() >= 0 && size_t(currentIndex()) < entries_.size() &&
        entries_[size_t(currentIndex())].name == text)
        return entries_[size_t(currentIndex())].id;
    for (const TXLookUpComboBoxItem& e : entries_)
        if (e.name == text) return e.id;
    return XVariant::null();
}

void TXLookUpComboBox::selectById(const XVariant& id) {
    if (id.isNullOrEmpty()) {
        const QString text = currentText();
        const int start = selectionStart();
        // setCurrentIndex rewrites the edit text; the text and cursor taken above are put back so
        // the user's typing stays.
        setCurrentIndex(dropDownNull_ && !entries_.empty() ? 0 : -1);
        restoreText(text, start, false);
        if (OnIdSelected) OnIdSelected(this, XVariant::null(), QString());
    } else if (const int index = indexOfId(id); index >= 0) {
        setCurrentIndex(index);
        if (OnIdSelected) OnIdSelected(this, id, entries_[size_t(index)].name);
    } else {
        XVariant name = XVariant::null();
        // An id not in the list can be named by OnNameNeeded; it is then appended and selected,
        // else nothing is selected.
        if (OnNameNeeded) OnNameNeeded(this, id, name);
        if (OnSQLSelect) OnSQLSelect(this);
        if (!name.isNullOrEmpty()) {
            addEntry(id, name.toString());
            setCurrentIndex(count() - 1);
            if (OnIdSelected) OnIdSelected(this, id, name.toString());
        } else {
            setCurrentIndex(-1);
            if (OnIdSelected) OnIdSelected(this, XVariant::null(), QString());
        }
    }
    // Runs for every outcome, since a selection made by program gets no activated signal.
    change();
}

void TXLookUpComboBox::change() {
    emit changed();
    if (OnChange) OnChange(this);
}

int TXLookUpComboBox::selectionStart() const {
    // Without a line edit (not typing) the start is 0; without a selection it is the cursor
    // position.
    if (!lineEdit()) return 0;
    return lineEdit()->hasSelectedText() ? lineEdit()->selectionStart()
                                         : lineEdit()->cursorPosition();
}

void TXLookUpComboBox::restoreText(const QString& text, int start, bool selectToEnd) {
    QLineEdit* edit = lineEdit();
    if (!edit) return;
    if (!selectToEnd) edit->setText(text);
    const int length = int(edit->text().length());
    // start is clamped to the text: e.g. start 5 in a 3-character text puts the cursor at 3.
    const int from = std::min(start, length);
    if (selectToEnd)
        edit->setSelection(from, length - from);
    else
        edit->setCursorPosition(from);
}

// --- Calls and keys

void TXLookUpComboBox::setCallShowButton(bool on) {
    callShowButton_ = on;
    placeCallButton();
}

void TXLookUpComboBox::callFrame() {
    const QString error = TFXFrame::CallFromControl(this, CallClass, CallId, CallAutoInsert,
                                                    CallMultiSelect, CallResult);
    if (!error.isEmpty())
        XMessageSink::error(QStringLiteral("Erro no LookUpComboBox ") + objectName() +
                            QStringLiteral(" ao tentar chamar frame"));
}

void TXLookUpComboBox::placeCallButton() {
    QWidget* parent = parentWidget();
    if (!parent) return;
    if (!callButton_) {
        callButton_ = new QToolButton(parent);
        callButton_->setObjectName(QStringLiteral("CallButton"));
        callButton_->setText(QStringLiteral("..."));
        callButton_->setFocusPolicy(Qt::NoFocus);
        callButton_->hide();
        connect(callButton_, &QToolButton::clicked, this, &TXLookUpComboBox::callFrame);
    } else if (callButton_->parentWidget() != parent) {
        callButton_->setParent(parent);
    }
    const int side = height();
    // The button is a sibling in the parent, so it is placed by hand: 3 pixels right of the combo,
    // a square as tall as the combo.
    callButton_->setGeometry(x() + width() + 3, y(), side, side);
    // Enabled only while the combo can take the focus.
    callButton_->setEnabled(focusPolicy() != Qt::NoFocus);
    callButton_->setVisible(callShowButton_ && isVisible());
    // raise puts the button above the parent's other children so none covers it.
    if (callButton_->isVisible()) callButton_->raise();
}

bool TXLookUpComboBox::event(QEvent* event) {
    const bool handled = QComboBox::event(event);
    // The button lives in the parent, so it follows the combo to its new parent.
    if (event->type() == QEvent::ParentChange) placeCallButton();
    return handled;
}

void TXLookUpComboBox::focusInEvent(QFocusEvent* event) {
    // The text at focus-in is the baseline, so a key release that changes nothing starts no
    // reload.
    lastTypedText_ = currentText();
    QComboBox::focusInEvent(event);
}

void TXLookUpComboBox::keyPressEvent(QKeyEvent* event) {
    // F9 alone calls the frame; with Shift, Ctrl or Alt the key goes on to the combo box.
    if (event->key() == Qt::Key_F9 &&
        (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0) {
        event->accept();
        callFrame();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TXLookUpComboBox::keyReleaseEvent(QKeyEvent* event) {
    QComboBox::keyReleaseEvent(event);
    if (!typing_ || event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) return;
    const QString text = currentText();
    // Up and Down only move through the list; texts of two characters or less, or unchanged since
    // the last request, start no timer: e.g. "ab" does not, "abc" does.
    if (text.length() <= 2 || text == lastTypedText_) return;
    lastTypedText_ = text;
    typingTimer_.start();
}

void TXLookUpComboBox::moveEvent(QMoveEvent* event) {
    // Each move, resize, show or hide places the button again and shows or hides it with the
    // combo.
    QComboBox::moveEvent(event);
    placeCallButton();
}

void TXLookUpComboBox::resizeEvent(QResizeEvent* event) {
    QComboBox::resizeEvent(event);
    placeCallButton();
}

void TXLookUpComboBox::showEvent(QShowEvent* event) {
    QComboBox::showEvent(event);
    placeCallButton();
}

void TXLookUpComboBox::hideEvent(QHideEvent* event) {
    QComboBox::hideEvent(event);
    placeCallButton();
}
