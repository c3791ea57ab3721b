/*
 * Implements the entry. Each binding pairs a field of the data source's current record, keyed by
 * the entry's id, with an edit controller. LoadRecord moves values from the record into the
 * controls. Values come back through the controllers' change callbacks, the focus-out branch of
 * the event filter, or WriteCurrent. Activation, editing, deletion and validation cascade down
 * details_, and each detail filters its records by its master's current values. Every write goes
 * through store, which pushes a changed linked value into the details and notifies the registered
 * grids.
 */
#include "TXDataEntry.h"

#include <QEvent>
#include <QLabel>

#include "TFXFrame.h"
#include "TXDataSource.h"
#include "TXGridDE.h"
#include "TXSQL.h"
#include "XException.h"
#include "XMessageSink.h"

TXDataEntry::TXDataEntry(TFXFrame* frame, const QString& name) : QObject(frame), frame_(frame) {
    setObjectName(name);
    // The frame is also the QObject parent, and registration lets the frame call frameGone before
    // it is destroyed.
    if (frame) frame->registerDataEntry(this);
}

TXDataEntry::~TXDataEntry() {
    if (frame_) frame_->unregisterDataEntry(this);
    // Keeps the master's details_ and each detail's master_ pointing only at live entries.
    if (master_) std::erase(master_->details_, this);
    for (TXDataEntry* d : details_) d->master_ = nullptr;
    // The member is emptied before the grids are detached, so any removeGrid reached from
    // setDataEntry works on the empty member rather than the vector being walked.
    const std::vector<QPointer<TXGridDE>> grids = std::move(grids_);
    grids_.clear();
    for (const QPointer<TXGridDE>& g : grids)
        if (g) g->setDataEntry(nullptr);
}

void TXDataEntry::setDataEntry(TXDataEntry* master) {
    // Walks up from the proposed master. For example, if A is B's master, B.setDataEntry(A) is
    // accepted, but A.setDataEntry(B) meets A on the way and throws.
    for (const TXDataEntry* m = master; m; m = m->master_)
        if (m == this)
            throw XException(QStringLiteral("Circular DataEntry reference in ") + objectName());
    // Leaves the old master's details before joining the new one; a null master only detaches.
    if (master_) std::erase(master_->details_, this);
    master_ = master;
    if (master_) master_->details_.push_back(this);
}

void TXDataEntry::addGrid(TXGridDE* grid) {
    grids_.emplace_back(grid);
}

void TXDataEntry::removeGrid(TXGridDE* grid) {
    // Also drops grids that have already been destroyed.
    std::erase_if(grids_, [grid](const QPointer<TXGridDE>& g) { return !g || g == grid; });
}

TXDataSource& TXDataEntry::source() const {
    if (!dataSource_)
        throw XException(QStringLiteral("DataSource not defined in DataEntry ") + objectName());
    return *dataSource_;
}

void TXDataEntry::setEditList(const QString& list) {
    editList_ = list;
    // Bindings and current_ are rebuilt from scratch, so old controls must stop reporting focus to
    // this entry first; current_ would otherwise point into the cleared vector.
    for (Binding& b : bindings_)
        if (b.controller && b.controller->control())
            b.controller->control()->removeEventFilter(this);
    bindings_.clear();
    current_ = nullptr;
    QStringList errors;
    for (QString line : list.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // All spaces are removed, so "edName = NAME" yields control "edName" and field "NAME", and
        // a line "CODE" binds control CODE to field CODE.
        line.remove(QLatin1Char(' '));
        line = line.trimmed();
        if (line.isEmpty()) continue;
        const int eq = line.indexOf(QLatin1Char('='));
        const QString controlName = eq < 0 ? line : line.left(eq);
        const QString field = eq < 0 ? line : line.mid(eq + 1);
        if (controlName == QLatin1String("/")) {
            // A "/" binding has no controller, so control operations skip it, but FieldValue and
            // SetFieldValue still accept its field.
            bindings_.push_back({field, nullptr});
            continue;
        }
        // Without a frame every named line ends up in the error list.
        QWidget* control = frame_ ? frame_->findChild<QWidget*>(controlName) : nullptr;
        if (!control) {
            errors << line;
            continue;
        }
        control->installEventFilter(this);
        bindings_.push_back({field, TXEditController::create(control, [this, control] {
                                 // a change is written into the record at once
                                 Binding* b = bindingOf(control);
                                 if (!b || !editing_ || RecordCount() == 0) return;
                                 store(b->field, readControl(*b));
                             })});
    }
    editListErrors_ = errors.join(QLatin1Char(';'));
}

