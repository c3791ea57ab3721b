// The grid: column script, cell formatting, geometry and key navigation.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "TXCustomGrid.h"
#include "TXMainExec.h"

namespace {

// Each nonblank line is field;title;width;align;format, with parts trimmed and blank lines
// skipped. A width that is no number, such as "x", falls back to 60, an empty align to L and an
// empty format to S. "90.30" gives width 90 and decimalRoom 30. Lower-case "p" and "n.2" are read
// as P and N with 2 decimals.
TEST(GridColTest, ScriptPartsAndDefaults) {
    const auto cols =
        TXGridCol::parseScript("id;ID;50;R;N.3\n  \nnome ; Nome ;x;;\nvalor;Valor;90.30;p;n.2");
    ASSERT_EQ(cols.size(), 3u);
    EXPECT_EQ(cols[0].field, "id");
    EXPECT_EQ(cols[0].width, 50);
    EXPECT_EQ(cols[0].align, QLatin1Char('R'));
    EXPECT_EQ(cols[0].format, QLatin1Char('N'));
    EXPECT_EQ(cols[0].decimals, 3);
    EXPECT_EQ(cols[1].title, "Nome");
    EXPECT_EQ(cols[1].width, 60);
    EXPECT_EQ(cols[1].align, QLatin1Char('L'));
    EXPECT_EQ(cols[1].format, QLatin1Char('S'));
    EXPECT_EQ(cols[2].width, 90);
    EXPECT_EQ(cols[2].decimalRoom, 30);
    EXPECT_EQ(cols[2].align, QLatin1Char('P'));
    EXPECT_EQ(cols[2].decimals, 2);
}

// format_ returns the integer and fraction parts separately. N groups thousands with "." and uses
// "," as the decimal mark; S leaves 1234567 ungrouped. A double under S still splits, so 2.5 gives
// "2" and ",5". Null gives the text passed in, booleans give "Sim" or "Não", and strings are shown
// unchanged.
TEST(GridColTest, CellFormatting) {
    struct Case {
        const char* script;
        XVariant value;
        const char* integer;
        const char* fraction;
    };
    const Case cases[] = {
        {"a;A;60;R;N", XVariant::fromInt(1234567), "1.234.567", ""},
        {"a;A;60;R;S", XVariant::fromInt(1234567), "1234567", ""},
        {"a;A;60;P;N.2", XVariant::fromDouble(1234.5), "1.234", ",50"},
        {"a;A;60;R;N.2", XVariant::fromCurrency(-1234.5), "-1.234", ",50"},
        {"a;A;60;L;S", XVariant::fromDouble(2.5), "2", ",5"},
        {"a;A;60;L;N", XVariant::null(), "(nulo)", ""},
        {"a;A;60;L;S", XVariant::fromBool(true), "Sim", ""},
        {"a;A;60;L;N", XVariant::fromBool(false), "Não", ""},
        {"a;A;60;L;N", XVariant::fromString("Soja"), "Soja", ""},
    };
    for (const Case& c : cases) {
        // Each script has one line, so the column list has one entry.
        const TXGridCol col = TXGridCol::parseScript(c.script).at(0);
        const auto text = col.format_(c.value, "(nulo)");
        EXPECT_EQ(text.integer, QString::fromUtf8(c.integer)) << c.script;
        EXPECT_EQ(text.fraction, QString::fromUtf8(c.fraction)) << c.script;
    }
}

class GridKeysTest : public testing::Test {
protected:
    void SetUp() override {
        grid.setScript("id;ID;50;R;N");
        // Every cell's value is its row number, so no data has to be stored.
        grid.OnReadData = [](TXCustomGrid*, int, int y, XVariant& data) {
            data = XVariant::fromInt(y);
        };
        grid.resize(300, 18 * 11 + 4);
        grid.show();
        grid.setItemCount(500);
        grid.setItemIndex(0);
        grid.setFocus();
    }
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(&grid, &event);
    }
    TXCustomGrid grid;
};

// Down moves to row 1. PageDown moves down by visible to row visible and scrolls the top to 1,
// keeping it the last row shown. Ctrl+End goes to 499 with the top at 500 - visible. Home and End
// without Ctrl stay in the page: Home goes to its first row, End to its last. PageUp from 499
// lands on 499 - visible + 1. Ctrl+Home returns to 0 with the top at 0, and Up at 0 stays there.
TEST_F(GridKeysTest, NavigationKeepsTheCurrentRowVisible) {
    const int visible = grid.visibleRows();
    ASSERT_GT(visible, 2);
    press(Qt::Key_Down);
    EXPECT_EQ(grid.ItemIndex(), 1);
    press(Qt::Key_PageDown);
    EXPECT_EQ(grid.ItemIndex(), visible);
    EXPECT_EQ(grid.topRow(), 1);
    press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid.ItemIndex(), 499);
    EXPECT_EQ(grid.topRow(), 500 - visible);
    press(Qt::Key_Home);
    EXPECT_EQ(grid.ItemIndex(), 500 - visible);
    press(Qt::Key_End);
    EXPECT_EQ(grid.ItemIndex(), 499);
    press(Qt::Key_PageUp);
    EXPECT_EQ(grid.ItemIndex(), 499 - visible + 1);
    press(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid.ItemIndex(), 0);
    EXPECT_EQ(grid.topRow(), 0);
    press(Qt::Key_Up);
    EXPECT_EQ(grid.ItemIndex(), 0);
}

// An OnEnterRow that refuses row 3 leaves the grid on row 0. Shrinking the count to 100 while on
// row 450 moves the current row to 99 and keeps the top row at or above it. An index past the end
// is also held at 99.
TEST_F(GridKeysTest, RefusedEnterKeepsTheRowAndCountShrinksTheRow) {
    grid.OnEnterRow = [](TXCustomGrid*, int, int to, bool& allow) { allow = to != 3; };
    grid.setItemIndex(3);
    EXPECT_EQ(grid.ItemIndex(), 0);
    grid.setItemIndex(450);
    grid.setItemCount(100);
    EXPECT_EQ(grid.ItemIndex(), 99);
    EXPECT_LE(grid.topRow(), 99);
    grid.setItemIndex(1000);
    EXPECT_EQ(grid.ItemIndex(), 99);
}

// A y above the first row (5) gives -1, and y 18 is row 0. x 60 lies past the only column, which
// is 50 wide, so it gives -1. With multi-select on, the column starts further right: x 10 gives -1
// and x 16 gives column 0. With two rows, a y below them gives -2, not -1.
TEST_F(GridKeysTest, GeometryOfRowsAndColumns) {
    EXPECT_EQ(grid.rowAt(5), -1);
    EXPECT_EQ(grid.rowAt(18), 0);
    EXPECT_EQ(grid.columnAt(1), 0);
    EXPECT_EQ(grid.columnAt(60), -1);
    grid.setMultiSelect(true);
    EXPECT_EQ(grid.columnAt(10), -1);
    EXPECT_EQ(grid.columnAt(16), 0);
    grid.setItemCount(2);
    EXPECT_EQ(grid.rowAt(18 * 5), -2);
}

}  // namespace
