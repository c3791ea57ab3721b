/*
 * Draws a grid of virtual rows on a scroll area's viewport. It stores no cells and asks callbacks
 * (OnReadData, OnCheckAvailable, OnSetColor) for each visible row while painting, so rows can be
 * listed before their data has arrived. Columns come from a script parsed into TXGridCol;
 * itemCount_, topRow_ and itemIndex_ decide what shows and which row is current. Every move of the
 * current row goes through setItemIndex, which consults OnExitRow and OnEnterRow, scrolls the row
 * into view and moves the scroll bar. Repaint requests are gathered and posted once to the main
 * loop.
 */
#include "TXCustomGrid.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include "TXMainExec.h"

namespace {
const QColor kLineGrey(0x80, 0x80, 0x80);     // column lines, area below the rows
// A row that OnCheckAvailable reports as not available is drawn as this dark band.
const QColor kPendingBand(0x50, 0x50, 0x50);  // a row not arrived yet
const QColor kPendingCurrent(0x80, 0, 0);     // the current row, not arrived yet
const QColor kUnfocusedBack(0xFF, 0xFB, 0xF0);
// Pixels between two columns; each column owns the gap after it.
constexpr int kColumnGap = 3;
// Width of the tick strip left of the first column in multi-select mode.
constexpr int kTickWidth = 15;
}  // namespace

TXCustomGrid::TXCustomGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll bar value is the current row, not the top row. settingScrollBar_ keeps the grid's
    // own updates of the bar from re-entering setItemIndex.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (settingScrollBar_) return;
        setItemIndex(value);
        viewport()->setFocus();
    });
    updateScrollBar();
}

void TXCustomGrid::setScript(const QString& script) {
    script_ = script;
    columns_ = TXGridCol::parseScript(script);
    repaintAll();
}

int TXCustomGrid::visibleRows() const {
    // The title band takes one row height: a 200-pixel viewport with 20-pixel rows and titles
    // gives 180 / 20 = 9 rows.
    const int h = viewport()->height() - (showTitles_ ? itemHeight_ : 0);
    return std::max(0, h / itemHeight_);
}

int TXCustomGrid::rowY(int row) const {
    // For example, with topRow_ 5, titles shown and 20-pixel rows, row 7 starts at (7 - 5 + 1) *
    // 20 = 60.
    return (row - topRow_ + (showTitles_ ? 1 : 0)) * itemHeight_;
}

void TXCustomGrid::setItemHeight(int height) {
    // The height is kept at least 1 because visibleRows and rowAt divide by it.
    itemHeight_ = std::max(1, height);
    updateScrollBar();
    repaintAll();
}

void TXCustomGrid::setMultiSelect(bool on) {
    multiSelect_ = on;
    repaintAll();
}

void TXCustomGrid::setShowColTitles(bool on) {
    showTitles_ = on;
    repaintAll();
}

