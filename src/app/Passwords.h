#pragma once

#include <string_view>

#include "core/ActionParams.h"

namespace vedaris {

class DataProtection;

// The passwords of an action (`Пароль`, `ПарольНаАрхив`) stay in their protected form from the
// load on, in memory as in the settings file: each is opened only where it is used, a run or the
// wizard, so a start with a thousand actions does not open a thousand passwords, and a password
// that does not open here (another user's file) is written back as it was read.
//
// In memory a password is either protected (it carries the protected mark) or, from an older file,
// plain; the wizard's passwords are protected as soon as it closes with OK.

// True for the keys whose values the settings file keeps protected.
bool IsPasswordKey(std::wstring_view key);

// A copy of `params` in which every protected password is opened; one that does not open here (or
// is damaged) is empty.
ActionParams OpenPasswords(const ActionParams& params, DataProtection& protection);

// Protects every non-empty password of `params`, which must all be plain (the wizard's). Throws
// Error when the system refuses.
void ProtectPasswords(ActionParams& params, DataProtection& protection);

}  // namespace vedaris
