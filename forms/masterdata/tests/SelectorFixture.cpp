#include "SelectorFixture.h"

#include "ApplicationUser.h"
#include "Cp1252.h"
#include "StorageScrambler.h"
#include "TXLookUpComboBox.h"
#include "TXSQL.h"
#include "XInstallSettings.h"

void SelectorFixture::SetUp() {
    // The scrambled bytes are turned into text through the Windows-1252 decode, one character per
    // byte, so the string parameter carries every scrambled byte unchanged.
    const QString password = Cp1252::decode(
        StorageScrambler::write(kPassword, XInstallSettings::current().passwordKey().toLatin1()));
    // Deletes run from the tables that point at others to the tables they point at, and inserts
    // run the other way, so no row is removed or added while a reference to it is missing. JOAO
    // gets no USUARIOCULTURA row and no default columns.
    ASSERT_EQ(run({"DELETE FROM CONVENIOCULTURAUSUARIO",
                   "DELETE FROM USUARIOCULTURA",
                   "DELETE FROM USUARIOGRUSUARIO",
                   "DELETE FROM GRUSUARIODIREITO",
                   "DELETE FROM GRUSUARIO",
                   "DELETE FROM USUARIO",
                   "DELETE FROM PESSOA",
                   "DELETE FROM CONVENIOCULTURA",
                   "DELETE FROM CONVENIO",
                   "DELETE FROM SAFRA",
                   "DELETE FROM CULTURA",
                   "INSERT INTO PESSOA (ID, NOME, USUARIO) VALUES (7, 'Maria Souza', 'S')",
                   "INSERT INTO PESSOA (ID, NOME, USUARIO) VALUES (8, 'Joao Lima', 'S')",
                   "INSERT INTO CULTURA (ID, NOME) VALUES (1, 'SOJA')",
                   "INSERT INTO CULTURA (ID, NOME) VALUES (2, 'MILHO')",
                   "INSERT INTO CULTURA (ID, NOME) VALUES (3, 'TRIGO')",
                   "INSERT INTO SAFRA (ID, CODIGO, ID_CULTURA) VALUES (11, '2023/24', 1)",
                   "INSERT INTO SAFRA (ID, CODIGO, ID_CULTURA) VALUES (12, '2024/25', 1)",
                   "INSERT INTO SAFRA (ID, CODIGO, ID_CULTURA) VALUES (13, '2024', 2)",
                   "INSERT INTO CONVENIO (ID, NOME) VALUES (21, 'ALFA')",
                   "INSERT INTO CONVENIO (ID, NOME) VALUES (22, 'BETA')",
                   "INSERT INTO CONVENIOCULTURA (ID_CONVENIO, ID_CULTURA) VALUES (21, 1)",
                   "INSERT INTO CONVENIOCULTURA (ID_CONVENIO, ID_CULTURA) VALUES (22, 2)",
                   "INSERT INTO USUARIO (ID, CODIGO, USERCULTURA, USERSAFRA, USERCONVENIO) "
                   "VALUES (7, 'MARIA', 1, 11, 21)",
                   "INSERT INTO USUARIO (ID, CODIGO) VALUES (8, 'JOAO')",
                   "INSERT INTO USUARIOCULTURA (ID_CULTURA, ID_USUARIO) VALUES (1, 7)",
                   "INSERT INTO USUARIOCULTURA (ID_CULTURA, ID_USUARIO) VALUES (2, 7)",
                   "INSERT INTO CONVENIOCULTURAUSUARIO (ID_CONVENIO, ID_PESSOA, ID_CULTURA) "
                   "VALUES (21, 7, 1)",
                   "INSERT INTO CONVENIOCULTURAUSUARIO (ID_CONVENIO, ID_PESSOA, ID_CULTURA) "
                   "VALUES (22, 7, 2)"}),
              QString());
    // The password is bound as a parameter. Only the last event is checked: it must be
    // ssCommandDone, and its error text is printed otherwise.
    const auto events =
        client->command(*checker, QStringLiteral("UPDATE USUARIO SET SENHA = :senha WHERE ID = 7"),
                        [&](TXSQL& sql) { sql.setParamString(QStringLiteral("senha"), password); });
    ASSERT_EQ(events.back().state, ssCommandDone) << events.back().error.toStdString();
    standInFor(kMaria);
    ApplicationUser::setStandIn(&user);
}

void SelectorFixture::TearDown() {
    settle();
    ApplicationUser::setStandIn(nullptr);
}

void SelectorFixture::standInFor(qint32 id) {
    // Every id other than kMaria gets JOAO's code, -1 ids and empty names, which is how "no
    // default" is given here. The id itself is stored as passed.
    const bool maria = id == kMaria;
    user.setId(id);
    user.setCode(maria ? QStringLiteral("MARIA") : QStringLiteral("JOAO"));
    user.setUserCultura(maria ? 1 : -1);
    user.setNomeCultura(maria ? QStringLiteral("SOJA") : QString());
    user.setUserSafra(maria ? 11 : -1);
    user.setCodigoSafra(maria ? QStringLiteral("2023/24") : QString());
    user.setUserConvenio(maria ? 21 : -1);
    user.setNomeConvenio(maria ? QStringLiteral("ALFA") : QString());
}

QStringList SelectorFixture::texts(const TXLookUpComboBox& box) {
    QStringList out;
    // Entries are read in list order, so tests can check the order too, such as seasons newest
    // first.
    for (int i = 0; i < box.entryCount(); ++i) out << box.entry(i).name;
    return out;
}

QStringList SelectorFixture::defaultsOf(qint32 id) {
    // One element per matching row. The JOAO test expects "-:-:-", so empty columns come back as
    // "-".
    return rows(QStringLiteral("SELECT USERCULTURA, USERSAFRA, USERCONVENIO FROM USUARIO WHERE "
                               "ID = %1")
                    .arg(id));
}

void SelectorFixture::pick(TXLookUpComboBox* box, const QString& text) {
    const int index = box->findText(text);
    // A failed ASSERT here returns only from pick, not from the calling test, which goes on with
    // the box unchanged.
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, because Qt emits it only on user interaction. It is
    // emitted by hand with the same index so the owners react as to a real choice.
    emit box->activated(index);
}