TXDataEntry::Binding* TXDataEntry::bindingOf(QWidget* control) {
    for (Binding& b : bindings_)
        if (b.controller && b.controller->control() == control) return &b;
    return nullptr;
}

const TXDataEntry::Binding* TXDataEntry::bindingOfField(const QString& field) const {
    for (const Binding& b : bindings_)
        if (b.field.compare(field, Qt::CaseInsensitive) == 0) return &b;
    return nullptr;
}

bool TXDataEntry::hasControl(QWidget* control) const {
    // bindingOf only searches, so dropping const here changes nothing.
    return const_cast<TXDataEntry*>(this)->bindingOf(control) != nullptr;
}

QWidget* TXDataEntry::controlOf(const QString& field) const {
    const Binding* b = bindingOfField(field);
    return b && b->controller ? b->controller->control() : nullptr;
}

void TXDataEntry::changed() {
    for (const QPointer<TXGridDE>& g : grids_)
        if (g) g->entryChanged();
}

void TXDataEntry::store(const QString& field, const XVariant& value) {
    // The old value is read first so linked details can find the records that still carry it.
    const XVariant old = source().value(id_, field);
    source().setValue(id_, field, value);
    if (!(old == value))
        for (TXDataEntry* d : details_) d->cascadeLink(field, old, value);
    changed();
}

// --- Master and detail

bool TXDataEntry::loading() const {
    const TXSQL* s = dataSource_ ? dataSource_->sql(id_) : nullptr;
    // An entry without a data source or a statement never counts as loading.
    return s && !s->isComplete();
}

TXSQLStructDataType TXDataEntry::fieldType(const QString& field) const {
    // A declared type wins unless it is sftUnknown; then the statement's own structure decides,
    // and sftUnknown results when neither knows the field.
    if (source().hasStructure(id_)) {
        const TXSQLStruct& declared = source().declaredStructure(id_);
        const int f = declared.findField(field);
        if (f >= 0 && declared.field(f).type() != sftUnknown) return declared.field(f).type();
    }
    const TXSQL* s = source().sql(id_);
    const int f = s ? s->structure().findField(field) : -1;
    return f >= 0 ? s->structure().field(f).type() : sftUnknown;
}

std::vector<std::pair<QString, QString>> TXDataEntry::links() const {
    std::vector<std::pair<QString, QString>> out;
    // Without a master there are no links, which callers rely on before dereferencing master_.
    if (!master_ || !source().hasStructure(id_)) return out;
    const TXSQLStruct& declared = source().declaredStructure(id_);
    for (int f = 0; f < declared.fieldCount(); ++f)
        if (!declared.field(f).fatherLink().isEmpty())
            out.emplace_back(declared.field(f).name(), declared.field(f).fatherLink());
    return out;
}

void TXDataEntry::applyMasterFilter() {
    // Filtering while rows arrive is skipped; ReloadRecords applies it once the records are there.
    if (!master_ || loading()) return;
    TXSQL* own = source().sql(id_);
    if (!own) return;
    const bool masterOnRecord =
        master_->RecordIndex() >= 0 && master_->RecordIndex() < master_->RecordCount();
    TXDataList& filter = own->filterValues();
    // Cleared first so a link no longer declared leaves no stale value behind.
    filter.clear();
    for (const auto& [field, masterField] : links()) {
        const TXSQLStructDataType type = master_->fieldType(masterField);
        if (type != sftString && type != sftInteger)
            throw XException(QStringLiteral("Invalid field type for filtering in DE ") +
                             objectName());
        // With the master off any record (empty, or index -1), every link is filtered by a null
        // value.
        filter.set(field, masterOnRecord ? master_->source().value(master_->id_, masterField)
                                         : XVariant::null());
    }
    own->setFiltered(true);
}

