#pragma once
// The crops, seasons and agreements the selector tests start from, on the shared server:
//   MARIA (id 7) may use SOJA (1) and MILHO (2), not TRIGO (3); her defaults are SOJA,
//   season 2023/24 (11) and agreement ALFA (21). SOJA has the seasons 2023/24 and 2024/25
//   (12), MILHO the season 2024 (13). She is listed in ALFA for SOJA and in BETA (22) for
//   MILHO. JOAO (id 8) has no crop and no defaults.
// The application user is a stand-in for MARIA unless a test logs in.
#include <QStringList>
#include "SchemaServerFixture.h"
#include "TAppUser.h"
#include "XScriptedMessageBox.h"

class TXLookUpComboBox;

class SelectorFixture : public SchemaServerFixture {
public:
    static constexpr qint32 kMaria = 7;
    static constexpr qint32 kJoao = 8;
    // MARIA's password as the login checks it.
    static inline const char* kPassword = "SEGREDO";

    void SetUp() override;
    void TearDown() override;

    // Makes the stand-in user the given one, with MARIA's defaults or none.
    void standInFor(qint32 id);
    // The texts of a combo box's entries.
    static QStringList texts(const TXLookUpComboBox& box);
    // Picks the entry with text as the user does.
    static void pick(TXLookUpComboBox* box, const QString& text);
    // The user row's three defaults, "crop:season:agreement".
    static QStringList defaultsOf(qint32 id);

    TAppUser user;
    XScriptedMessageBox boxes;
};
