#pragma once
// The logged-in user whose default crop, season and agreement the selectors start from:
// the program main window's user, or, without a main window (tools, tests), the stand-in
// given here.
class TAppUser;

namespace ApplicationUser {

// The user, or nullptr when there is none.
TAppUser* current();
// The user to use while no main window exists; nullptr removes it.
void setStandIn(TAppUser* user);

}  // namespace ApplicationUser
