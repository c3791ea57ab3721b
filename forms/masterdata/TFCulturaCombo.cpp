/*
 * Stacks labelled lookup boxes on a session of its own. The first box picks a crop linked to the
 * current user, and each later box is loaded for the chosen crop. Every list arrives through
 * OnSelect at listArrived, which selects the user's default in that box. A crop change reloads
 * each later list that was asked for another crop, and CheckChosen reports the first empty box.
 */
#include "TFCulturaCombo.h"

#include <QVBoxLayout>

#include "ApplicationUser.h"
#include "TAppUser.h"
#include "TXMainExec.h"
#include "TXSQL.h"
#include "XException.h"
#include "XMessageSink.h"

TFCulturaCombo::TFCulturaCombo(QWidget* parent)
    : QFrame(parent), session_(std::make_unique<TXSQLSessionGUI>(QStringLiteral("Session"))) {
    setObjectName(QStringLiteral("FCulturaCombo"));
    session_->setOP(QStringLiteral("geral"));
    session_->OnSelect = [this](TXSQLSessionGUI*, const QString& id, TXSQL*) { listArrived(id); };
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(2);

    ECultura = addChoice(
        QStringLiteral("Cultura"), LCultura, QStringLiteral("ECultura"), QStringLiteral("cultura"),
        {QStringLiteral("select cultura.id, cultura.nome"),
         QStringLiteral("  from cultura, usuariocultura"),
         QStringLiteral(" where cultura.id = usuariocultura.id_cultura"),
         QStringLiteral("   and usuariocultura.id_usuario=:id_usuario  "),
         QStringLiteral(" order by cultura.nome")},
        [](const TAppUser& user) { return user.userCultura(); },
        QStringLiteral("Selecione a cultura"));
    // The user parameter is set only when the statement, in upper case, names :ID_USUARIO.
    ECultura->OnSaveParameters = [](TXLookUpComboBox*, TXSQL& sql) {
        if (sql.sqlText().toUpper().contains(QLatin1String(":ID_USUARIO")))
            setUserParameter(sql, QStringLiteral("id_usuario"));
    };
    connect(ECultura, &TXLookUpComboBox::changed, this, &TFCulturaCombo::cropChanged);

    // the session opens once whoever created the frame has placed it
    TXMainExec::instance().post(this, [this] {
        try {
            session_->loaded();
        } catch (const XException& e) {
            XMessageSink::error(e.message());
        }
    });
}

TFCulturaCombo::~TFCulturaCombo() {
    // session_ is a member and is destroyed before the base QFrame deletes the child boxes, so
    // each box is detached from it here.
    for (Choice& choice : choices_) choice.box->setSQLSessionGUI(nullptr);
}

TXLookUpComboBox* TFCulturaCombo::addChoice(
    const QString& caption, QLabel*& label, const QString& name, const QString& callId,
    const QStringList& sql, const std::function<qint32(const TAppUser&)>& userDefault,
    const QString& missing, const std::function<void(TXSQL&)>& moreParameters) {
    label = new QLabel(caption, this);
    label->setObjectName(QLatin1Char('L') + name.mid(1));
    auto* box = new TXLookUpComboBox(this);
    box->setObjectName(name);
    box->CallId = callId;
    box->setSQL(sql);
    layout_->addWidget(label);
    layout_->addWidget(box);
    // index is captured by value because choices_ can grow and move its elements, so the hook
    // looks up the choice on each call. The first box gets no hook because it is the crop itself.
    const size_t index = choices_.size();
    choices_.push_back({box, userDefault, missing, XVariant()});
    if (index > 0) {
        box->OnSaveParameters = [this, index, moreParameters](TXLookUpComboBox*, TXSQL& query) {
            const XVariant crop = chosenCropId();
            // Recording the crop each request was made for lets cropChanged keep a list that was
            // already asked for that crop.
            choices_[index].loadedCrop = crop;
            query.setParamInteger(QStringLiteral("id_cultura"), crop);
            if (moreParameters) moreParameters(query);
        };
    }
    box->setSQLSessionGUI(session_.get());
    return box;
}

bool TFCulturaCombo::CheckChosen() {
    for (const Choice& choice : choices_) {
        if (chosenId(*choice.box).isNullOrEmpty()) {
            XMessageSink::error(choice.missing);
            return false;
        }
    }
    return true;
}

XVariant TFCulturaCombo::chosenId(const TXLookUpComboBox& box) {
    // With a null first entry, index 0 counts as chosen with id 0, so CheckChosen accepts it;
    // otherwise an empty selected id fails.
    if (box.DropDownNull() && box.currentIndex() == 0) return XVariant::fromInt(0);
    return box.selectedId();
}

QString TFCulturaCombo::chosenText(const TXLookUpComboBox& box) {
    return box.currentIndex() < 0 ? QString() : box.itemText(box.currentIndex());
}

void TFCulturaCombo::setUserParameter(TXSQL& sql, const QString& name) {
    const TAppUser* user = ApplicationUser::current();
    // Without a user the parameter is null, so the user-linked crop list cannot match any row.
    sql.setParamInteger(name, user ? XVariant::fromInt(user->id()) : XVariant::null());
}

void TFCulturaCombo::listArrived(const QString& id) {
    const TAppUser* user = ApplicationUser::current();
    for (const Choice& choice : choices_) {
        // Answers are matched to boxes by request id without regard to case; only the first
        // matching box takes its default, and an answer that no box asked for is ignored.
        if (id.compare(choice.box->requestId(), Qt::CaseInsensitive) != 0) continue;
        choice.box->selectById(user ? XVariant::fromInt(choice.userDefault(*user))
                                    : XVariant::null());
        return;
    }
}

void TFCulturaCombo::cropChanged() {
    const XVariant crop = chosenCropId();
    for (size_t i = 1; i < choices_.size(); ++i) {
        Choice& choice = choices_[i];
        // the list asked (or being asked) for this crop stays
        if (choice.box->requested() && choice.loadedCrop == crop) continue;
        choice.box->clearEntries();
        choice.box->reload();
    }
}
