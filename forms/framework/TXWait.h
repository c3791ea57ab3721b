#pragma once
// The "Aguarde" panel: three centred bold lines over a frame whose input is blocked, also
// used by long operations as a progress window (lines 1 and 2 tell the step).
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <array>

class TXWait {
public:
    TXWait();
    ~TXWait();
    TXWait(const TXWait&) = delete;
    TXWait& operator=(const TXWait&) = delete;

    // Centres the panel over frame and brings it to the front; nullptr detaches it.
    void showOver(QWidget* frame);
    QWidget* coveredFrame() const { return frame_; }
    QString lineText(int n) const;
    void setLineText(int n, const QString& text);
    // The panel becomes w pixels wide and each line w - 12.
    void setWidth(int w);
    // Shows changed lines at once while a chain of requests runs.
    void repaintNow();
    QFrame* panel() const { return panel_; }

private:
    void centre();

    QPointer<QFrame> panel_;
    std::array<QLabel*, 3> lines_{};
    QPointer<QWidget> frame_;
};
