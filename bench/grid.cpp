// The selection grid over a crop-list result of 30,000 rows: the time from the first row
// block to the first painted rows, and the paints per second while Page Down runs through
// the whole list, painted offscreen.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPixmap>
#include <cstdio>

#include "SQLRowBlock.h"
#include "TXData.h"
#include "TXSQL.h"
#include "TXSQLGrid.h"

namespace {

constexpr int kRows = 30000;
constexpr int kBlock = 500;

QByteArray fieldList(const TXSQLStruct& structure) {
    TXData out;
    structure.saveFieldList(out);
    return out.finish();
}

QByteArray block(const TXSQLStruct& structure, int start, int count) {
    TXData out;
    SQLRowBlock::writeHeader(out, start, count);
    for (int r = start; r < start + count; ++r)
        SQLRowBlock::writeRow(
            out, structure,
            {XVariant::fromInt(r + 1), XVariant::fromString(QStringLiteral("CULTURA %1").arg(r))});
    return out.finish();
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TXSQLStruct shape;
    shape.addField(QStringLiteral("ID"), sftInteger);
    shape.addField(QStringLiteral("NOME"), sftString, 20);
    std::vector<QByteArray> blocks;
    for (int start = 0; start < kRows; start += kBlock)
        blocks.push_back(block(shape, start, kBlock));

    TXSQLGrid grid;
    grid.setScript(QStringLiteral("id;ID;50;R;N.3\nnome;Nome;150;L;U"));
    grid.resize(400, 600);
    grid.show();
    TXSQL sql;
    TXData structure(fieldList(shape));
    sql.loadStructure(kRows, structure);

    // first block: the grid gets the statement and paints the rows that arrived
    QElapsedTimer first;
    first.start();
    TXData firstBlock(blocks[0]);
    sql.loadRowBlock(firstBlock);
    grid.setSQL(&sql);
    grid.setItemIndex(0);
    QPixmap screen(grid.viewport()->size());
    grid.viewport()->render(&screen);
    const double firstPaintMs = first.nsecsElapsed() / 1e6;

    for (size_t i = 1; i < blocks.size(); ++i) {
        TXData in(blocks[i]);
        sql.loadRowBlock(in);
    }
    sql.recordList().setComplete(true);

    QElapsedTimer scroll;
    scroll.start();
    const int before = grid.paintCount();
    while (grid.ItemIndex() < kRows - 1) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QApplication::sendEvent(&grid, &key);
        grid.viewport()->render(&screen);
    }
    const double seconds = scroll.nsecsElapsed() / 1e9;
    const int paints = grid.paintCount() - before;
    std::printf("RESULT name=grid_scroll value=%.0f\n", paints / seconds);
    std::printf("RESULT name=grid_first_paint value=%.2f\n", firstPaintMs);
    return 0;
}