void TXDataEntry::followMaster() {
    const bool was = editing_;
    applyMasterFilter();
    // SetEditing reloads only when the state flips, so the explicit LoadRecord covers the
    // unchanged case and the record is shown exactly once.
    SetEditing(master_->editing_);
    if (was == editing_) LoadRecord();
}

void TXDataEntry::ReloadRecords() {
    if (!active_) return;
    applyMasterFilter();
    if (RecordCount() > 0 && RecordIndex() < 0) source().setCursor(id_, 0);
    const bool was = editing_;
    // An entry without a master asks to edit; SetEditing still refuses without records.
    SetEditing(master_ ? master_->editing_ : true);
    if (was == editing_) LoadRecord();
    RefreshTabStops();
}

void TXDataEntry::cascadeLink(const QString& masterField, const XVariant& old,
                              const XVariant& now) {
    TXSQL* own = dataSource_ ? dataSource_->sql(id_) : nullptr;
    if (!own || loading()) return;
    const int current = RecordIndex();
    bool touched = false;
    for (const auto& [field, link] : links()) {
        // Link fields are matched case-insensitively.
        if (link.compare(masterField, Qt::CaseInsensitive) != 0) continue;
        // every record carrying the old value, also those the filter hides now
        own->saveCursor(true);
        for (int r = 0; r < own->recordCount(); ++r) {
            if (!(own->valueAt(r, field) == old)) continue;
            own->setCursor(r);
            own->setValue(field, now);
            touched = true;
        }
        own->restoreCursor();
        // For the details, this entry's field is the master field, so the new value travels
        // further down.
        for (TXDataEntry* d : details_) d->cascadeLink(field, old, now);
    }
    if (!touched) return;
    // The filter values have changed with the master, so the filter is rebuilt and the previous
    // index is kept if it still exists.
    applyMasterFilter();
    if (current >= 0 && current < RecordCount()) source().setCursor(id_, current);
    LoadRecord();
}

// --- Moving values

XVariant TXDataEntry::readControl(Binding& b) {
    XVariant v = b.controller ? b.controller->read() : XVariant::null();
    // OnEditRead may replace the value before it is stored.
    if (OnEditRead && b.controller) OnEditRead(this, b.controller->control(), v);
    return v;
}

void TXDataEntry::writeIntoControl(Binding& b, XVariant value) {
    if (!b.controller) return;
    QWidget* control = b.controller->control();
    try {
        if (OnEditWrite) OnEditWrite(this, control, value);
        // Blocking signals keeps the controller's change callback from storing the value just
        // loaded.
        const QSignalBlocker block(control);
        b.controller->write(value);
    } catch (const XException& e) {
        // An error is reported and not thrown, so one failing control does not stop the others
        // from loading.
        XMessageSink::error(QStringLiteral("Error writing value to Control \"%1\"\r\n%2")
                                .arg(control->objectName(), e.message()));
    }
}

void TXDataEntry::clearControls() {
    for (Binding& b : bindings_) {
        if (!b.controller) continue;
        const QSignalBlocker block(b.controller->control());
        b.controller->clear();
    }
}

void TXDataEntry::LoadRecord() {
    if (!editing_ || RecordCount() == 0) {
        clearControls();
    } else {
        for (Binding& b : bindings_) writeIntoControl(b, source().value(id_, b.field));
        // The focused control's reference value is refreshed, or leaving it would store a
        // difference measured against the previous record.
        if (current_) enterValue_ = current_->controller->read();
    }
    if (OnEditsLoaded) OnEditsLoaded(this);
    // Details refilter and reload for the master's new record.
    for (TXDataEntry* d : details_) d->followMaster();
    changed();
}

