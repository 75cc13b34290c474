#pragma once

#include <string_view>

namespace vedaris {

// The system's comparison under the user's locale, letter case ignored (CompareStringEx with
// LOCALE_NAME_USER_DEFAULT and NORM_IGNORECASE): with Russian titles "_Архив" comes first, Latin
// before Cyrillic, and "Ёлка" stands beside "Елка", before "Женя". A TextCompare.
int CompareUserLocale(std::wstring_view a, std::wstring_view b);

}  // namespace vedaris