void TXCustomGrid::setShowScrollBar(bool on) {
    setVerticalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TXCustomGrid::setItemCount(int count) {
    itemCount_ = std::max(0, count);
    // The current row stays inside the list; a count of 0 leaves -1, meaning no current row.
    if (itemIndex_ >= itemCount_) itemIndex_ = itemCount_ - 1;
    if (itemCount_ == 0) selectedCount_ = 0;
    // The same top row is re-clamped against the new count.
    setTopRow(topRow_);
    updateScrollBar();
    repaintAll();
}

void TXCustomGrid::updateScrollBar() {
    settingScrollBar_ = true;
    QScrollBar* bar = verticalScrollBar();
    // One scroll step per row, and a page is the visible rows.
    bar->setRange(0, std::max(0, itemCount_ - 1));
    bar->setSingleStep(1);
    bar->setPageStep(std::max(1, visibleRows()));
    // No current row (-1) is shown as 0.
    bar->setValue(std::max(0, itemIndex_));
    settingScrollBar_ = false;
}

void TXCustomGrid::setTopRow(int row) {
    // The top stops where the last page is full: 100 items with 9 visible allow at most 91. With
    // fewer items than visible rows the top is 0.
    const int top = std::max(0, std::min(row, itemCount_ - visibleRows()));
    if (top != topRow_) {
        topRow_ = top;
        repaintAll();
    }
}

void TXCustomGrid::setItemIndex(int row) {
    // Any negative row means no current row, and a row past the end becomes the last row.
    if (row < 0) row = -1;
    if (row >= itemCount_) row = itemCount_ - 1;
    const int old = itemIndex_;
    if (row == old) return;
    bool allow = true;
    // OnExitRow is asked only when a row is being left, and enterRow only when a row is entered.
    // Either refusal leaves itemIndex_ and the view unchanged.
    if (old >= 0 && OnExitRow) OnExitRow(this, old, row, allow);
    if (allow && row != -1) allow = enterRow(old, row);
    if (!allow) return;
    itemIndex_ = row;
    changedRow(old, row);
    const int top = topRow_;
    // The view scrolls just enough. With top 0 and 9 visible rows, moving to row 12 sets the top
    // to 4; a row above the top becomes the top.
    if (row >= 0 && row > topRow_ + visibleRows() - 1)
        setTopRow(row - visibleRows() + 1);
    else if (row >= 0 && row < topRow_)
        setTopRow(row);
    // A changed top already scheduled a full repaint, so only the old and new rows are repainted
    // otherwise.
    if (top == topRow_) {
        repaintRow(old);
        repaintRow(row);
    }
    settingScrollBar_ = true;
    verticalScrollBar()->setValue(std::max(0, row));
    settingScrollBar_ = false;
}

// Clearing itemIndex_ first makes setItemIndex treat the same row as newly entered, so OnEnterRow
// and OnChangedRow run again without OnExitRow. With no current row it just moves to row 0.
void TXCustomGrid::reselect() {
    if (itemIndex_ < 0) {
        setItemIndex(0);
    } else {
        const int row = itemIndex_;
        itemIndex_ = -1;
        changedRow(row, -1);
        setItemIndex(row);
    }
    repaintAll();
}

bool TXCustomGrid::checkAvailable(int row) {
    bool available = true;
    // Without a handler, every row counts as available.
    if (OnCheckAvailable) OnCheckAvailable(this, row, available);
    return available;
}

XVariant TXCustomGrid::readData(int column, int row) {
    XVariant value = XVariant::null();
    if (OnReadData) OnReadData(this, column, row, value);
    return value;
}

void TXCustomGrid::setSelected(int /*row*/, bool state) {
    // Only a count is kept here; setItemCount resets it to 0 when the list empties.
    selectedCount_ += state ? 1 : -1;
}

bool TXCustomGrid::enterRow(int oldRow, int newRow) {
    bool allow = true;
    if (OnEnterRow) OnEnterRow(this, oldRow, newRow, allow);
    return allow;
}

void TXCustomGrid::changedRow(int oldRow, int newRow) {
    if (OnChangedRow) OnChangedRow(this, oldRow, newRow);
}

// --- Repainting

void TXCustomGrid::repaintRow(int row) {
    if (row < 0) return;
    // Rows gather in pendingRows_ until the posted repaint runs.
    pendingRows_.insert(row);
    scheduleRepaint();
}

void TXCustomGrid::repaintRange(int first, int count) {
    // With top 10 and 9 visible rows, repaintRange(12, 3) repaints everything and repaintRange(25,
    // 3) does nothing.
    if (first < topRow_ + visibleRows() - 1 && topRow_ < first + count) repaintAll();
}

void TXCustomGrid::repaintAll() {
    fullRepaint_ = true;
    scheduleRepaint();
}

void TXCustomGrid::scheduleRepaint() {
    // Only one repaint is posted at a time; later requests just add rows or set fullRepaint_.
    if (repaintPosted_) return;
    repaintPosted_ = true;
    TXMainExec::instance().post(this, [this] {
        repaintPosted_ = false;
        if (fullRepaint_) {
            viewport()->update();
        } else {
            // Rows scrolled out of view are skipped; the extra row covers a partly visible row at
            // the bottom.
            for (int row : std::as_const(pendingRows_))
                if (row >= topRow_ && row < topRow_ + visibleRows() + 1)
                    viewport()->update(0, rowY(row), viewport()->width(), itemHeight_);
        }
        fullRepaint_ = false;
        pendingRows_.clear();
    });
}

// --- Drawing

void TXCustomGrid::paintEvent(QPaintEvent* event) {
    ++paintCount_;
    QPainter p(viewport());
    p.setFont(font());
    // Titles are drawn only when the damaged area reaches the title band.
    if (showTitles_ && event->rect().top() < itemHeight_) drawTitles(p);
    // Painting starts at the row under the top of the damaged area. rowAt gives -1 in the title
    // band and -2 below the rows, and then painting starts from topRow_.
    const int first =
        std::max(topRow_, rowAt(event->rect().top()) >= 0 ? rowAt(event->rect().top()) : topRow_);
    // One row beyond visibleRows is drawn so that a partly shown bottom row is painted.
    const int last = std::min(itemCount_ - 1, topRow_ + visibleRows());
    for (int row = first; row <= last; ++row) drawRow(p, row);
    // The grey fill starts after the last drawn row, or under the titles when there are no rows.
    const int below = itemCount_ > 0 ? rowY(last + 1) : (showTitles_ ? itemHeight_ : 0);
    if (below < viewport()->height())
        p.fillRect(0, below, viewport()->width(), viewport()->height() - below, kLineGrey);
}

void TXCustomGrid::drawColumnLines(QPainter& p, int top, int height) {
    p.setPen(kLineGrey);
    if (multiSelect_) p.drawLine(kTickWidth - 1, top, kTickWidth - 1, top + height - 1);
    int x = firstColumnX();
    // Lines go only between columns, none after the last one, each drawn one pixel into the gap.
    for (size_t i = 0; i + 1 < columns_.size(); ++i) {
        x += columns_[i].width;
        p.drawLine(x + 1, top, x + 1, top + height - 1);
        x += kColumnGap;
    }
}

void TXCustomGrid::drawTick(QPainter& p, int top, const QColor& color) {
    // The tick is built from quarters of the row height: a 20-pixel row gives q 5 and the points
    // (2,10), (5,15) and (11,7) from the row's top.
    const int q = itemHeight_ / 4;
    p.setPen(QPen(color, 3));
    const QPoint points[] = {{2, top + 2 * q}, {5, top + 3 * q}, {11, top + q + 2}};
    p.drawPolyline(points, 3);
}

void TXCustomGrid::drawTitles(QPainter& p) {
    const QRect band(0, 0, viewport()->width(), itemHeight_);
    p.fillRect(band, palette().color(QPalette::Button));
    if (multiSelect_) drawTick(p, 0, Qt::black);
    p.setPen(Qt::black);
    int x = firstColumnX();
    for (const TXGridCol& col : columns_) {
        const QRect cell(x, 1, col.width, itemHeight_ - 2);
        // 'P' titles align right like 'R'; any other code aligns left.
        const Qt::Alignment align =
            col.align == QLatin1Char('C')                                      ? Qt::AlignHCenter
            : (col.align == QLatin1Char('R') || col.align == QLatin1Char('P')) ? Qt::AlignRight
                                                                               : Qt::AlignLeft;
        p.setPen(Qt::black);
        p.drawText(cell, align | Qt::AlignTop, col.title);
        x += col.width + kColumnGap;
        // Title drawing stops once the columns pass the right edge.
        if (x > band.width()) break;
    }
    drawColumnLines(p, 0, itemHeight_);
    p.setPen(kLineGrey);
    p.drawLine(0, itemHeight_ - 2, band.width(), itemHeight_ - 2);
    p.drawLine(0, itemHeight_ - 1, band.width(), itemHeight_ - 1);
}

void TXCustomGrid::drawRow(QPainter& p, int row) {
    const int top = rowY(row);
    const int width = viewport()->width();
    const bool current = row == itemIndex_;
    // An unavailable row gets only the band and column lines, and no data is read for it.
    if (!checkAvailable(row)) {
        p.fillRect(0, top, width, itemHeight_, current ? kPendingCurrent : kPendingBand);
        drawColumnLines(p, top, itemHeight_);
        return;
    }
    // The current row inverts: highlight behind it and the normal background as its text colour.
    const QColor normalBack = hasFocus() ? Qt::white : kUnfocusedBack;
    const QColor rowBack = current ? palette().color(QPalette::Highlight) : normalBack;
    const QColor rowFore = current ? normalBack : Qt::black;
    p.fillRect(0, top, width, itemHeight_, rowBack);
    if (multiSelect_ && isSelected(row)) drawTick(p, top, rowFore);
    const QFontMetrics metrics(font());
    int x = firstColumnX();
    for (int c = 0; c < int(columns_.size()) && x < width; ++c) {
        const TXGridCol& col = columns_[size_t(c)];
        QColor fore = rowFore;
        QColor back = rowBack;
        // OnSetColor may change one cell's colours; the cell is filled only when its background
        // differs from the row's.
        if (OnSetColor) OnSetColor(this, c, row, current, fore, back);
        const QRect cell(x, top, col.width, itemHeight_);
        if (back != rowBack) p.fillRect(cell, back);
        p.setPen(fore);
        const TXGridCol::CellText text = col.format_(readData(c, row), nullString_);
        const QRect textBox(x, top + 1, col.width - 1, itemHeight_ - 1);
        if (col.align == QLatin1Char('R')) {
            p.drawText(textBox, Qt::AlignRight | Qt::AlignTop, text.whole());
        } else if (col.align == QLatin1Char('C')) {
            const int w = metrics.horizontalAdvance(text.whole());
            // Centring is measured by hand; text wider than its column starts at the column's left
            // edge.
            p.drawText(QRect(x + std::max(0, (col.width - w) / 2), top + 1, w, itemHeight_ - 1),
                       Qt::AlignLeft | Qt::AlignTop, text.whole());
        } else if (col.align == QLatin1Char('P')) {
            // 'P' splits the cell so the integer part ends at a fixed point and the fraction
            // starts there, lining up decimals across rows. A width of 80 with decimalRoom 20
            // splits at x + 60.
            const int split = x + col.width - col.decimalRoom;
            p.drawText(QRect(x, top + 1, split - x, itemHeight_ - 1), Qt::AlignRight | Qt::AlignTop,
                       text.integer);
            p.drawText(QRect(split, top + 1, col.decimalRoom, itemHeight_ - 1),
                       Qt::AlignLeft | Qt::AlignTop, text.fraction);
        } else {
            p.drawText(textBox, Qt::AlignLeft | Qt::AlignTop, text.whole());
        }
        x += col.width + kColumnGap;
    }
    drawColumnLines(p, top, itemHeight_);
    p.setPen(kLineGrey);
    p.drawLine(0, top + itemHeight_ - 1, width, top + itemHeight_ - 1);
}

// --- Geometry

int TXCustomGrid::columnAt(int x) const {
    // Clicks in the tick strip belong to no column.
    if (multiSelect_ && x < kTickWidth) return -1;
    int start = firstColumnX();
    for (int c = 0; c < int(columns_.size()); ++c) {
        // The gap after a column counts as part of that column.
        const int end = start + columns_[size_t(c)].width + kColumnGap;
        if (x < end) return c;
        start = end;
    }
    return -1;
}

int TXCustomGrid::rowAt(int y) const {
    if (showTitles_) {
        // -1 marks the title band and -2 marks below the last row; callers tell the two apart.
        if (y < itemHeight_) return -1;
        y -= itemHeight_;
    }
    const int row = topRow_ + y / itemHeight_;
    return row < itemCount_ ? row : -2;
}

// --- Keys and mouse

void TXCustomGrid::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int visible = visibleRows();
    const int last = itemCount_ - 1;
    switch (event->key()) {
        case Qt::Key_Up:
            // Ctrl+Up scrolls the view one row and also moves the current row up.
            if (ctrl) setTopRow(topRow_ - 1);
            if (itemIndex_ > 0) setItemIndex(itemIndex_ - 1);
            break;
        case Qt::Key_Down:
            if (ctrl) setTopRow(topRow_ + 1);
            // setItemIndex clamps, so Down on the last row changes nothing.
            setItemIndex(itemIndex_ + 1);
            break;
        case Qt::Key_PageUp:
            // A page moves by one less than the visible rows: with 9 visible, row 20 goes to 12.
            setItemIndex(ctrl ? 0 : std::max(0, itemIndex_ - visible + 1));
            break;
        case Qt::Key_PageDown:
            setItemIndex(ctrl ? last : itemIndex_ + visible - 1);
            break;
        case Qt::Key_Home:
            // Home and End go to the first and last visible row; with Ctrl they go to the first
            // and last row.
            setItemIndex(ctrl ? 0 : topRow_);
            break;
        case Qt::Key_End:
            setItemIndex(ctrl ? last : topRow_ + visible - 1);
            break;
        default:
            QAbstractScrollArea::keyPressEvent(event);
            return;
    }
    event->accept();
}

