/*
 * Tests a list of named object pointers. Names are stored upper-cased and found without regard to
 * case. A list built with true owns and deletes its objects, while a default list only borrows
 * them. Out-of-range indexes throw XException. Index access is checked against a std::vector model
 * through a long random mix of inserts, removals, remember calls and forgetPositions.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <vector>

#include "TXList.h"
#include "XException.h"

namespace {

// Raises a shared counter while alive and lowers it when destroyed, so a test can see which
// objects the list deleted.
struct Counted {
    explicit Counted(int& live) : live_(live) { ++live_; }
    ~Counted() { --live_; }
    int& live_;
};

}  // namespace

TEST(TXListTest, NamesAreUpperCasedAndFoundWithoutRegardToCase) {
    TXList<int> list;
    int a = 1, b = 2;
    // Upper-casing covers non-ASCII letters too: "cabeçalho" is stored as "CABEÇALHO".
    list.add(QStringLiteral("cabeçalho"), &a);
    list.add(QStringLiteral("Rodapé"), &b);
    EXPECT_EQ(list.name(0), QStringLiteral("CABEÇALHO"));
    EXPECT_EQ(list.indexOf(QStringLiteral("rodapé")), 1);
    EXPECT_EQ(list.find(QStringLiteral("RODAPÉ")), &b);
    EXPECT_EQ(list.find(QStringLiteral("corpo")), nullptr);
}

TEST(TXListTest, AnOwningListFreesItsObjectsOnRemoveAndDestruction) {
    int live = 0;
    {
        TXList<Counted> owning(true);
        // Removing index 1 deletes one object, leaving 2 alive; leaving the scope deletes the
        // other two.
        for (int i = 0; i < 3; ++i) owning.add(QString::number(i), new Counted(live));
        owning.remove(1);
        EXPECT_EQ(live, 2);
    }
    EXPECT_EQ(live, 0);

    Counted kept(live);
    {
        // A default-constructed list borrows, so kept survives the list and the count stays 1.
        TXList<Counted> borrowing;
        borrowing.add(QStringLiteral("x"), &kept);
    }
    EXPECT_EQ(live, 1);
}

TEST(TXListTest, BadIndexesRaise) {
    TXList<int> list;
    // With one entry, index 1 is past the end. insert accepts an index equal to the count (the
    // random test relies on this), so only 2 is out of range.
    list.add(QStringLiteral("a"));
    EXPECT_THROW(list.name(1), XException);
    EXPECT_THROW(list.object(-1), XException);
    EXPECT_THROW(list.remove(1), XException);
    EXPECT_THROW(list.insert(2, QStringLiteral("b")), XException);
    EXPECT_THROW(list.remember(5), XException);
}

// Index access starts from cached positions that inserts and removals must keep right:
// a long random mix of operations is checked against a plain vector.
TEST(TXListTest, IndexAccessStaysRightThroughInsertsRemovalsAndRememberedPositions) {
    TXList<int> list;
    std::vector<QString> model;
    // A fixed seed makes the 5000-step sequence repeat exactly on every run.
    QRandomGenerator random(1234);
    int serial = 0;
    for (int step = 0; step < 5000; ++step) {
        const int size = int(model.size());
        const int op = random.bounded(10);
        // An empty list always takes an insert, so the remove, remember and read branches never
        // draw from bounded(0).
        if (op < 4 || size == 0) {
            const int at = random.bounded(size + 1);
            const QString name = QStringLiteral("N%1").arg(serial++);
            list.insert(at, name);
            model.insert(model.begin() + at, name);
        } else if (op < 6) {
            const int at = random.bounded(size);
            list.remove(at);
            model.erase(model.begin() + at);
        } else if (op == 6) {
            list.remember(random.bounded(size));
        } else if (op == 7 && random.bounded(20) == 0) {
            list.forgetPositions();
        } else {
            const int at = random.bounded(size);
            ASSERT_EQ(list.name(at), model[size_t(at)]) << "step " << step << " index " << at;
        }
        ASSERT_EQ(list.count(), int(model.size()));
    }
    for (int i = 0; i < list.count(); ++i) ASSERT_EQ(list.name(i), model[size_t(i)]);
    // A cleared list can be filled again and answers index 0 correctly.
    list.clear();
    EXPECT_EQ(list.count(), 0);
    list.add(QStringLiteral("again"));
    EXPECT_EQ(list.name(0), QStringLiteral("AGAIN"));
}
