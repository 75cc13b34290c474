#pragma once

#include <string>

#include "core/ActionParams.h"

namespace vedaris {

// One entry of the action list. The list is ordered: its order is the display, run and file
// order. The check mark is never stored: a loaded or added action starts unticked.
struct Action {
  std::wstring name;  // display name; may be empty and need not be unique
  ActionParams params;
  bool checked = false;

  bool operator==(const Action&) const = default;
};

}  // namespace vedaris