void TXCustomGrid::mousePressEvent(QMouseEvent* event) {
    setFocus();
    const QPoint pos = event->position().toPoint();
    const int row = rowAt(pos.y());
    const int column = columnAt(pos.x());
    // A title click (-1) reports the column with row -1; clicks below the rows (-2) do nothing.
    if (row >= 0) {
        setItemIndex(row);
        // A click in the tick strip toggles the row's selection after OnChangeSelection allows it.
        if (multiSelect_ && pos.x() < kTickWidth) {
            const bool state = !isSelected(row);
            bool allow = true;
            if (OnChangeSelection) OnChangeSelection(this, row, state, allow);
            if (allow) {
                setSelected(row, state);
                if (OnChangedSelection) OnChangedSelection(this, row, state);
            }
        }
        if (OnColumnClick) OnColumnClick(this, column, row);
        repaintRow(row);
    } else if (row == -1) {
        if (OnColumnClick) OnColumnClick(this, column, -1);
    }
}

void TXCustomGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    if (OnDblClick) OnDblClick(this);
    const QPoint pos = event->position().toPoint();
    const int row = rowAt(pos.y());
    // A double click on the titles still calls setItemIndex(-1), which clears the current row
    // unless OnExitRow refuses. OnDblClick has already fired even below the rows.
    if (row == -2) return;
    setItemIndex(row);
    if (OnColumnDblClick) OnColumnDblClick(this, columnAt(pos.x()), row);
    repaintRow(row);
}

void TXCustomGrid::mouseMoveEvent(QMouseEvent* event) {
    // a string cell wider than its column shows its whole text as the hint
    const QPoint pos = event->position().toPoint();
    const int row = rowAt(pos.y());
    const int column = columnAt(pos.x());
    QString hint;
    // Only available rows are read, so hovering asks no data for rows not yet arrived.
    if (row >= 0 && column >= 0 && checkAvailable(row)) {
        const XVariant value = readData(column, row);
        const TXGridCol& col = columns_[size_t(column)];
        if (value.kind() == XVariant::Kind::String &&
            QFontMetrics(font()).horizontalAdvance(value.toString()) > col.width)
            hint = value.toString();
    }
    // An empty hint clears the tooltip.
    viewport()->setToolTip(hint);
}

void TXCustomGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A new size changes visibleRows, so the top is re-clamped and the scroll bar page step is
    // reset.
    setTopRow(topRow_);
    updateScrollBar();
    repaintAll();
}

void TXCustomGrid::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // Focus changes every row's background between white and the unfocused tint, so all rows
    // repaint.
    repaintAll();
}

void TXCustomGrid::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    repaintAll();
}
