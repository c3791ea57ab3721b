/*
 * Tests TXStringGrid through a fixture grid named "itens" whose columns are addressed by name, in
 * any case. The tests cover header titles and widths, reading and writing cells, searching a range
 * of rows, inserting and deleting rows with their callbacks, the blank last row, enter/exit events
 * and Enter-key moves in the editor. Each test fills rows with fill() and reads a whole column
 * back with column().
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include "TXStringGrid.h"
#include "XException.h"

namespace {

// A grid "itens" with columns codigo, nome, qtd and the given rows of texts.
class TXStringGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        grid.setObjectName(QStringLiteral("itens"));
        grid.setColName({"codigo", "nome", "qtd"});
        // Each title is "caption;width": "Código;80" shows "Código" 80 pixels wide, and "Qtd;abc"
        // still shows the caption "Qtd".
        grid.setColTitle({"Código;80", "Nome", "Qtd;abc"});
    }

    // The grid starts with no rows, so appending rows.size() rows makes grid row i hold rows[i],
    // each inner list giving the three columns in colName() order.
    void fill(const std::vector<QStringList>& rows) {
        grid.insertRows(-1, int(rows.size()));
        for (int row = 0; row < int(rows.size()); ++row)
            for (int column = 0; column < 3; ++column)
                grid.setCell(grid.colName()[column], row, rows[size_t(row)][column]);
    }

    QStringList column(const QString& name) const {
        QStringList texts;
        for (int row = 0; row < grid.rowCount(); ++row) texts.append(grid.cell(name, row));
        return texts;
    }

    TXStringGrid grid;
};

TEST_F(TXStringGridTest, TitlesGoToTheHeaderAndWidthsToTheColumns) {
    EXPECT_EQ(grid.columnCount(), 3);
    EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), QStringLiteral("Código"));
    EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), QStringLiteral("Nome"));
    EXPECT_EQ(grid.horizontalHeaderItem(2)->text(), QStringLiteral("Qtd"));
    EXPECT_EQ(grid.columnWidth(0), 80);
    EXPECT_EQ(grid.colIndex(QStringLiteral("NOME")), 1);
    EXPECT_EQ(grid.colIndex(QStringLiteral("preco")), -1);
}

TEST_F(TXStringGridTest, CellsAreAddressedByColumnName) {
    fill({{"1", "Milho", "10"}, {"2", "Soja", "20"}});
    grid.setCell(QStringLiteral("Nome"), 1, QStringLiteral("Trigo"));
    EXPECT_EQ(grid.cell(QStringLiteral("nome"), 1), QStringLiteral("Trigo"));
    EXPECT_EQ(grid.item(1, 1)->text(), QStringLiteral("Trigo"));
    // Reading an unknown column gives an empty string, while writing one, or writing row 2 of a
    // grid with two rows, raises an XException.
    EXPECT_EQ(grid.cell(QStringLiteral("preco"), 1), QString());
    EXPECT_THROW(grid.setCell(QStringLiteral("preco"), 1, QStringLiteral("x")), XException);
    EXPECT_THROW(grid.setCell(QStringLiteral("nome"), 2, QStringLiteral("x")), XException);
}

TEST_F(TXStringGridTest, SettingACellOfTheCurrentRowNamesAMissingColumn) {
    fill({{"1", "Milho", "10"}, {"2", "Soja", "20"}});
    grid.setCurrentCell(1, 0);
    grid.setCurrentRowCell(QStringLiteral("qtd"), QStringLiteral("25"));
    EXPECT_EQ(grid.cell(QStringLiteral("qtd"), 1), QStringLiteral("25"));
    try {
        grid.setCurrentRowCell(QStringLiteral("preco"), QStringLiteral("1"));
        FAIL() << "expected an exception";
    } catch (const XException& e) {
        // The message names the missing column and the object name given to the grid in SetUp.
        EXPECT_EQ(e.message(), QStringLiteral("Column preco not found em TXStringGrid itens"));
    }
}

TEST_F(TXStringGridTest, FindRowIgnoresCaseAndKeepsToTheRange) {
    fill({{"1", "Milho", ""}, {"2", "soja", ""}, {"3", "Milho", ""}, {"4", "SOJA", ""}});
    struct Case {
        QString text;
        int from, to, expected;
    };
    // Ranges run from..to inclusive, with -1 meaning the last row and a to past the end allowed.
    // For example, "Soja" in 2..3 skips row 1 and finds "SOJA" at 3, while 2..2 only looks at
    // "Milho" and gives -1.
    const std::vector<Case> cases = {
        {"SOJA", 0, -1, 1}, {"milho", 1, -1, 2},  {"Soja", 2, 3, 3},
        {"soja", 2, 2, -1}, {"arroz", 0, -1, -1}, {"milho", 0, 99, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(grid.findRow(QStringLiteral("nome"), c.text, c.from, c.to), c.expected)
            << c.text.toStdString() << " " << c.from << ".." << c.to;
    EXPECT_EQ(grid.findRow(QStringLiteral("preco"), QStringLiteral("1")), -1);
}

TEST_F(TXStringGridTest, InsertRowsMovesLaterRowsDown) {
    fill({{"1", "a", ""}, {"2", "b", ""}, {"3", "c", ""}});
    std::vector<int> inserted;
    grid.OnInsertRow = [&](TXStringGrid&, int row) { inserted.push_back(row); };

    // Two rows inserted at 1 push "2" and "3" down to rows 3 and 4, and OnInsertRow is raised once
    // per new row, in order 1, 2; a position of -1 appends.
    grid.insertRows(1, 2);
    EXPECT_EQ(column(QStringLiteral("codigo")), QStringList({"1", "", "", "2", "3"}));
    EXPECT_EQ(inserted, std::vector<int>({1, 2}));

    grid.insertRows(-1, 1);
    EXPECT_EQ(column(QStringLiteral("codigo")), QStringList({"1", "", "", "2", "3", ""}));

    grid.insertRows(0, 1, false);  // not blank: starts as a copy of the row pushed down
    EXPECT_EQ(column(QStringLiteral("codigo")), QStringList({"1", "1", "", "", "2", "3", ""}));
    EXPECT_EQ(grid.cell(QStringLiteral("nome"), 0), QStringLiteral("a"));
}

TEST_F(TXStringGridTest, DeleteRowsFreesAttachedObjectsWhenAsked) {
    fill({{"1", "a", ""}, {"2", "b", ""}, {"3", "c", ""}, {"4", "d", ""}});
    QPointer<QObject> kept = new QObject;
    QPointer<QObject> freed = new QObject;
    grid.setCellObject(0, 0, kept);
    grid.setCellObject(1, 1, freed);
    std::vector<int> deleted;
    grid.OnDeleteRow = [&](TXStringGrid&, int row) { deleted.push_back(row); };

    // Deleting rows 1 and 2 raises OnDeleteRow from the bottom up (2, then 1). With true it
    // deletes the object attached to row 1, while row 0's object stays.
    grid.deleteRows(1, 2, true);
    EXPECT_EQ(column(QStringLiteral("codigo")), QStringList({"1", "4"}));
    EXPECT_EQ(deleted, std::vector<int>({2, 1}));
    EXPECT_TRUE(freed.isNull());
    ASSERT_FALSE(kept.isNull());
    EXPECT_EQ(grid.cellObject(0, 0), kept.data());

    // Without the flag attached objects are left alone, so the test deletes kept itself.
    grid.deleteRows(0);
    EXPECT_FALSE(kept.isNull());  // not freed unless asked
    delete kept.data();
}

TEST_F(TXStringGridTest, DeletingTheLastRowEmptiesItInstead) {
    fill({{"1", "a", "x"}, {"2", "b", "y"}});
    EXPECT_EQ(grid.dataRowCount(), 2);
    // Asking for more rows than exist clears all the text but keeps one empty row. dataRowCount()
    // is 0 for that blank row and becomes 1 once one of its cells is set.
    grid.deleteRows(0, 5);
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.cell(QStringLiteral("codigo"), 0), QString());
    EXPECT_EQ(grid.cell(QStringLiteral("qtd"), 0), QString());
    EXPECT_EQ(grid.dataRowCount(), 0);
    grid.setCell(QStringLiteral("qtd"), 0, QStringLiteral("5"));
    EXPECT_EQ(grid.dataRowCount(), 1);
}

TEST_F(TXStringGridTest, EnterAndExitCellEventsFollowTheCurrentCell) {
    fill({{"1", "a", ""}, {"2", "b", ""}});
    std::vector<std::tuple<char, int, int>> events;
    grid.OnEnterCell = [&](TXStringGrid&, int c, int r) { events.emplace_back('E', c, r); };
    grid.OnExitCell = [&](TXStringGrid&, int c, int r) { events.emplace_back('X', c, r); };
    // setCurrentCell takes (row, column) while the callbacks receive (column, row). Moving to row
    // 0, column 1 enters (1, 0); the next move exits it before entering (2, 1).
    grid.setCurrentCell(0, 1);
    grid.setCurrentCell(1, 2);
    const std::vector<std::tuple<char, int, int>> expected = {
        {'E', 1, 0}, {'X', 1, 0}, {'E', 2, 1}};
    EXPECT_EQ(events, expected);
}

TEST_F(TXStringGridTest, EnterInTheEditorCommitsAndMovesToTheNextCellWrapping) {
    fill({{"1", "a", ""}, {"2", "b", ""}});
    // Shown so that editItem opens a visible line editor to type into.
    grid.show();

    struct Step {
        int row, column;
        QString typed;
        int nextRow, nextColumn;
    };
    const std::vector<Step> steps = {
        {0, 1, "milho", 0, 2},  // next column
        {0, 2, "7", 1, 0},      // last column: first column of the next row
    };
    for (const auto& s : steps) {
        grid.setCurrentCell(s.row, s.column);
        grid.editItem(grid.item(s.row, s.column));
        QLineEdit* editor = nullptr;  // closed editors linger hidden until deleted later
        for (QLineEdit* candidate : grid.viewport()->findChildren<QLineEdit*>())
            if (candidate->isVisible()) editor = candidate;
        ASSERT_NE(editor, nullptr);
        editor->setText(s.typed);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        // Lets any events raised by the key press run before the cell text and the new current
        // cell are checked.
        QApplication::processEvents();
        EXPECT_EQ(grid.item(s.row, s.column)->text(), s.typed);
        EXPECT_EQ(grid.currentRow(), s.nextRow);
        EXPECT_EQ(grid.currentColumn(), s.nextColumn);
    }
}

}  // namespace
