// A selection frame searching through the search pages and the order choice, against the
// dataserver program: each page's condition and each order reach the statement; refused input
// runs no search.
#include <gtest/gtest.h>

#include <QLayout>
#include <QLineEdit>
#include <QTabWidget>

#include "SchemaServerFixture.h"
#include "TFOrderRadioGroup.h"
#include "TFSearchPageControl.h"
#include "TFXSel.h"
#include "TXSQL.h"
#include "XScriptedMessageBox.h"

namespace {

// A selection frame on the cultura table: the grid shows id and nome, and the sub area holds a
// search page control and an order choice under it.
class CropSearch : public TFXSel {
public:
    CropSearch() {
        SG->setScript("id;ID;50;R;N\nnome;Nome;150;L;S");
        search = new TFSearchPageControl(SubArea);
        order = new TFOrderRadioGroup(SubArea);
        SubArea->layout()->addWidget(search);
        SubArea->layout()->addWidget(order);
        resize(600, 400);
        show();
    }
    TFSearchPageControl* search;
    TFOrderRadioGroup* order;

protected:
    // The base handling runs first, then the statement is rebuilt from empty: clearing its text
    // and parameters keeps the previous search's condition out. RunSearchWith then brings in the
    // page and the order, as the tests below check.
    void searchClicked() override {
        TFXSel::searchClicked();
        TXSQL& sql = Session().currentSQL();
        sql.clear();
        sql.clearParams();
        sql.addSelect("id");
        sql.addSelect("nome");
        sql.addFrom("cultura");
        RunSearchWith(search, order);
    }
};

class SearchHelpersServerTest : public SchemaServerFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(run({"DELETE FROM CULTURA", "INSERT INTO CULTURA (ID, NOME) VALUES (1, 'SOJA')",
                       "INSERT INTO CULTURA (ID, NOME) VALUES (2, 'MILHO')",
                       "INSERT INTO CULTURA (ID, NOME) VALUES (3, 'TRIGO')",
                       "INSERT INTO CULTURA (ID, NOME) VALUES (4, 'MILHETO')",
                       "INSERT INTO CULTURA (ID, NOME) VALUES (5, 'ARROZ')"}),
                  QString());
        sel = std::make_unique<CropSearch>();
        // The fixture treats the search button turning enabled as the sign that the frame can
        // search.
        ASSERT_TRUE(waitFor([&] { return sel->BSearch->isEnabled(); }));
    }
    void TearDown() override {
        sel.reset();
        settle();
    }
    // Lists the grid's result as id:nome, for example "2:MILHO"; before any result exists the list
    // is empty.
    QStringList gridRows() {
        QStringList out;
        TXSQL* sql = sel->SG->SQL();
        for (int r = 0; sql && r < sql->recordCount(); ++r)
            out << QString("%1:%2")
                       .arg(sql->valueAt(r, "ID").toInt())
                       .arg(sql->valueAt(r, "NOME").toString());
        return out;
    }

    XScriptedMessageBox boxes;
    std::unique_ptr<CropSearch> sel;
};

TEST_F(SearchHelpersServerTest, ThePagesConditionAndTheChosenOrderMakeTheSearch) {
    struct Case {
        const char* page;
        const char* first;
        const char* second;
        int order;  // 0 "Id", 1 "Nome"
        QStringList rows;
    };
    // Tracing the cases: " 2 " with "4" is a range from 2 to 4 after trimming, so it gives three
    // rows; "mil%" is upper-cased and matches like "MIL%"; ordering by nome puts MILHETO before
    // MILHO.
    const Case cases[] = {
        {"TSID", "2", "", 0, {"2:MILHO"}},
        {"TSID", " 2 ", "4", 0, {"2:MILHO", "3:TRIGO", "4:MILHETO"}},
        {"TSID", "2", "4", 1, {"4:MILHETO", "2:MILHO", "3:TRIGO"}},
        {"TSNome", "MIL%", "", 0, {"2:MILHO", "4:MILHETO"}},
        {"TSNome", "mil%", "", 1, {"4:MILHETO", "2:MILHO"}},
        {"TSNome", "%", "", 1, {"5:ARROZ", "4:MILHETO", "2:MILHO", "1:SOJA", "3:TRIGO"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + c.first + " " + c.second);
        TFSearchPageControl* search = sel->search;
        const TTabConfig& page = search->TabConfig(c.page);
        search->PCSearch->setCurrentWidget(page.firstEdit->parentWidget());
        page.firstEdit->setText(c.first);
        // setText does not emit textEdited, so the signal is emitted by hand for whatever reacts
        // to typing; afterwards the edit is expected to hold the trimmed, upper-case text.
        emit page.firstEdit->textEdited(c.first);
        if (page.secondEdit) page.secondEdit->setText(c.second);
        sel->order->SetItemIndex(c.order);
        sel->BSearch->click();
        // The button is also enabled before the click, so the wait additionally requires a
        // complete result in the grid.
        ASSERT_TRUE(waitFor([&] {
            return sel->BSearch->isEnabled() && sel->SG->SQL() && sel->SG->SQL()->isComplete();
        }));
        EXPECT_EQ(gridRows(), c.rows);
        EXPECT_EQ(page.firstEdit->text(), QString(c.first).trimmed().toUpper());
    }
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(SearchHelpersServerTest, RefusedInputRunsNoSearch) {
    struct Case {
        const char* page;
        const char* first;
        const char* second;
        // -1 leaves no order chosen, which the last case expects to be refused without a message.
        int order;
        const char* error;  // empty: refused without a message
    };
    // Tracing the cases: 10 to 5 is an inverted range, "x" and "-3" are not valid IDs, a blank
    // name gives its own message, and "%" with no order is refused silently.
    const Case cases[] = {
        {"TSID", "10", "5", 0, "ID2 não pode ser menor que ID1"},
        {"TSID", "x", "", 0, "Informe um ID correto"},
        {"TSID", "1", "-3", 0, "Informe um ID correto"},
        {"TSNome", "  ", "", 0, "Informe uma condição de busca"},
        {"TSNome", "%", "", -1, ""},
    };
    // With the pages as they start, a search runs first and fills the grid, so each refused case
    // can be compared with that result.
    sel->BSearch->click();
    ASSERT_TRUE(waitFor([&] {
        return sel->BSearch->isEnabled() && sel->SG->SQL() && sel->SG->SQL()->isComplete();
    }));
    const QStringList listed = gridRows();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + c.first + " " + c.second);
        TFSearchPageControl* search = sel->search;
        const TTabConfig& page = search->TabConfig(c.page);
        search->PCSearch->setCurrentWidget(page.firstEdit->parentWidget());
        page.firstEdit->setText(c.first);
        if (page.secondEdit) page.secondEdit->setText(c.second);
        sel->order->SetItemIndex(c.order);
        TXSQL* before = sel->SG->SQL();
        sel->BSearch->click();
        // A plain settle is used because a refused search has nothing to wait for; any message it
        // queues has been shown by then.
        settle();
        EXPECT_EQ(boxes.texts(XMessageSink::Kind::Error),
                  c.error[0] ? QStringList{QString::fromUtf8(c.error)} : QStringList{});
        boxes.clear();
        EXPECT_EQ(sel->SG->SQL(), before);
        EXPECT_EQ(gridRows(), listed);
        EXPECT_TRUE(sel->BSearch->isEnabled());
        EXPECT_TRUE(sel->Session().currentSQL().sqlText().trimmed().isEmpty());
        EXPECT_TRUE(sel->Session().currentSQL().params().count() == 0);
    }
}

}  // namespace
