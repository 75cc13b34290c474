#pragma once

// Keeping the last N archives of a backup action (ХранитьАрхивов): once the archive just written
// has passed its check, the older archives of the same family in its folder beyond the N newest
// are deleted.
//
// The family is ПутьДоАрхива as the run resolves it for the base, with the date and the time left
// open: with %ПУТЬ%%ИМЯ%_%ДАТА%.zip, the folder chosen once and the base "Склад", the family is
// the names "Склад_" + 8 digits + ".zip" in that folder, and nothing else: not another base's
// archives, not "Склад_2024.zip", not "Склад_20240305 (копия).zip".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vedaris {

// How many of a base's archives a backup action keeps (ActionParams key, a whole number). 0,
// absent, negative or not a number: all are kept. The wizard writes it only when it is not 0.
inline constexpr const wchar_t* kKeepArchivesKey = L"ХранитьАрхивов";

// In a family these stand for the 8 digits that %ДАТА% gives and the 6 of %ВРЕМЯ%. They are
// Unicode noncharacters, which no text the program is given holds.
inline constexpr wchar_t kDateDigits = L'\uFDD0';
inline constexpr wchar_t kTimeDigits = L'\uFDD1';

// The family of `pattern` (ПутьДоАрхива as the action holds it) from `expanded`, the run's first
// expansion of it: `expanded` with the values that %ДАТА% and %ВРЕМЯ% gave replaced by kDateDigits
// and kTimeDigits. The expansion copies the text between templates as it stands and puts each
// template's value in its place, so the pattern is laid over `expanded`: %ДАТА% took 8 digits,
// %ВРЕМЯ% 6, %ИМЯ% stayed as it is (no base yet), and every other template (a dialog's folder, a
// system value) some text of its own, which is taken as it stands. "" when the pattern does not
// lie over the text so, or when a date or a time stands between two templates whose values have no
// fixed length (%ПУТЬ%%ДАТА%%ФАЙЛ%): the family is then unknown and no archive is deleted. A
// pattern without a date or a time gives `expanded` itself, a family of one.
// The second expansion of the family (ExpandTemplates without dialogs, for the base) keeps the two
// characters, since they are no templates.
std::wstring ArchiveFamily(std::wstring_view pattern, std::wstring_view expanded);

// Whether `name` (a file name without its folder) is one of `familyName` (the family's file name
// part): each kDateDigits is exactly 8 of the digits 0 to 9, each kTimeDigits exactly 6, every
// other character itself, letter case ignored as the file system ignores it.
bool InArchiveFamily(std::wstring_view name, std::wstring_view familyName);

// A file directly in a folder and the time it was last written (any unit that orders; the
// program's is the file system's 100 ns ticks).
struct FolderFile {
  std::wstring name;
  std::uint64_t written = 0;
};

// The archives of the folder to delete, oldest first, when `keep` (ХранитьАрхивов) are kept:
// the files of `folder` (the folder of `archive`) that are in the family are sorted by their last
// write, newest first (of two written at the same moment the greater name counts as newer, since
// the date and time in the names grow), and all but the first `keep` go, except `archive`, the one
// just written, which is always kept. Nothing when `keep` is 0 or less (keep all), when the
// family's file name holds no date or time (it names one file), or when `archive` itself is not in
// the family (then the family is not what the run wrote). `family` and `archive` are full paths
// after the base's expansion; only their file name parts are compared.
std::vector<std::wstring> ArchivesToDelete(std::wstring_view family, std::wstring_view archive,
                                           const std::vector<FolderFile>& folder, int keep);

}  // namespace vedaris
