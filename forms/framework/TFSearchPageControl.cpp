/*
 * Builds a tab widget of three search pages and turns the page on show into a where condition.
 * pages_ pairs each sheet with a TTabConfig whose kind picks the reader: kind 0 reads one or two
 * integers, kind 1 reads a pattern from one edit. Pages are found by object name, SetPage changes
 * caption and field and re-runs showTab, and Apply dispatches on PCSearch's current page. Bad
 * input goes through refuse, which reports it, shows the edit and answers false.
 */
#include "TFSearchPageControl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "TXSQL.h"
#include "XException.h"
#include "XMessageSink.h"

namespace {

// An edit that keeps its text in upper case, starting with "%".
QLineEdit* patternEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(QStringLiteral("%"), parent);
    edit->setObjectName(QLatin1String(name));
    // textEdited fires only for the user's typing, not for the setText below, so upper-casing does
    // not loop; the cursor is put back because setText moves it to the end.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        if (text == text.toUpper()) return;
        const int cursor = edit->cursorPosition();
        edit->setText(text.toUpper());
        edit->setCursorPosition(cursor);
    });
    return edit;
}

// The integer in an edit, -1 when it holds none.
int integerOf(const QLineEdit* edit) {
    bool ok = false;
    const int value = edit->text().toInt(&ok);
    // A blank or non-integer text gives -1, and so does any typed negative number, which
    // applyRange then refuses alike.
    return ok ? value : -1;
}

}  // namespace

TFSearchPageControl::TFSearchPageControl(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FSearchPageControl"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PCSearch = new QTabWidget(this);
    PCSearch->setObjectName(QStringLiteral("PCSearch"));
    layout->addWidget(PCSearch);

    TSID = new QWidget(PCSearch);
    TSID->setObjectName(QStringLiteral("TSID"));
    auto* idRow = new QHBoxLayout(TSID);
    LSearchId1 = new QLabel(QStringLiteral("="), TSID);
    LSearchId1->setObjectName(QStringLiteral("LSearchId1"));
    ESearchId1 = new QLineEdit(TSID);
    ESearchId1->setObjectName(QStringLiteral("ESearchId1"));
    LSearchId2 = new QLabel(QStringLiteral("<="), TSID);
    LSearchId2->setObjectName(QStringLiteral("LSearchId2"));
    LSearchId2->hide();
    ESearchId2 = new QLineEdit(TSID);
    ESearchId2->setObjectName(QStringLiteral("ESearchId2"));
    for (QWidget* w : {static_cast<QWidget*>(LSearchId1), static_cast<QWidget*>(ESearchId1),
                       static_cast<QWidget*>(LSearchId2), static_cast<QWidget*>(ESearchId2)})
        idRow->addWidget(w);
    // a second value turns the search into a range
    connect(ESearchId2, &QLineEdit::textChanged, this, [this](const QString& text) {
        // textChanged also fires when applyRange writes back the trimmed text, so the labels
        // follow that too; a blank-only second value counts as none.
        const bool range = !text.trimmed().isEmpty();
        LSearchId2->setVisible(range);
        LSearchId1->setText(range ? QStringLiteral(">=") : QStringLiteral("="));
    });

    TSNome = new QWidget(PCSearch);
    TSNome->setObjectName(QStringLiteral("TSNome"));
    ESearchNome = patternEdit(TSNome, "ESearchNome");
    (new QHBoxLayout(TSNome))->addWidget(ESearchNome);

    TS3 = new QWidget(PCSearch);
    TS3->setObjectName(QStringLiteral("TS3"));
    ESearchTS3 = patternEdit(TS3, "ESearchTS3");
    (new QHBoxLayout(TS3))->addWidget(ESearchTS3);

    // The order here is the tab order. TS3 starts with no caption and no field, so showTab keeps
    // it hidden until SetPage names it.
    pages_ = {
        {TSID, {QStringLiteral("ID"), QStringLiteral("id"), 0, ESearchId1, ESearchId2}},
        {TSNome, {QStringLiteral("Nome"), QStringLiteral("nome"), 1, ESearchNome, nullptr}},
        {TS3, {QString(), QString(), 1, ESearchTS3, nullptr}},
    };
    for (const Page& p : pages_) {
        PCSearch->addTab(p.sheet, p.config.caption);
        showTab(p);
    }
    PCSearch->setCurrentWidget(TSNome);
}

