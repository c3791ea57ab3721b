#include "ApplicationUser.h"

#include "TAppUser.h"
#include "TFXMain.h"

namespace {
TAppUser* standIn = nullptr;
}

TAppUser* ApplicationUser::current() {
    if (TFXMain* main = TFXMain::instance()) return dynamic_cast<TAppUser*>(main->appUser());
    return standIn;
}

void ApplicationUser::setStandIn(TAppUser* user) {
    standIn = user;
}
