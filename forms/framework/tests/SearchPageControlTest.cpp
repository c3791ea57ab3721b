// The search pages without a server: which tabs show, the range labels, and unknown pages.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "TFSearchPageControl.h"
#include "XExceptionText.h"

namespace {

// Lists the captions of the visible tabs in tab order and skips hidden ones, so the list shows
// what SetPage changed.
QStringList shownTabs(const QTabWidget* tabs) {
    QStringList out;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabVisible(i)) out << tabs->tabText(i);
    return out;
}

TEST(SearchPageControlTest, APageShowsItsTabOnlyWithACaption) {
    TFSearchPageControl pages;
    EXPECT_EQ(shownTabs(pages.PCSearch), (QStringList{"ID", "Nome"}));
    EXPECT_EQ(pages.PCSearch->currentWidget(), pages.TSNome);
    EXPECT_EQ(pages.ESearchNome->text(), "%");

    // Page names match without regard to case: the page is set as ts3 and later found as TS3. An
    // empty caption hides the ID tab.
    pages.SetPage("ts3", QString::fromUtf8("Município"), "m.nome");
    pages.SetPage("TSID", "", "id");
    EXPECT_EQ(shownTabs(pages.PCSearch), (QStringList{"Nome", QString::fromUtf8("Município")}));
    EXPECT_EQ(pages.TabConfig("TS3").field, "m.nome");
    EXPECT_EQ(pages.TabConfig("TS3").firstEdit, pages.ESearchTS3);

    // An unknown page throws, and XExceptionText::of catches the exception and returns its
    // message.
    EXPECT_EQ(XExceptionText::of([&] { pages.TabConfig("TSX"); }),
              "Erro ao recuperar TabSheet \"TSX\"");
}

TEST(SearchPageControlTest, ASecondValueTurnsTheIdSearchIntoARange) {
    TFSearchPageControl pages;
    EXPECT_EQ(pages.LSearchId1->text(), "=");
    EXPECT_TRUE(pages.LSearchId2->isHidden());
    // Spaces count as nothing: " 5" turns the ID search into a range with ">=" shown, and two
    // spaces turn it back to "=".
    pages.ESearchId2->setText(" 5");
    EXPECT_EQ(pages.LSearchId1->text(), ">=");
    EXPECT_FALSE(pages.LSearchId2->isHidden());
    pages.ESearchId2->setText("  ");
    EXPECT_EQ(pages.LSearchId1->text(), "=");
    EXPECT_TRUE(pages.LSearchId2->isHidden());
}

}  // namespace
