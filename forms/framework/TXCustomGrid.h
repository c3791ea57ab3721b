#pragma once
// The library's virtual list grid: columns from a script (TXGridCol), cells read on demand
// for the visible rows only and drawn by the grid itself with its own geometry and colours.
// Rows that have not arrived are grey bands. Repaint requests made during one event are
// merged into one deferred pass. Data-backed grids override the read operations.
#include <QAbstractScrollArea>
#include <QSet>
#include <functional>
#include <vector>
#include "TXGridCol.h"

class TXCustomGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TXCustomGrid(QWidget* parent = nullptr);

    const QString& Script() const { return script_; }
    void setScript(const QString& script);
    const std::vector<TXGridCol>& columns() const { return columns_; }

    int ItemCount() const { return itemCount_; }
    void setItemCount(int count);
    int ItemHeight() const { return itemHeight_; }
    void setItemHeight(int height);
    int ItemIndex() const { return itemIndex_; }
    void setItemIndex(int row);
    int topRow() const { return topRow_; }
    int visibleRows() const;
    bool MultiSelect() const { return multiSelect_; }
    void setMultiSelect(bool on);
    const QString& NullString() const { return nullString_; }
    void setNullString(const QString& text) { nullString_ = text; }
    bool ShowColTitles() const { return showTitles_; }
    void setShowColTitles(bool on);
    bool ShowScrollBar() const { return verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff; }
    void setShowScrollBar(bool on);
    int selectedCount() const { return selectedCount_; }

    // Deferred repaints.
    void repaintRow(int row);
    void repaintAll();
    void repaintRange(int first, int count);
    // With no current row row 0 becomes current; otherwise the row events run again.
    void reselect();

    // Column at x (-1 in the tick column or beyond); row at y (-1 titles, -2 below the rows).
    int columnAt(int x) const;
    int rowAt(int y) const;

    std::function<void(TXCustomGrid* sender, int OldRow, int NewRow, bool& Allow)> OnExitRow;
    std::function<void(TXCustomGrid* sender, int OldRow, int NewRow, bool& Allow)> OnEnterRow;
    std::function<void(TXCustomGrid* sender, int OldRow, int NewRow)> OnChangedRow;
    std::function<void(TXCustomGrid* sender, int y, bool NewState, bool& Allow)> OnChangeSelection;
    std::function<void(TXCustomGrid* sender, int y, bool NewState)> OnChangedSelection;
    std::function<void(TXCustomGrid* sender, int y, bool& Available)> OnCheckAvailable;
    std::function<void(TXCustomGrid* sender, int x, int y, XVariant& Data)> OnReadData;
    std::function<void(TXCustomGrid* sender, int x, int y, bool focused, QColor& fore,
                       QColor& back)>
        OnSetColor;
    std::function<void(TXCustomGrid* sender, int x, int y)> OnColumnClick;
    std::function<void(TXCustomGrid* sender, int x, int y)> OnColumnDblClick;
    std::function<void(TXCustomGrid* sender)> OnDblClick;

    // Paint passes so far (benchmarks).
    int paintCount() const { return paintCount_; }

protected:
    virtual bool checkAvailable(int row);
    virtual XVariant readData(int column, int row);
    virtual bool isSelected(int /*row*/) { return false; }
    virtual void setSelected(int row, bool state);
    virtual void changedRow(int oldRow, int newRow);
    // A row is about to become current; false keeps the old row (raises OnEnterRow).
    virtual bool enterRow(int oldRow, int newRow);

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int, int) override {}

private:
    int firstColumnX() const { return multiSelect_ ? 15 : 1; }
    int rowY(int row) const;
    void setTopRow(int row);
    void scheduleRepaint();
    void updateScrollBar();
    void drawTitles(QPainter& p);
    void drawRow(QPainter& p, int row);
    void drawColumnLines(QPainter& p, int top, int height);
    void drawTick(QPainter& p, int top, const QColor& color);

    QString script_;
    std::vector<TXGridCol> columns_;
    int itemCount_ = 0;
    int itemHeight_ = 18;
    int itemIndex_ = -1;
    int topRow_ = 0;
    bool multiSelect_ = false;
    QString nullString_ = QStringLiteral("(nulo)");
    bool showTitles_ = true;
    int selectedCount_ = 0;
    QSet<int> pendingRows_;
    bool fullRepaint_ = false;
    bool repaintPosted_ = false;
    bool settingScrollBar_ = false;
    int paintCount_ = 0;
};
