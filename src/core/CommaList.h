#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vedaris {

// The one-line form in which the program writes a list of texts into one value (file masks, the
// bases chosen for %БАЗЫ%, the remembered bases).
//
// Writing: items joined by ","; an item holding a blank, a comma, a double quote or a control
// character is quoted, inner quotes doubled; a list of exactly one empty item is written as "";
// any other empty item as nothing (so an empty last item leaves a trailing comma).
//
// Reading: leading blanks are skipped; a quoted item runs to its closing quote ("" inside stands
// for one quote); an unquoted item ends at the first blank, comma or control character; two
// commas in a row enclose an empty item, and a comma at the very end adds one empty item.
std::wstring WriteCommaList(const std::vector<std::wstring>& items);
std::vector<std::wstring> ReadCommaList(std::wstring_view text);

}  // namespace vedaris
