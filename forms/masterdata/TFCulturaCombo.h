#pragma once
// An embedded frame for choosing a crop among those linked to the logged user
// (USUARIOCULTURA). It has its own session component (OP "geral"); its lookup combo boxes
// load when the session becomes ready and then select the user's defaults. The season and
// agreement frames add their boxes as further choices that depend on the crop: a change of
// crop empties them and asks their lists again.
//
// ECultura->OnChange is left to the owner as its hook for a change of crop.
#include <QFrame>
#include <QLabel>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>
#include "TXLookUpComboBox.h"
#include "TXSQLSessionGUI.h"
#include "XVariant.h"

class QVBoxLayout;
class TAppUser;

class TFCulturaCombo : public QFrame {
    Q_OBJECT
public:
    explicit TFCulturaCombo(QWidget* parent = nullptr);
    ~TFCulturaCombo() override;

    TXSQLSessionGUI& Session() { return *session_; }

    QLabel* LCultura = nullptr;
    TXLookUpComboBox* ECultura = nullptr;

    // Requires each choice in turn ("Selecione a cultura", ...); the first one missing is
    // shown in an error box and answers false.
    bool CheckChosen();
    // The selected entry's id: null for none, 0 for a selected null entry.
    XVariant chosenCropId() const { return chosenId(*ECultura); }
    // The selected entry's text, empty for none.
    QString chosenCropName() const { return chosenText(*ECultura); }

protected:
    // Adds a caption and a lookup combo box (request id callId, query sql) whose list
    // selects userDefault when it arrives; missing is the message of CheckChosen. Every
    // choice after the crop's depends on the crop: its query gets the chosen crop as the
    // integer parameter id_cultura, then what moreParameters sets.
    TXLookUpComboBox* addChoice(const QString& caption, QLabel*& label, const QString& name,
                                const QString& callId, const QStringList& sql,
                                const std::function<qint32(const TAppUser&)>& userDefault,
                                const QString& missing,
                                const std::function<void(TXSQL&)>& moreParameters = {});
    static XVariant chosenId(const TXLookUpComboBox& box);
    static QString chosenText(const TXLookUpComboBox& box);
    // The logged user's id as the integer parameter name.
    static void setUserParameter(TXSQL& sql, const QString& name);

private:
    struct Choice {
        TXLookUpComboBox* box;
        std::function<qint32(const TAppUser&)> userDefault;
        QString missing;
        XVariant loadedCrop;  // the crop the list was last asked for
    };

    void listArrived(const QString& id);
    void cropChanged();

    std::unique_ptr<TXSQLSessionGUI> session_;
    QVBoxLayout* layout_ = nullptr;
    std::vector<Choice> choices_;
};
