#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vedaris {

class Expander;

// The template picker's list: sixteen items in a fixed order, each with its list text, the
// template it inserts and a description. Descriptions use a single carriage return as the line
// break; those with an example end in two breaks, "Пример:", two breaks and the example value.
inline constexpr int kTemplateItemCount = 16;
inline constexpr int kFileDialogItem = 14;
inline constexpr int kAllBasesItem = 15;

// The list text of an item; empty for a number outside the list.
std::wstring TemplateItemText(int item);

// The description shown while the item is selected. Items with an example (the date and time,
// the 1C:Enterprise path, the folders, the names, all registered bases) compute it now through
// `expander`, without dialogs, so the date and time are live; a value that expands to nothing
// leaves the text ending after "Пример:" and its breaks. Empty for a number outside the list (no
// item selected).
std::wstring TemplateItemDescription(int item, Expander& expander);

// Opens the filter editor on an initial filter; the editor's filter text on OK, nullopt on Cancel.
using FilterEditorRun = std::function<std::optional<std::wstring>(const std::wstring& initial)>;

// The template text for an item: the fixed template of every item but the file dialog; for that
// one the filter editor is opened on "Все файлы (*.*)|*.*" and a non-empty filter it confirms
// goes into the template as its ARGS, otherwise the bare file template; empty for any other
// number.
std::wstring TemplateForItem(int item, const FilterEditorRun& editFilter);

}  // namespace vedaris
