#pragma once

#include <string_view>

#include "core/ActionParams.h"

namespace vedaris {

class DataProtection;

// The rule of protected passwords over the DataProtection seam, beside the seam so that the
// settings state, the wizard's mapping and the run all reach it from their own layers.
//
// The passwords of an action (`Пароль`, `ПарольНаАрхив`) stay in their protected form from the
// load on, in memory as in the settings file: each is opened only where it is used, a run or the
// wizard, so a start with a thousand actions does not open a thousand passwords, and a password
// that does not open here (another user's file) is written back as it was read.
//
// In memory a password is either protected (it carries the protected mark) or, from an older file,
// plain; the wizard's passwords are protected as soon as it closes with OK.

// True for the keys whose values the settings file keeps protected.
bool IsPasswordKey(std::wstring_view key);

// The passwords of an action that are stored protected but do not open here: saved by another
// Windows user or on another computer (a settings file copied from elsewhere), or damaged. Only
// the first line of a key counts, the one that every reader of the action takes. Such a password
// is not an empty one: the wizard keeps it as stored unless a new one is typed, and a run that
// would pass it on fails instead.
struct SealedPasswords {
  bool password = false;         // Пароль
  bool archivePassword = false;  // ПарольНаАрхив
  bool operator==(const SealedPasswords&) const = default;
};

// A copy of `params` in which every protected password is opened; one that does not open here (or
// is damaged) is empty, and `sealed`, when given, says which of the two keys that hit.
ActionParams OpenPasswords(const ActionParams& params, DataProtection& protection,
                           SealedPasswords* sealed = nullptr);

// Protects every non-empty password of `params`, which must all be plain (the wizard's). Throws
// Error when the system refuses.
void ProtectPasswords(ActionParams& params, DataProtection& protection);

}  // namespace vedaris