TFSearchPageControl::Page& TFSearchPageControl::page(const QString& pageName) {
    // The non-const lookup reuses the const search, so both throw the same error for an unknown
    // name.
    return const_cast<Page&>(std::as_const(*this).page(pageName));
}

const TFSearchPageControl::Page& TFSearchPageControl::page(const QString& pageName) const {
    for (const Page& p : pages_)
        if (p.sheet->objectName().compare(pageName, Qt::CaseInsensitive) == 0) return p;
    throw XException(QStringLiteral("Erro ao recuperar TabSheet \"") + pageName + QLatin1Char('"'));
}

const TTabConfig& TFSearchPageControl::TabConfig(const QString& pageName) const {
    return page(pageName).config;
}

void TFSearchPageControl::SetPage(const QString& pageName, const QString& caption,
                                  const QString& field) {
    Page& p = page(pageName);
    p.config.caption = caption;
    p.config.field = field;
    showTab(p);
}

void TFSearchPageControl::showTab(const Page& p) {
    const int index = PCSearch->indexOf(p.sheet);
    PCSearch->setTabText(index, p.config.caption);
    // An empty caption hides the tab, which is how SetPage with an empty caption takes a page out
    // of use.
    PCSearch->setTabVisible(index, !p.config.caption.isEmpty());
}

bool TFSearchPageControl::refuse(QLineEdit* edit, const QString& message) {
    XMessageSink::error(message);
    // Brings forward the page containing the edit, so the focus call below lands on a visible
    // control.
    for (const Page& p : pages_)
        if (p.sheet->isAncestorOf(edit)) PCSearch->setCurrentWidget(p.sheet);
    edit->setFocus();
    return false;
}

bool TFSearchPageControl::Apply(TXSQL& sql) {
    for (const Page& p : pages_) {
        if (p.sheet != PCSearch->currentWidget()) continue;
        if (p.config.kind == 0) return applyRange(sql, p.config);
        if (p.config.kind == 1) return applyText(sql, p.config);
        return false;
    }
    return false;
}

bool TFSearchPageControl::applyText(TXSQL& sql, const TTabConfig& config) {
    QLineEdit* edit = config.firstEdit;
    // The trimmed text is written back into the edit, so the user sees exactly what was searched
    // for.
    edit->setText(edit->text().trimmed());
    if (edit->text().isEmpty())
        return refuse(edit, QStringLiteral("Informe uma condição de busca"));
    // The pattern is bound as a parameter, not spliced into the statement; its "%" wildcards work
    // through LIKE, so "SIL%" matches values starting with SIL.
    sql.addWhere(config.field + QStringLiteral(" LIKE :searchnome"));
    sql.setParamString(QStringLiteral("searchnome"), edit->text());
    return true;
}

bool TFSearchPageControl::applyRange(TXSQL& sql, const TTabConfig& config) {
    QLineEdit* first = config.firstEdit;
    QLineEdit* second = config.secondEdit;
    first->setText(first->text().trimmed());
    second->setText(second->text().trimmed());
    const QString wrong =
        QStringLiteral("Informe um ") + config.caption + QStringLiteral(" correto");
    const int from = integerOf(first);
    // A missing first value is refused even when only a second one was typed.
    if (from < 0) return refuse(first, wrong);
    if (second->text().isEmpty()) {
        sql.addWhere(config.field + QStringLiteral("=:searchid1"));
        sql.setParamInteger(QStringLiteral("searchid1"), from);
        return true;
    }
    const int to = integerOf(second);
    if (to < 0) return refuse(second, wrong);
    // Equal bounds pass; with caption "ID", 10 then 5 is refused as "ID2 não pode ser menor que
    // ID1".
    if (to < from)
        return refuse(second, config.caption + QStringLiteral("2 não pode ser menor que ") +
                                  config.caption + QStringLiteral("1"));
    // Both ends are inclusive: 5 and 10 give id>=:searchid1 AND id<=:searchid2 with 5 and 10
    // bound.
    sql.addWhere(config.field + QStringLiteral(">=:searchid1 AND ") + config.field +
                 QStringLiteral("<=:searchid2"));
    sql.setParamInteger(QStringLiteral("searchid1"), from);
    sql.setParamInteger(QStringLiteral("searchid2"), to);
    return true;
}