bool TXDataEntry::WriteCurrent(bool check) {
    if (!current_ || !editing_ || RecordCount() == 0) return true;
    const XVariant v = readControl(*current_);
    // An unchanged value skips both the store and the exit check.
    if (v == source().value(id_, current_->field)) return true;
    store(current_->field, v);
    // The value is already stored even when the check fails.
    return check ? exitCheck(current_->controller->control()) : true;
}

XVariant TXDataEntry::FieldValue(const QString& field) const {
    if (!bindingOfField(field))
        throw XException(
            QStringLiteral("Edit %1 not registered in DataEntry %2").arg(field, objectName()));
    return source().value(id_, field);
}

void TXDataEntry::SetFieldValue(const QString& field, const XVariant& value) {
    auto* b = const_cast<Binding*>(bindingOfField(field));
    if (!b)
        throw XException(
            QStringLiteral("Edit %1 not registered in DataEntry %2").arg(field, objectName()));
    store(field, value);
    // Controls are written only while editing; otherwise the record changes silently.
    if (editing_) writeIntoControl(*b, value);
}

// --- States

void TXDataEntry::SetActive(bool on) {
    if (on != active_) {
        active_ = on;
        if (on) applyMasterFilter();
        // A fresh activation lands on record 0 when there are records but no cursor.
        if (on && RecordCount() > 0 && RecordIndex() < 0) source().setCursor(id_, 0);
        SetEditing(on);
        if (on && OnRecordsLoaded) OnRecordsLoaded(this);
        for (TXDataEntry* d : details_) d->SetActive(on);
        changed();
    }
    // Tab stops are refreshed even when the state does not change.
    RefreshTabStops();
}

void TXDataEntry::SetEditing(bool on) {
    const bool now =
        on && active_ && !loading() && RecordCount() > 0 && (!master_ || master_->editing_);
    if (now != editing_) {
        // Pending edits are saved without checks before the controls are disabled or reloaded.
        WriteCurrent(false);
        for (TXDataEntry* d : details_) d->WriteCurrent(false);
        editing_ = now;
        for (Binding& b : bindings_)
            if (b.controller && b.controller->control()) b.controller->control()->setEnabled(now);
        LoadRecord();
    }
    // Details receive the requested value, not the effective one, and apply their own conditions;
    // with a master not editing they stay off.
    for (TXDataEntry* d : details_) d->SetEditing(on);
}

// --- Records

int TXDataEntry::RecordCount() const {
    return source().recordCount(id_);
}

int TXDataEntry::RecordIndex() const {
    return source().cursor(id_);
}

void TXDataEntry::SetRecordIndex(int index) {
    const int old = RecordIndex();
    // Moving to the same index raises no events and does not reload.
    if (index == old) return;
    bool allow = true;
    if (OnRecordChanging) OnRecordChanging(this, index, allow);
    if (!allow) return;
    source().setCursor(id_, index);
    LoadRecord();
    if (OnRecordChanged) OnRecordChanged(this, old);
}

void TXDataEntry::Next() {
    if (RecordIndex() + 1 < RecordCount()) SetRecordIndex(RecordIndex() + 1);
}

bool TXDataEntry::InsertRecord(int position) {
    // A failing exit check on the pending edit cancels the insert.
    if (!WriteCurrent(true)) return false;
    // a detail record belongs to the master's current record
    if (master_ && (master_->RecordIndex() < 0 || master_->RecordIndex() >= master_->RecordCount()))
        return false;
    // An out-of-range position appends: with 3 records, -1 or 7 both become 3.
    if (position < 0 || position > RecordCount()) position = RecordCount();
    source().insertRows(id_, position);
    // Copies the master's current link values so the new record passes the master filter.
    for (const auto& [field, masterField] : links())
        source().setValue(id_, field, master_->source().value(master_->id_, masterField));
    if (OnRecordInserted) OnRecordInserted(this);
    if (!editing_) SetEditing(true);
    LoadRecord();
    return true;
}

