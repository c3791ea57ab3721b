#pragma once
// The rights of the logged-in user, merged from all of the user's groups at login. A group
// grants codes ("INC", "ADM", ...) either globally, for every option, or for one option: the
// name of a main-window action, which is also the rights name of the screen it opens.
// Lists are unsorted, keep duplicates and compare without regard to case. One instance per
// process (instance()); the login fills it.
#include <QString>
#include <QStringList>
#include <vector>
#include "TXObject.h"

class TXUserRights : public TXObject {
public:
    // The option that every check grants.
    static inline const QString kAnyOption = QStringLiteral("-");

    static TXUserRights& instance();

    // Empties the global list and drops every option list.
    void Clear();
    // Appends each ";"-separated code to the global list.
    void AddGlobal(const QString& codes);
    // Appends each ";"-separated code to the option's list, creating the list when the
    // option is new (also for an empty text).
    void AddOption(const QString& option, const QString& codes);
    // True for the option "-", for a global code, or for a code of the option's list.
    bool HasRight(const QString& option, const QString& code) const;

    const QStringList& globalRights() const { return global_; }
    int optionCount() const { return int(options_.size()); }

private:
    struct Option {
        QString name;
        QStringList codes;
    };
    static void appendCodes(QStringList& list, const QString& codes);
    // Index of the option's list, -1 when none.
    int findOption(const QString& name) const;

    QStringList global_;
    std::vector<Option> options_;
};
