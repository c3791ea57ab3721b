#pragma once
// The application user of this program: the library's user plus the stored favourites and
// the user's default crop, season and agreement (ids start at -1: none). Like every field
// of the user, a change to a different value raises the user's change callback.
#include <QByteArray>
#include <QString>
#include "TXAppUser.h"
#include "TXDataList.h"

class TAppUser : public TXAppUser {
public:
    const QByteArray& favoritos() const { return favoritos_; }
    void setFavoritos(const QByteArray& value) { change(favoritos_, value); }
    qint32 userCultura() const { return userCultura_; }
    void setUserCultura(qint32 value) { change(userCultura_, value); }
    const QString& nomeCultura() const { return nomeCultura_; }
    void setNomeCultura(const QString& value) { change(nomeCultura_, value); }
    qint32 userSafra() const { return userSafra_; }
    void setUserSafra(qint32 value) { change(userSafra_, value); }
    const QString& codigoSafra() const { return codigoSafra_; }
    void setCodigoSafra(const QString& value) { change(codigoSafra_, value); }
    qint32 userConvenio() const { return userConvenio_; }
    void setUserConvenio(qint32 value) { change(userConvenio_, value); }
    const QString& nomeConvenio() const { return nomeConvenio_; }
    void setNomeConvenio(const QString& value) { change(nomeConvenio_, value); }
    // Free values kept with the user for the screens.
    TXDataList& values() { return values_; }

private:
    QByteArray favoritos_;
    qint32 userCultura_ = -1;
    QString nomeCultura_;
    qint32 userSafra_ = -1;
    QString codigoSafra_;
    qint32 userConvenio_ = -1;
    QString nomeConvenio_;
    TXDataList values_;
};
