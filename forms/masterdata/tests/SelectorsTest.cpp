// The crop, season and agreement selectors against the dataserver: the combo frames start
// on the user's defaults and follow a change of crop, the panels show names at once or
// when asked, and the lookup combo box's typing mode and query errors.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "SelectorFixture.h"
#include "TFCulturaSafraConvenioCombo.h"
#include "TFCulturaSafraConvenioPanel.h"
#include "TXLookUpComboBox.h"

namespace {

using Kind = XMessageSink::Kind;

// Types text key by key (press and release), as the user does.
void typeKeys(QWidget* widget, const QString& text) {
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

class SelectorsTest : public SelectorFixture {
protected:
    static bool showsDefaults(const TFCulturaSafraConvenioCombo& combo) {
        return combo.chosenCropName() == "SOJA" && combo.chosenSeasonCode() == "2023/24" &&
               combo.chosenAgreementName() == "ALFA";
    }
};

TEST_F(SelectorsTest, CombosStartOnTheUsersDefaults) {
    TFCulturaSafraConvenioCombo combo;
    combo.show();
    ASSERT_TRUE(waitFor([&] { return showsDefaults(combo); }));
    // only the user's crops, the seasons of the crop newest first, the user's agreements
    EXPECT_EQ(texts(*combo.ECultura), (QStringList{"MILHO", "SOJA"}));
    EXPECT_EQ(texts(*combo.ESafra), (QStringList{"2024/25", "2023/24"}));
    EXPECT_EQ(texts(*combo.EConvenio), QStringList{"ALFA"});
    EXPECT_EQ(combo.chosenCropId().toInt(), 1);
    EXPECT_EQ(combo.chosenSeasonId().toInt(), 11);
    EXPECT_EQ(combo.chosenAgreementId().toInt(), 21);
    EXPECT_TRUE(combo.CheckChosen());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(SelectorsTest, ChangingTheCropReloadsTheSeasonsAndAgreementsOfThatCrop) {
    TFCulturaSafraConvenioCombo combo;
    combo.show();
    ASSERT_TRUE(waitFor([&] { return showsDefaults(combo); }));
    int ownerHook = 0;  // the owner's hook does not replace the frame's own reaction
    combo.ECultura->OnChange = [&](TXLookUpComboBox*) { ++ownerHook; };

    pick(combo.ECultura, "MILHO");
    EXPECT_EQ(ownerHook, 1);
    // emptied until the new lists arrive
    EXPECT_EQ(combo.ESafra->entryCount(), 0);
    EXPECT_EQ(combo.EConvenio->entryCount(), 0);
    ASSERT_TRUE(waitFor([&] {
        return texts(*combo.ESafra) == QStringList{"2024"} &&
               texts(*combo.EConvenio) == QStringList{"BETA"};
    }));
    // the default season and agreement belong to SOJA: nothing is selected
    EXPECT_TRUE(combo.chosenSeasonId().isNull());
    EXPECT_TRUE(combo.chosenAgreementId().isNull());
    EXPECT_EQ(combo.chosenSeasonCode(), QString());

    // the checks stop at the first missing choice
    EXPECT_FALSE(combo.CheckChosen());
    pick(combo.ESafra, "2024");
    EXPECT_FALSE(combo.CheckChosen());
    EXPECT_EQ(boxes.texts(Kind::Error),
              (QStringList{"Selecione a safra", QString::fromUtf8("Selecione o convênio")}));

    // back on the default crop, its default season and agreement come back
    pick(combo.ECultura, "SOJA");
    ASSERT_TRUE(waitFor([&] { return showsDefaults(combo); }));
    EXPECT_EQ(texts(*combo.ESafra), (QStringList{"2024/25", "2023/24"}));
}

TEST_F(SelectorsTest, PanelsShowTheDefaultAtOnceAndAskForOtherIds) {
    TFCulturaSafraConvenioPanel panel;
    panel.resize(260, 80);
    panel.show();
    // at creation, before the session exists, the user's defaults show
    EXPECT_EQ(panel.cropName(), "SOJA");
    EXPECT_EQ(panel.seasonCode(), "2023/24");
    EXPECT_EQ(panel.agreementName(), "ALFA");

    // another id asked before the session is ready is sent once it is
    panel.ShowCrop(2);
    EXPECT_EQ(panel.cropName(), QString());
    ASSERT_TRUE(waitFor([&] { return panel.cropName() == "MILHO"; }));

    // the default shows at once, without a query
    panel.ShowCrop(1);
    EXPECT_EQ(panel.cropName(), "SOJA");
    EXPECT_EQ(panel.Session().findSQL("culturanome"), nullptr);

    // a second id asked while the first one's answer is pending: the second one shows
    panel.ShowCrop(2);
    panel.ShowCrop(3);
    ASSERT_TRUE(waitFor([&] { return panel.cropName() == "TRIGO"; }));
    ASSERT_TRUE(waitFor([&] { return panel.Session().findSQL("culturanome") == nullptr; }));
    EXPECT_EQ(panel.cropName(), "TRIGO");

    // the late answer for an id no longer shown does not replace the default
    panel.ShowCrop(2);
    panel.ShowCrop(1);
    ASSERT_TRUE(waitFor([&] { return panel.Session().findSQL("culturanome") == nullptr; }));
    settle();
    EXPECT_EQ(panel.cropName(), "SOJA");

    panel.ShowSeason(13);
    panel.ShowAgreement(22);
    ASSERT_TRUE(
        waitFor([&] { return panel.seasonCode() == "2024" && panel.agreementName() == "BETA"; }));
    screenshot(&panel, "crop_season_agreement_panel");
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// A lookup combo box on a session of its own.
class LookUpOnServer : public SelectorFixture {
protected:
    void SetUp() override {
        SelectorFixture::SetUp();
        session.setOP("geral");
        box.setObjectName("ELookUp");
    }
    void open() {
        box.setSQLSessionGUI(&session);
        session.loaded();
        ASSERT_TRUE(waitFor([&] { return session.isReady(); }));
    }
    void TearDown() override {
        box.setSQLSessionGUI(nullptr);
        SelectorFixture::TearDown();
    }

    TXSQLSessionGUI session{"LookUpSession"};
    TXLookUpComboBox box;
};

TEST_F(LookUpOnServer, TypingAsksForThePrefixAfterThreeCharacters) {
    box.setTyping(true);
    box.setSQL({"select id, nome from cultura", "where nome like :nome", "order by nome"});
    box.show();
    open();
    settle();
    EXPECT_FALSE(box.requested());  // a typing box waits for text

    typeKeys(&box, "MI");
    EXPECT_FALSE(box.typingPending());
    typeKeys(&box, "L");
    EXPECT_TRUE(box.typingPending());
    ASSERT_TRUE(waitFor([&] { return box.requested() && box.entryCount() == 1; }));
    // one matching row: selected, list not dropped down
    EXPECT_EQ(box.currentText(), "MILHO");
    EXPECT_EQ(box.selectedId().toInt(), 2);
    EXPECT_FALSE(box.view()->isVisible());

    // a "%" in the text matches inside the names and drops the list down
    box.lineEdit()->clear();
    typeKeys(&box, "%IG");
    EXPECT_TRUE(box.typingPending());
    ASSERT_TRUE(waitFor([&] { return texts(box) == QStringList{"TRIGO"}; }));
    EXPECT_EQ(box.currentText(), "%IG");  // the text does not begin any name: kept
    EXPECT_TRUE(box.view()->isVisible());
    box.hidePopup();
}

TEST_F(LookUpOnServer, AFailedQueryIsShownAndKeepsTheList) {
    box.setDropDownNull(true);
    box.setSQL({"select id, nome from cultura order by nome"});
    open();
    ASSERT_TRUE(waitFor([&] { return box.entryCount() == 4; }));
    EXPECT_EQ(texts(box), (QStringList{" ", "MILHO", "SOJA", "TRIGO"}));
    EXPECT_EQ(box.currentIndex(), 0);  // nothing selected before: the null entry

    box.setSQL({"select id, nome from nao_existe"});
    ASSERT_TRUE(waitFor([&] { return !boxes.shown().isEmpty(); }));
    const QString error = boxes.texts(Kind::Error).value(0);
    EXPECT_TRUE(error.startsWith("Erro no SQL em TXLookUpComboBox ELookUp\r\n"))
        << error.toStdString();
    EXPECT_TRUE(error.contains("NAO_EXISTE")) << error.toStdString();
    EXPECT_EQ(box.entryCount(), 4);
}

}  // namespace
