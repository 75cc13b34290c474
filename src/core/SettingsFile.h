#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vedaris {

// The settings file: an INI text file in code page 1251, read and written by our own code so that
// nothing depends on the system code page or on the system's letter-case folding.
//
// Reading keeps to the rules of the Windows private profile functions:
// - lines end with CR LF, LF or a lone CR; blank lines are skipped; a line whose first non-blank
//   character is ";" is a comment;
// - "[name]" starts a section (the name between "[" and the last "]", blanks trimmed); a line that
//   opens with "[" but has no "]" is ignored; entries before the first section belong to none and
//   are ignored;
// - any other line is an entry: the key is the text before the first "=", the value the text after
//   it, both trimmed of blanks and control characters; a line without "=" is a key with an empty
//   value; a value enclosed in one pair of double or of single quotes loses them; a value is kept
//   at most kMaxValueLength characters long;
// - section and key names compare with letter case ignored, Cyrillic included;
// - a section counts as present only when it holds at least one entry;
// - a section that appears twice is one section: the entries of the later header follow those of
//   the earlier one, so no entry is lost (Windows would read only the first);
// - a key that appears twice in a section stays twice: Entries and KeyNames list every line with
//   its own value, Value finds the first;
// - a NUL byte ends the text of its line (as the Windows functions' strings would end there);
// - a file that starts with the UTF-8 byte order mark is read as UTF-8, one that starts with the
//   UTF-16 little-endian mark as UTF-16, as Notepad may save it; anything else is code page 1251.
//
// Writing produces exactly the sections and entries that were added, in the order they were
// added: "[name]" then "key=value" lines, a blank line between sections, CR LF line ends, code
// page 1251. Sections without entries are left out. Values are written as they stand, except that
// a value the reading rules would change (blanks or control characters at an end, or one pair of
// enclosing quotes) is written inside one more pair of double quotes, so it reads back unchanged
// here and through the Windows functions alike. A line break (or NUL) inside a name or value is
// written as a blank, so a value can never start a line of its own.
class SettingsFile {
 public:
  static constexpr std::size_t kMaxValueLength = 2047;

  struct Entry {
    std::wstring key;
    std::wstring value;
  };
  struct Section {
    std::wstring name;
    std::vector<Entry> entries;
  };

  SettingsFile() = default;

  static SettingsFile Parse(std::string_view bytes);
  std::string Serialize() const;

  // Null when the section is absent or holds no entry.
  const Section* FindSection(std::wstring_view name) const;
  bool HasSection(std::wstring_view name) const { return FindSection(name) != nullptr; }
  // Every entry's key in file order; empty for an absent section.
  std::vector<std::wstring> KeyNames(std::wstring_view section) const;
  // The value of the first entry with that key.
  std::optional<std::wstring> Value(std::wstring_view section, std::wstring_view key) const;
  // All sections in order of first appearance, empty ones included.
  const std::vector<Section>& Sections() const { return sections_; }

  // Adds an entry at the end of the section, creating the section at the end of the file when it
  // is new. No trimming or limit applies: they are rules of reading.
  void Add(std::wstring_view section, std::wstring_view key, std::wstring_view value);

 private:
  std::size_t SectionIndex(std::wstring_view name);  // creates the section when it is new

  std::vector<Section> sections_;
  std::unordered_map<std::wstring, std::size_t> index_;  // upper-cased name -> position
};

}  // namespace vedaris