void TXDataEntry::DeleteRecord() {
    if (RecordCount() == 0) return;
    if (OnRecordDeleting) OnRecordDeleting(this);
    // Details are emptied first, since their visible records belong to the master record being
    // deleted.
    for (TXDataEntry* d : details_) d->DeleteAll();
    const int index = RecordIndex();
    source().deleteRow(id_, index);
    if (RecordCount() == 0) {
        clearControls();
        SetEditing(false);
    } else {
        // The cursor clamps: deleting index 4 of 5 leaves 4 records with the cursor on 3.
        source().setCursor(id_, std::min(index, RecordCount() - 1));
        LoadRecord();
    }
    changed();
}

void TXDataEntry::DeleteAll() {
    if (RecordCount() > 0) source().setCursor(id_, 0);
    while (RecordCount() > 0) DeleteRecord();
}

// --- Focus and checks

bool TXDataEntry::canEnter(QWidget* control) {
    bool canfocus = true;
    if (OnEditEnter) OnEditEnter(this, control, canfocus);
    return canfocus;
}

bool TXDataEntry::exitCheck(QWidget* control) {
    bool valid = true;
    if (OnEditExit) OnEditExit(this, control, valid);
    return valid;
}

void TXDataEntry::RefreshTabStops() {
    for (Binding& b : bindings_) {
        if (!b.controller || !b.controller->control()) continue;
        QWidget* control = b.controller->control();
        // Labels never take focus, so their tab stops are left alone.
        if (qobject_cast<QLabel*>(control)) continue;
        control->setFocusPolicy(canEnter(control) ? Qt::StrongFocus : Qt::NoFocus);
    }
}

bool TXDataEntry::eventFilter(QObject* watched, QEvent* event) {
    auto* control = qobject_cast<QWidget*>(watched);
    Binding* b = control ? bindingOf(control) : nullptr;
    // Events of unbound controls are ignored, and the filter never consumes an event.
    if (!b) return false;
    if (event->type() == QEvent::FocusIn) {
        RefreshTabStops();
        if (canEnter(control)) {
            current_ = b;
            // The value on entry is the reference for detecting a change on exit.
            enterValue_ = b->controller->read();
        } else {
            // back to where the user was editing in the master chain, else onwards
            TXDataEntry* editing = master_;
            while (editing && !editing->current_) editing = editing->master_;
            if (editing)
                editing->current_->controller->focus();
            else
                control->nextInFocusChain()->setFocus();
        }
    } else if (event->type() == QEvent::FocusOut && current_ == b) {
        // Read before current_ is cleared; a disabled control's value is never stored.
        const bool enabled = control->isEnabled();
        current_ = nullptr;
        if (enabled && editing_ && RecordCount() > 0) {
            const XVariant v = readControl(*b);
            if (!(v == enterValue_)) {
                store(b->field, v);
                // On a failed check focus goes back to the control, which becomes current again
                // through FocusIn.
                if (!exitCheck(control)) control->setFocus();
            }
        }
    }
    return false;
}

bool TXDataEntry::Valid() {
    validating_ = true;
    // The pending edit is saved unchecked, because every control is checked below anyway.
    WriteCurrent(false);
    const int was = RecordIndex();
    bool valid = true;
    for (int r = 0; r < RecordCount() && valid; ++r) {
        // Visiting a record reloads the controls and lets the details follow, so each check sees
        // that record's values.
        SetRecordIndex(r);
        for (Binding& b : bindings_) {
            QWidget* control = b.controller ? b.controller->control() : nullptr;
            if (!control || qobject_cast<QLabel*>(control) || control->isHidden()) continue;
            if (canEnter(control) && !exitCheck(control)) {
                valid = false;
                break;
            }
        }
        // Each master record's details are validated with their own records.
        for (size_t d = 0; valid && d < details_.size(); ++d) valid = details_[d]->Valid();
    }
    // On failure the cursor stays on the failing record; only success returns to the original
    // record and raises OnValid.
    if (valid) {
        SetRecordIndex(was);
        if (OnValid) OnValid(this, valid);
    }
    validating_ = false;
    return valid;
}
