#pragma once

#include <cstddef>
#include <memory>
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

  // The texts of sections and entries live in the file object: they stay valid while it does, and
  // a move keeps them (a copy is not allowed for that reason).
  struct Entry {
    std::wstring_view key;
    std::wstring_view value;
  };
  struct Section {
    std::wstring_view name;
    std::vector<Entry> entries;
  };

  SettingsFile() = default;
  SettingsFile(const SettingsFile&) = delete;
  SettingsFile& operator=(const SettingsFile&) = delete;
  SettingsFile(SettingsFile&&) = default;
  SettingsFile& operator=(SettingsFile&&) = default;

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
  // Creates the section when it is new; `keep`: its name is copied first (a parsed name is a view
  // of the file's text already).
  std::size_t SectionIndex(std::wstring_view name, bool keep);
  // A lasting copy of an added text, in blocks that never move.
  std::wstring_view Keep(std::wstring_view text);

  std::vector<Section> sections_;
  // A parsed file's entries are views of its decoded text; added ones of the blocks.
  std::unique_ptr<std::wstring> text_;
  std::vector<std::unique_ptr<wchar_t[]>> blocks_;
  std::size_t blockSize_ = 0;  // characters in the last block
  std::size_t blockFree_ = 0;  // of them, left at its end
  // Names compare with letter case ignored.
  struct NameHash {
    std::size_t operator()(std::wstring_view name) const;
  };
  struct NameEqual {
    bool operator()(std::wstring_view a, std::wstring_view b) const;
  };
  std::unordered_map<std::wstring_view, std::size_t, NameHash, NameEqual> index_;  // -> position
};

}  // namespace vedaris
