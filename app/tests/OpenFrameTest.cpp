/*
 * Tests where OpenFrame puts a frame for combinations of mode, kind, parent, page control and RG
 * choice, and that closing the main window asks for confirmation only while frames are open.
 * TestMain is never shown, so no login starts.
 */
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QTabWidget>

#include "TFXMain.h"
#include "TXFrameBase.h"
#include "TXFrameClass.h"
#include "TXMainExec.h"
#include "XScriptedMessageBox.h"

namespace {

// A main window with an optional page control and no login (never shown).
class TestMain : public TFXMain {
public:
    explicit TestMain(bool withPages) {
        if (withPages) pages = new QTabWidget(this);
    }
    TFXDBUpdate* createUpgradeForm() override { return nullptr; }
    // Calls closeEvent directly and answers whether the event was accepted.
    bool closeNow() {
        QCloseEvent event;
        closeEvent(&event);
        return event.isAccepted();
    }
    QTabWidget* pages = nullptr;

protected:
    QTabWidget* framePageControl() override { return pages; }
    TXLoginForm* createLoginForm() override { return nullptr; }
};

TXFrameClass frameClass(TXFrameBase::Kind kind) {
    return {QStringLiteral("TFTest"), kind,
            [](QWidget* parent) { return new TXFrameBase(parent); }};
}

enum class Hosted { Tab, Form, Inside };

// Inside when the container is the given parent, Form when it is a top-level window, else Tab.
Hosted hostingOf(TXFrameBase* frame, QWidget* parent) {
    QWidget* container = frame->container();
    if (container == parent && parent) return Hosted::Inside;
    if (container->isWindow()) return Hosted::Form;
    return Hosted::Tab;
}

struct ModeCase {
    TXFrameBase::Kind kind;
    int mode;
    bool withParent;
    bool withPages;
    int rg;
    Hosted expected;
};

class OpenFrameTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(OpenFrameTest, HostsByModeKindAndChoice) {
    const ModeCase& c = GetParam();
    TestMain main(c.withPages);
    main.setRGIndex(c.rg);
    QWidget parent;
    TXFrameBase* frame =
        main.OpenFrame(frameClass(c.kind), nullptr, {}, c.withParent ? &parent : nullptr, c.mode);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(hostingOf(frame, c.withParent ? &parent : nullptr), c.expected);
    // The frame entered the list from TXFrameBase's constructor, and closeFrame removes it at
    // once.
    EXPECT_EQ(main.frameCount(), 1);
    if (c.expected == Hosted::Tab) {
        EXPECT_EQ(main.pages->count(), 1);
    }
    frame->closeFrame(true);
    EXPECT_EQ(main.frameCount(), 0);
    // Handles what closeFrame queued while the main window still exists.
    TXMainExec::instance().drain();
}

using K = TXFrameBase::Kind;
// For example RG 1 turns mode 0 into 4, a form, whatever the kind, and RG 0 gives 3, a tab even
// with a parent; plain mode 3 without a page control falls back to a form.
INSTANTIATE_TEST_SUITE_P(
    Modes, OpenFrameTest,
    ::testing::Values(ModeCase{K::Selection, 0, false, true, 3, Hosted::Tab},
                      ModeCase{K::Plain, 0, false, true, 3, Hosted::Tab},
                      ModeCase{K::RecordEditing, 0, true, true, 3, Hosted::Inside},
                      ModeCase{K::RecordEditing, 0, false, true, 3, Hosted::Tab},
                      ModeCase{K::Plain, 5, false, true, 3, Hosted::Tab},    // 5 without parent
                      ModeCase{K::Plain, 5, false, false, 3, Hosted::Form},  // ... and no pages
                      ModeCase{K::Plain, 5, true, true, 3, Hosted::Inside},
                      ModeCase{K::Selection, 0, false, true, 1, Hosted::Form},    // RG "form"
                      ModeCase{K::RecordEditing, 0, true, true, 0, Hosted::Tab},  // RG "aba"
                      ModeCase{K::Plain, 3, false, false, 3, Hosted::Form},
                      ModeCase{K::Plain, 6, false, true, 3, Hosted::Form}));

TEST(TFXMainClose, AsksOnlyWhenFramesAreOpen) {
    XScriptedMessageBox boxes;
    {
        TestMain main(true);
        // With no frames open the window closes without any question.
        EXPECT_TRUE(main.closeNow());
        EXPECT_TRUE(boxes.shown().isEmpty());
    }
    TestMain main(true);
    main.OpenFrame(frameClass(K::Plain), nullptr, {}, nullptr, 0);
    boxes.answerNo();
    // No keeps the window and its frame, Yes then closes the frame, and each attempt showed one
    // confirmation.
    EXPECT_FALSE(main.closeNow());
    EXPECT_EQ(main.frameCount(), 1);
    boxes.answerYes();
    EXPECT_TRUE(main.closeNow());
    EXPECT_EQ(main.frameCount(), 0);
    EXPECT_EQ(boxes.texts(XMessageBox::Kind::Confirmation),
              QStringList(2, QStringLiteral("Isto fechará todas as telas abertas.\r\nConfirma?")));
    TXMainExec::instance().drain();
}

}  // namespace
