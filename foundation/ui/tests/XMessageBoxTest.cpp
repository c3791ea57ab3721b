/*
 * Tests both message box implementations. The scripted box is checked for what it records, how it
 * spends its answer queue, the exceptions for unscripted or impossible answers, and that it is
 * current (also for XMessageSink) only while it lives. The Qt box is driven by pressWhenShown,
 * which finds the modal box from the event loop, notes its title, icon, buttons and default button
 * and presses one, so the Portuguese captions and the returned button can be checked.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "XException.h"
#include "XQtMessageBox.h"
#include "XScriptedMessageBox.h"

namespace {

using Kind = XMessageBox::Kind;

TEST(XScriptedMessageBoxTest, RecordsEveryBoxAndAnswersQuestionsInOrder) {
    XScriptedMessageBox boxes;
    // Three answers for the three questions below. error, information and warning show a single
    // button and take none, which pendingAnswers() being 0 confirms.
    boxes.answerYes();
    boxes.answerNo();
    boxes.answer(QMessageBox::Retry);
    XMessageBox& box = XMessageBox::current();
    box.error(QStringLiteral("falhou"));
    EXPECT_TRUE(box.confirm(QStringLiteral("Continuar?")));
    box.information(QStringLiteral("pronto"));
    EXPECT_FALSE(box.confirm(QStringLiteral("Sair?")));
    box.warning(QStringLiteral("cuidado"));
    EXPECT_EQ(box.show(Kind::Error, QStringLiteral("De novo?"),
                       QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore),
              QMessageBox::Retry);
    EXPECT_EQ(boxes.pendingAnswers(), 0);

    const std::vector<std::tuple<Kind, QString, QString>> expected = {
        {Kind::Error, "Erro", "falhou"},
        {Kind::Confirmation, "Confirmação", "Continuar?"},
        {Kind::Information, "Informação", "pronto"},
        {Kind::Confirmation, "Confirmação", "Sair?"},
        {Kind::Warning, "Aviso", "cuidado"},
        {Kind::Error, "Erro", "De novo?"},
    };
    ASSERT_EQ(boxes.shown().size(), qsizetype(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& shown = boxes.shown()[qsizetype(i)];
        EXPECT_EQ(shown.kind, std::get<0>(expected[i])) << i;
        EXPECT_EQ(shown.caption, std::get<1>(expected[i])) << i;
        EXPECT_EQ(shown.text, std::get<2>(expected[i])) << i;
    }
    EXPECT_EQ(boxes.texts(Kind::Confirmation), QStringList({"Continuar?", "Sair?"}));
}

TEST(XScriptedMessageBoxTest, UnscriptedOrImpossibleAnswersFailLoudly) {
    XScriptedMessageBox boxes;
    try {
        XMessageBox::current().confirm(QStringLiteral("Excluir tudo?"));
        FAIL() << "a question without a scripted answer must raise";
    } catch (const XException& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Excluir tudo?")));
    }
    // Cancel is queued for a yes/no confirmation, so it is not one of that box's buttons and
    // raises; both failed questions are still recorded.
    boxes.answer(QMessageBox::Cancel);
    EXPECT_THROW(XMessageBox::current().confirm(QStringLiteral("Sim ou não?")), XException);
    EXPECT_EQ(boxes.texts(Kind::Confirmation), QStringList({"Excluir tudo?", "Sim ou não?"}));
}

TEST(XScriptedMessageBoxTest, LibraryMessagesReachTheCurrentBoxUntilItIsGone) {
    XMessageBox* before = &XMessageBox::current();
    {
        XScriptedMessageBox boxes;
        EXPECT_EQ(&XMessageBox::current(), &boxes);
        boxes.answerYes();
        XMessageSink::error(QStringLiteral("nil no hook de mainexec"));
        EXPECT_TRUE(XMessageSink::confirm(QStringLiteral("Ok?")));
        EXPECT_EQ(boxes.texts(Kind::Error), QStringList({"nil no hook de mainexec"}));
        EXPECT_EQ(boxes.texts(Kind::Confirmation), QStringList({"Ok?"}));
    }
    // Leaving the scope destroyed the scripted box, which put back the box that was current before
    // it.
    EXPECT_EQ(&XMessageBox::current(), before);
}

// Presses the button captioned pressCaption of the next modal box once it is up, after
// noting what it shows.
struct SeenBox {
    QString title;
    QStringList buttons;
    QString defaultButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// A zero-time single shot runs from the event loop, which once the modal box's own loop is running
// means while the box is up. If the active modal widget is not yet a QMessageBox it schedules
// itself again. seen is captured by reference and must outlive the box.
void pressWhenShown(const QString& pressCaption, SeenBox& seen) {
    QTimer::singleShot(0, [pressCaption, &seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            pressWhenShown(pressCaption, seen);
            return;
        }
        seen.title = box->windowTitle();
        seen.icon = box->icon();
        if (box->defaultButton()) seen.defaultButton = box->defaultButton()->text();
        QAbstractButton* toPress = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            seen.buttons.append(button->text());
            if (button->text() == pressCaption) toPress = button;
        }
        // Sorted so the check does not depend on the order in which the buttons are laid out.
        seen.buttons.sort();
        // With no button of that caption the box is rejected, so a test with a wrong caption ends
        // instead of waiting on the box.
        if (toPress)
            toPress->click();
        else
            box->reject();
    });
}

TEST(XQtMessageBoxTest, ShowsPortugueseCaptionsAndAnswersTheButtonPressed) {
    XQtMessageBox box;
    SeenBox seen;
    pressWhenShown(QStringLiteral("&Não"), seen);
    EXPECT_FALSE(box.confirm(QStringLiteral("Continuar?")));
    EXPECT_EQ(seen.title, QStringLiteral("Confirmação"));
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.buttons, QStringList({"&Não", "&Sim"}));

    SeenBox general;
    pressWhenShown(QStringLiteral("&Repetir"), general);
    const auto pressed =
        box.show(Kind::Warning, QStringLiteral("Falha"),
                 QMessageBox::Cancel | QMessageBox::Abort | QMessageBox::Retry |
                     QMessageBox::Ignore | QMessageBox::YesToAll | QMessageBox::Help,
                 QMessageBox::Ignore);
    EXPECT_EQ(pressed, QMessageBox::Retry);
    EXPECT_EQ(general.title, QStringLiteral("Aviso"));
    EXPECT_EQ(general.icon, QMessageBox::Warning);
    EXPECT_EQ(general.defaultButton, QStringLiteral("&Ignorar"));
    EXPECT_EQ(general.buttons,
              QStringList({"&Abortar", "&Cancelar", "&Ignorar", "&Repetir", "&Todos", "A&juda"}));

    SeenBox error;
    pressWhenShown(QStringLiteral("OK"), error);
    box.error(QStringLiteral("Erro grave"));
    EXPECT_EQ(error.title, QStringLiteral("Erro"));
    EXPECT_EQ(error.icon, QMessageBox::Critical);
    EXPECT_EQ(error.buttons, QStringList({"OK"}));
}

}  // namespace
