/*
 * Specialises the upgrade window for this program's schema. The old version is turned into one
 * number that decides the upgrade options and where population step A starts in a fixed table of
 * stages. runStage sends one stage's commands through the window's session. SessionEvent starts
 * the next stage when it sees the id of the stage's last command complete, and past the last stage
 * it marks the step done, so the base commits. After step B the recorded version is taken from the
 * schema component.
 */
#include "TFDBUpdate.h"

#include <array>
#include <functional>

#include "TXDBDataBaseStructure.h"
#include "TXSQL.h"

namespace {

// One system right, inserted by insertRights with type "L" and the system flag "S".
struct Right {
    const char* codigo;
    const char* nome;
    const char* obs;
};

// The rights the program itself asks for; kind "L" (logical), owned by the system.
constexpr std::array<Right, 6> kSystemRights{{
    {"ADM", "Administrador", "- acesso irrestrito. "},
    {"GCU", "GENOT. CAD. USUARIO",
     "- acesso ao cadastro de usuário para a genotipagem. \r\n  - deve ser utilizado em conjunto "
     "com os direitos \r\n     de cadastramento dos usuarios."},
    {"GLB", "GENOT. LABORATORIO",
     "- acesso a geração dos dados de e para o laboratorio \r\n  - preparo dos lotes de envio; "
     "\r\n "
     " - recebimento dos resultados;"},
    {"GPP", "GENOT. PLACA/POCO", "- acesso a opção de CONTROLE de placa/poço. "},
    {"GPC", "GENOT. PLANTIO/COLET", "-acesso a opção de plantio/coleta "},
    {"GTL", "GENOT. TRAT/LOTE",
     "- acesso a opçao de controle de tratamento/lote \r\n    do projeto "},
}};

// One stage of population step A: it runs when the old version's number is below bound.
struct Stage {
    // The stage runs only when versionNumber(old) is below this value; for example, 10008 stands
    // for 1.0.8.
    int bound;
    // This must equal the id of the stage's final command; otherwise SessionEvent never matches it
    // and the chain of stages stops there.
    const char* lastId;
    std::function<void(TXSQLSessionGUI& session)> send;
};

// Configures the session's current statement, lets params bind its values, and sends it as a
// command under id. params runs before this returns, so lambdas may capture locals by reference.
void command(TXSQLSessionGUI& session, const QString& sql, const QString& id,
             const std::function<void(TXSQL&)>& params = {}) {
    TXSQL& statement = session.currentSQL();
    statement.setSQL(sql);
    if (params) params(statement);
    session.execCommand(id);
}

void insertRights(TXSQLSessionGUI& session) {
    const QString insert = QStringLiteral(
        "INSERT INTO direito (codigo,nome,tipo,direitosistema, obs) values "
        "(:codigo,:nome,:tipo,:direitosistema,:obs)");
    // The intermediate inserts go out with an empty id under the prefix "v102". The prefix is
    // cleared before the last insert, which carries "1.0.2.fim", the id its stage waits for.
    session.setAutoIdPrefix(QStringLiteral("v102"));
    for (size_t i = 0; i < kSystemRights.size(); ++i) {
        const Right& right = kSystemRights[i];
        const bool last = i + 1 == kSystemRights.size();
        if (last) session.setAutoIdPrefix(QString());
        command(session, insert, last ? QStringLiteral("1.0.2.fim") : QString(), [&](TXSQL& sql) {
            sql.setParamString(QStringLiteral("codigo"), QString::fromUtf8(right.codigo));
            sql.setParamString(QStringLiteral("nome"), QString::fromUtf8(right.nome));
            sql.setParamString(QStringLiteral("tipo"), QStringLiteral("L"));
            sql.setParamString(QStringLiteral("direitosistema"), QStringLiteral("S"));
            sql.setParamString(QStringLiteral("obs"), QString::fromUtf8(right.obs));
        });
    }
}

// Built once on first call. The stages are in ascending order of bound, which the scan in
// PopulateA relies on.
const std::array<Stage, 5>& stages() {
    static const std::array<Stage, 5> all{{
        {10002, "1.0.2.fim", insertRights},
        {10003, "1.0.3.fim",
         [](TXSQLSessionGUI& session) {
             command(
                 session,
                 QStringLiteral(
                     "UPDATE pessoa SET usuario_genot=:usuario_genot  WHERE usuario_genot is null"),
                 QStringLiteral("1.0.3.fim"), [](TXSQL& sql) {
                     sql.setParamString(QStringLiteral("usuario_genot"), QStringLiteral("N"));
                 });
         }},
        {10008, "1.0.8.fim",
         [](TXSQLSessionGUI& session) {
             command(session,
                     QStringLiteral("UPDATE zovozavaziz SET digito_placa=:digito_placa  WHERE "
                                    "digito_placa is null"),
                     QStringLiteral("1.0.8.fim"),
                     [](TXSQL& sql) { sql.setParamInteger(QStringLiteral("digito_placa"), 0); });
         }},
        {10010, "1.0.10.fim",
         [](TXSQLSessionGUI& session) {
             // This stage sends three commands. Only the last one carries its stage's lastId, so
             // the completions of "1.0.10.n1" and "1.0.10.n2" do not advance the chain.
             command(session,
                     QStringLiteral("UPDATE zovozavaziz SET tipo_amostra=:tipo_amostra  WHERE "
                                    "tipo_amostra is null"),
                     QStringLiteral("1.0.10.n1"),
                     [](TXSQL& sql) { sql.setParamInteger(QStringLiteral("tipo_amostra"), 0); });
             // Removing id 1 first lets the following insert of id 1 succeed even when the row
             // already exists.
             command(session, QStringLiteral("DELETE FROM API_MODELO  WHERE (ID = :ID) "),
                     QStringLiteral("1.0.10.n2"),
                     [](TXSQL& sql) { sql.setParamInteger(QStringLiteral("ID"), 1); });
             command(session,
                     QStringLiteral("INSERT INTO API_MODELO  ( id, nome )  VALUES  (:id,:nome ) "),
                     QStringLiteral("1.0.10.fim"), [](TXSQL& sql) {
                         sql.setParamInteger(QStringLiteral("id"), 1);
                         sql.setParamString(QStringLiteral("nome"), QStringLiteral("QUORIX"));
                     });
         }},
        {10011, "1.0.11.fim",
         [](TXSQLSessionGUI& session) {
             // Both statuses are set in the rows where status_prod is null.
             command(session,
                     QStringLiteral("UPDATE zovozavaziz SET status_prod=0, status_merge=0  WHERE "
                                    "status_prod is null"),
                     QStringLiteral("1.0.11.fim"));
         }},
    }};
    return all;
}

}  // namespace

