/*
 * Shows one label per level, the crop's first and then any levels a subclass adds. Each label
 * starts from the application user's default, and the server is asked for a name only when another
 * id is shown. Requests go through the panel's own session. OnReady sends each level's outstanding
 * request, while OnSelect and OnSQLError both end in answered, which matches the request id to a
 * level, writes the text and asks again if the shown id changed meanwhile. A level has at most one
 * request in flight, tracked by pending and askedId.
 */
#include "TFCulturaPanel.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "ApplicationUser.h"
#include "TAppUser.h"
#include "TXMainExec.h"
#include "TXSQL.h"
#include "XException.h"
#include "XMessageSink.h"

TFCulturaPanel::TFCulturaPanel(QWidget* parent)
    : QFrame(parent), session_(std::make_unique<TXSQLSessionGUI>(QStringLiteral("Session"))) {
    setObjectName(QStringLiteral("FCulturaPanel"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    auto* inner = new QFrame(this);
    inner->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    outer->addWidget(inner);
    grid_ = new QGridLayout(inner);
    grid_->setContentsMargins(4, 2, 4, 2);
    grid_->setColumnStretch(1, 1);

    session_->setOP(QStringLiteral("geral"));
    // Levels shown before the session is ready only set nameNeeded; their queries go out from
    // here.
    session_->OnReady = [this](TXSQLSessionGUI*) {
        for (Level& level : levels_) askName(level);
    };
    session_->OnSelect = [this](TXSQLSessionGUI*, const QString& id, TXSQL* sql) {
        answered(id, sql);
    };
    // An error counts as an answer with no result: pending is cleared so the level can ask again,
    // and the label stays as showLevel left it.
    session_->OnSQLError = [this](TXSQLSessionGUI*, const QString& id, const QString&) {
        answered(id, nullptr);
    };

    addLevel(
        {QStringLiteral("Cultura"), QStringLiteral("LCultura"), QStringLiteral("Lnome_cultura"),
         QStringLiteral("select nome from cultura where id=:id"), QStringLiteral("nome"),
         QStringLiteral("culturanome"),
         [](const TAppUser& user) {
             return UserDefault{user.userCultura(), user.nomeCultura()};
         }},
        LCultura, Lnome_cultura);

    // Session loading is handed to TXMainExec::post; an XException from it is shown in an error
    // box instead of escaping.
    TXMainExec::instance().post(this, [this] {
        try {
            session_->loaded();
        } catch (const XException& e) {
            XMessageSink::error(e.message());
        }
    });
}

TFCulturaPanel::~TFCulturaPanel() = default;

void TFCulturaPanel::addLevel(const LevelSpec& spec, QLabel*& title, QLabel*& label) {
    QWidget* area = grid_->parentWidget();
    const int row = int(levels_.size());
    title = new QLabel(spec.caption, area);
    title->setObjectName(spec.titleName);
    label = new QLabel(area);
    label->setObjectName(spec.labelName);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    grid_->addWidget(title, row, 0);
    grid_->addWidget(label, row, 1);
    // at creation the level shows the user's default
    const TAppUser* user = ApplicationUser::current();
    // Without a logged user the level starts with id -1 and empty text, so showing any other id
    // asks the server.
    const UserDefault shown = user ? spec.userDefault(*user) : UserDefault{-1, QString()};
    label->setText(shown.text);
    levels_.push_back({spec, label, shown.id});
}

void TFCulturaPanel::showLevel(int index, qint32 id) {
    Level& level = levels_.at(size_t(index));
    // Showing the id already shown does nothing, so no repeat request goes out.
    if (id == level.id) return;
    level.id = id;
    if (const TAppUser* user = ApplicationUser::current()) {
        const UserDefault known = level.spec.userDefault(*user);
        // The user's default id takes the text kept for it without a query; clearing nameNeeded
        // also makes an answer still pending for an older id be dropped.
        if (id == known.id) {
            level.label->setText(known.text);
            level.nameNeeded = false;
            return;
        }
    }
    level.label->clear();
    level.nameNeeded = true;
    askName(level);
}

void TFCulturaPanel::askName(Level& level) {
    // If a request is pending, nameNeeded stays true and answered calls askName again once the
    // answer arrives.
    if (!level.nameNeeded || level.pending || !session_->isReady()) return;
    level.nameNeeded = false;
    try {
        TXSQL& sql = session_->currentSQL();
        sql.clear();
        sql.clearParams();
        sql.setSQL(level.spec.query);
        sql.setParamInteger(QStringLiteral("id"), level.id);
        session_->execSelect(level.spec.requestId);
        // Set only after execSelect returns; if it throws, the level is neither pending nor
        // needing a name, and the error is shown.
        level.pending = true;
        level.askedId = level.id;
    } catch (const XException& e) {
        XMessageSink::error(e.message());
    }
}

void TFCulturaPanel::answered(const QString& requestId, TXSQL* sql) {
    for (Level& level : levels_) {
        // Request ids are compared without case; the first level whose id matches takes the
        // answer.
        if (requestId.compare(level.spec.requestId, Qt::CaseInsensitive) != 0) continue;
        level.pending = false;
        // an answer for an id no longer shown is dropped; a newer id is asked now
        if (sql && !level.nameNeeded && level.askedId == level.id) {
            sql->first();
            // No row gives a null value, which empties the label.
            const XVariant& value = sql->isEOF() ? XVariant::null() : sql->value(level.spec.field);
            level.label->setText(value.isNullOrEmpty() ? QString() : value.toString());
        }
        if (sql) session_->freeSQL(sql);
        askName(level);
        return;
    }
}
