#pragma once
// An embedded frame that shows a crop's name for an id. The application user's default
// shows at once; another id is asked from the server with its own session component
// (OP "geral"). The season and agreement panels add their levels the same way.
//
// Each level keeps the id it shows and whether its name is still to be asked; an id asked
// for while the previous one's answer is pending is asked again once that answer arrives.
#include <QFrame>
#include <QLabel>
#include <functional>
#include <memory>
#include <vector>
#include "TXSQLSessionGUI.h"

class QGridLayout;
class TAppUser;

class TFCulturaPanel : public QFrame {
    Q_OBJECT
public:
    explicit TFCulturaPanel(QWidget* parent = nullptr);
    ~TFCulturaPanel() override;

    TXSQLSessionGUI& Session() { return *session_; }

    QLabel* LCultura = nullptr;
    QLabel* Lnome_cultura = nullptr;

    void ShowCrop(qint32 id) { showLevel(0, id); }
    QString cropName() const { return Lnome_cultura->text(); }

protected:
    // The user's default of a level: its id and the text kept for it.
    struct UserDefault {
        qint32 id;
        QString text;
    };
    // A level: its caption and the label names, the query that answers the text for the
    // integer parameter id in column field, its request id, and the user's default.
    struct LevelSpec {
        QString caption;
        QString titleName;
        QString labelName;
        QString query;
        QString field;
        QString requestId;
        std::function<UserDefault(const TAppUser&)> userDefault;
    };
    // Adds a level in the next row; title shows the caption, label the text.
    void addLevel(const LevelSpec& spec, QLabel*& title, QLabel*& label);
    void showLevel(int index, qint32 id);

private:
    struct Level {
        LevelSpec spec;
        QLabel* label;
        qint32 id;
        bool nameNeeded = false;
        bool pending = false;
        qint32 askedId = -1;
    };

    void askName(Level& level);
    void answered(const QString& requestId, TXSQL* sql);

    std::unique_ptr<TXSQLSessionGUI> session_;
    QGridLayout* grid_ = nullptr;
    std::vector<Level> levels_;
};
