#pragma once

// A stand-in for the user's locale in the native tests, ordered as a Russian user's Windows
// orders titles: punctuation before digits, digits before Latin letters, Latin before Cyrillic
// letters in the order of the alphabet, Ё beside Е (after it when all else is equal), letter case
// ignored.

#include <string_view>
#include <utility>

#include "core/Text.h"

namespace vedaris::testing_order {

// A character's (primary, secondary) weight.
inline std::pair<int, int> Weight(wchar_t c) {
  const wchar_t u = UpperChar(c);
  if (u == L'Ё') return {3000 + (L'Е' - L'А'), 1};
  if (u >= L'А' && u <= L'Я') return {3000 + (u - L'А'), 0};
  if (u >= L'A' && u <= L'Z') return {2000 + (u - L'A'), 0};
  if (u >= L'0' && u <= L'9') return {1000 + (u - L'0'), 0};
  return {1, static_cast<int>(u)};
}

inline int RussianOrder(std::wstring_view a, std::wstring_view b) {
  for (int level = 0; level < 2; ++level) {
    for (std::size_t i = 0; i < a.size() || i < b.size(); ++i) {
      if (i == a.size()) return -1;
      if (i == b.size()) return 1;
      const auto wa = Weight(a[i]), wb = Weight(b[i]);
      const int x = level == 0 ? wa.first : wa.second, y = level == 0 ? wb.first : wb.second;
      if (x != y) return x < y ? -1 : 1;
    }
  }
  return 0;
}

}  // namespace vedaris::testing_order
