#pragma once
// A combo box that fills itself from a remote query returning the columns id and nome and
// keeps the id of each entry. It loads when its session becomes ready (and again after
// reload()), optionally starts with an entry that stands for no value, and in typing mode
// filters the list by the prefix the user types (the query's string parameter nome). F9 or
// the optional "..." button calls a selection frame that fills the control's data entry.
//
// The control registers itself with its session component; the owner removes the session
// (setSQLSessionGUI(nullptr)) before the session component goes.
#include <QComboBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <vector>
#include "XVariant.h"

class TXSQL;
class TXSQLSession;
class TXSQLSessionGUI;

// One entry behind a visible item: its id (null for the null entry) and its name.
struct TXLookUpComboBoxItem {
    XVariant id;
    QString name;
};

class TXLookUpComboBox : public QComboBox {
    Q_OBJECT
public:
    static constexpr int kTypingDelayMs = 1000;

    explicit TXLookUpComboBox(QWidget* parent = nullptr);
    ~TXLookUpComboBox() override;

    // --- Query and session.
    const QStringList& SQL() const { return sql_; }
    // A new text forgets the last request and loads again.
    void setSQL(const QStringList& lines);
    TXSQLSessionGUI* SQLSessionGUI() const { return session_; }
    void setSQLSessionGUI(TXSQLSessionGUI* session);
    // CallId when set, else "$lookupcombobox." + the object name.
    QString requestId() const;
    // Whether the query has been sent since the last reset.
    bool requested() const { return requested_; }
    // Sends the query when the session is ready and it has not been sent yet.
    void load();
    // Forgets the last request and loads again (with the current parameters).
    void reload();

    // --- Behaviour.
    bool Typing() const { return typing_; }
    // Typing: an editable box whose text filters the list; else a fixed pick list.
    void setTyping(bool on);
    // A typed prefix waits for the typing pause before the list is asked again.
    bool typingPending() const { return typingTimer_.isActive(); }
    bool DropDownNull() const { return dropDownNull_; }
    void setDropDownNull(bool on);
    const QString& DropDownNullText() const { return dropDownNullText_; }
    // An empty text is stored as a blank.
    void setDropDownNullText(const QString& text);

    // --- Calling a selection frame (F9 or the button).
    QString CallClass;
    QString CallId;
    QString CallResult;
    bool CallAutoInsert = true;
    bool CallMultiSelect = false;
    bool CallShowButton() const { return callShowButton_; }
    void setCallShowButton(bool on);
    QToolButton* callButton() const { return callButton_; }
    // Calls CallClass from this control; a failure shows an error box.
    void callFrame();

    // --- Entries and selection.
    int entryCount() const { return int(entries_.size()); }
    const TXLookUpComboBoxItem& entry(int index) const { return entries_.at(size_t(index)); }
    // Empties the list; the null entry stays when it is on.
    void clearEntries();
    // The id of the entry whose text is the current text; null when none.
    XVariant selectedId() const;
    // Selects the entry of id (a null id: the null entry, or none); an id missing from the
    // list is offered to OnNameNeeded and added when a name comes back. Raises OnIdSelected
    // and then the change notification.
    void selectById(const XVariant& id);

    // --- Events.
    std::function<void(TXLookUpComboBox* sender)> OnChange;
    std::function<void(TXLookUpComboBox* sender, const XVariant& id, const QString& name)>
        OnIdSelected;
    std::function<void(TXLookUpComboBox* sender, const XVariant& id, XVariant& name)> OnNameNeeded;
    std::function<void(TXLookUpComboBox* sender, TXSQL& sql)> OnSaveParameters;
    std::function<void(TXLookUpComboBox* sender)> OnSQLSelect;

signals:
    // Raised with OnChange; owners that build on the control listen here and leave
    // OnChange to their own owners.
    void changed();

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void sessionNotified(TXSQLSession* session);
    void fill(TXSQL* sql);
    void addEntry(const XVariant& id, const QString& name);
    void change();
    int indexOfId(const XVariant& id) const;
    void placeCallButton();
    int selectionStart() const;
    void restoreText(const QString& text, int selectionStart, bool selectToEnd);

    QStringList sql_;
    TXSQLSessionGUI* session_ = nullptr;
    std::vector<TXLookUpComboBoxItem> entries_;
    bool requested_ = false;
    bool typing_ = false;
    bool dropDownNull_ = false;
    QString dropDownNullText_ = QStringLiteral(" ");
    bool callShowButton_ = false;
    QPointer<QToolButton> callButton_;
    QTimer typingTimer_;
    // the text when the control got the focus, then the last text that restarted the timer
    QString lastTypedText_;
};
