/*
 * Builds a raised panel holding three bold, centred labels, with the first reading "Aguarde".
 * showOver moves the panel onto a frame and centres it there. setWidth resizes the panel and its
 * labels, and centres the panel again while a frame is covered. The destructor deletes the panel
 * through the QPointer, which is null if the panel's parent has already destroyed it.
 */
#include "TXWait.h"

#include <QFont>

namespace {
constexpr int kHeight = 70;
constexpr int kDefaultWidth = 120;
constexpr int kLineMargin = 12;
constexpr int kLineHeight = 18;
}  // namespace

TXWait::TXWait() : panel_(new QFrame) {
    panel_->setObjectName(QStringLiteral("FXWait"));
    panel_->setFrameShape(QFrame::Panel);
    panel_->setFrameShadow(QFrame::Raised);
    panel_->setAutoFillBackground(true);
    QFont bold = panel_->font();
    bold.setBold(true);
    for (int i = 0; i < 3; ++i) {
        lines_[size_t(i)] = new QLabel(panel_);
        lines_[size_t(i)]->setFont(bold);
        lines_[size_t(i)]->setAlignment(Qt::AlignCenter);
        // The labels start at x 6 and at y 8, 26 and 44, with width 0 until setWidth sizes them.
        lines_[size_t(i)]->setGeometry(kLineMargin / 2, 8 + i * kLineHeight, 0, kLineHeight);
    }
    lines_[0]->setText(QStringLiteral("Aguarde"));
    setWidth(kDefaultWidth);
}

TXWait::~TXWait() {
    delete panel_.data();
}

void TXWait::showOver(QWidget* frame) {
    frame_ = frame;
    panel_->setParent(frame);
    if (frame) {
        centre();
        panel_->show();
        panel_->raise();
    }
}

void TXWait::centre() {
    const QSize area = frame_->size();
    // For example, a 400×300 frame and the default 120×70 panel put the panel at (140, 115).
    panel_->move((area.width() - panel_->width()) / 2, (area.height() - panel_->height()) / 2);
}

QString TXWait::lineText(int n) const {
    return n >= 0 && n < 3 ? lines_[size_t(n)]->text() : QString();
}

void TXWait::setLineText(int n, const QString& text) {
    if (n >= 0 && n < 3) lines_[size_t(n)]->setText(text);
}

void TXWait::setWidth(int w) {
    panel_->resize(w, kHeight);
    // At the default width of 120, each line is 108 wide.
    for (QLabel* line : lines_) line->resize(w - kLineMargin, kLineHeight);
    if (frame_) centre();
}

void TXWait::repaintNow() {
    panel_->repaint();
}
