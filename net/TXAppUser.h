#pragma once
// The logged-in user's identity: id, logged-in flag, name, password and login code. Setting
// a field to a different value stores it and raises the change callback; setting the same
// value does nothing. A new user is logged out with empty code and password.

#include <QString>
#include <functional>

#include "TXObject.h"

class TXAppUser : public TXObject {
public:
    using ChangeCallback = std::function<void(TXAppUser* user)>;

    TXAppUser() = default;
    TXAppUser(const TXAppUser&) = delete;
    TXAppUser& operator=(const TXAppUser&) = delete;

    qint32 id() const { return id_; }
    void setId(qint32 id) { change(id_, id); }
    bool isLogged() const { return logged_; }
    void setLogged(bool logged) { change(logged_, logged); }
    const QString& name() const { return name_; }
    void setName(const QString& name) { change(name_, name); }
    const QString& password() const { return password_; }
    void setPassword(const QString& password) { change(password_, password); }
    // The login code, stored upper case.
    const QString& code() const { return code_; }
    void setCode(const QString& code) { change(code_, code.toUpper()); }

    ChangeCallback OnChange;

protected:
    // Stores value into field and raises the callback when it differs; subclasses use it for
    // their own fields.
    template <typename T>
    void change(T& field, const T& value) {
        if (field == value) return;
        field = value;
        if (OnChange) OnChange(this);
    }

private:
    qint32 id_ = 0;
    bool logged_ = false;
    QString name_;
    QString password_;
    QString code_;
};