int TFDBUpdate::versionNumber(const TXVersion& version) {
    // For example, 1.0.10 gives 10010; distinct versions give distinct numbers only while minor
    // and release stay below 100.
    return version.major * 10000 + version.minor * 100 + version.release;
}

void TFDBUpdate::DecideOptions(const TXVersion& oldVersion, const TXVersion&, bool& firstOption,
                               bool& secondOption) {
    // Both options are on from 1.0.0 (10000) upward; 0.9.5 gives 905, so both are off.
    firstOption = secondOption = versionNumber(oldVersion) >= 10000;
}

void TFDBUpdate::PopulateA(const TXVersion& oldVersion, const TXVersion&) {
    const int number = versionNumber(oldVersion);
    size_t first = 0;
    while (first < stages().size() && stages()[first].bound <= number) ++first;
    runStage(first);
}

void TFDBUpdate::runStage(size_t index) {
    // Past the table nothing is sent; marking the step done lets the base's advanceStep send the
    // commit.
    if (index >= stages().size()) return setStepDone();
    stages()[index].send(Session());
}

void TFDBUpdate::SessionEvent(const QString& requestId, TXSQL* sql) {
    // The base runs first, so the commit id is recognised; no stage uses the commit id, so the
    // loop ignores it.
    TFXDBUpdate::SessionEvent(requestId, sql);
    for (size_t i = 0; i < stages().size(); ++i) {
        if (requestId == QLatin1String(stages()[i].lastId)) {
            runStage(i + 1);
            break;
        }
    }
    // Select statements are freed after handling; commands arrive with nullptr.
    if (sql) Session().freeSQL(sql);
}

void TFDBUpdate::UpgradeEndCompleted(const QString& cfg, TXVersion& version) {
    TFXDBUpdate::UpgradeEndCompleted(cfg, version);
    const TUpdateData* row = rowData(cfg);
    // The base resets and then queues step B. stepBSucceeded is true here only if step B committed
    // before that call returned; otherwise version is left as the caller passed it.
    if (!stepBSucceeded() || !row) return;
    // The version is parsed from the schema component's Version text and marked valid, so the data
    // client records it.
    version = TXVersion::parse(row->schema->Version());
    version.invalid = false;
}
