#pragma once
// Brings a live database to the structure of a schema script: compares the script's model
// with the catalogue and applies what is missing, in an order the database accepts:
//   1. tables that do not exist, with their NOT NULL columns;
//   2. in existing tables, new columns, wider or changed column types, new NOT NULLs;
//   3. primary keys, then unique keys (once every table exists);
//   4. foreign keys (once every key they may reference exists);
//   5. indexes.
// Nothing is dropped unless the script asks for it: tables, columns, keys and indexes that
// only the database has stay, and a column the script declares nullable keeps a NOT NULL
// it has. A key or index that the script declares with other columns (or another
// referenced table) is dropped and created again as the script declares it.
//
// All steps first run in one transaction, which is fast (one commit instead of hundreds)
// and leaves the database untouched when anything fails. After such a failure the steps run
// again one by one, each in a transaction of its own, to find the failing step: the steps
// before it stay applied, it rolls itself back, and its name, subject and the database's
// message travel in the raised XException ("AddField T.F" CR LF message).

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TXDBDataBaseStructure;
class TXDBManagerInterbase;

class TXDBStructureUpgrade {
public:
    explicit TXDBStructureUpgrade(TXDBManagerInterbase& manager);
    ~TXDBStructureUpgrade();

    // Told a short text before each step (shown to users while the upgrade runs).
    std::function<void(const QString& message)> OnProgress;

    // True when the database already has everything the script declares.
    bool IsUpToDate(const TXDBDataBaseStructure& script);
    // Applies the script; answers whether anything changed. Raises XException when a
    // step fails.
    bool Apply(const TXDBDataBaseStructure& script);

private:
    struct Step {
        QString message;
        std::function<void()> run;
    };
    class Planner;

    // Runs the steps in one transaction; false (everything rolled back) when one fails.
    bool applyAtOnce(const std::vector<Step>& steps);
    void runSteps(const std::vector<Step>& steps);

    TXDBManagerInterbase& manager_;
};
