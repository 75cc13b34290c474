#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vedaris {

// An action's parameters: an ordered list of "Key=Value" lines. The key is the text before the
// first "="; the value is everything after it. Lookup takes the first line whose key equals the
// asked key with letter case ignored (Cyrillic included); an absent key reads as empty text.
//
// The lines are kept one after another in one text, so that a list of a thousand actions costs a
// few allocations an action, not one a line.
class ActionParams {
 public:
  ActionParams() = default;
  explicit ActionParams(const std::vector<std::wstring>& lines);

  // A copy of the lines, in order.
  std::vector<std::wstring> Lines() const;
  std::wstring_view Line(std::size_t index) const {
    return std::wstring_view(text_).substr(lines_[index].start, lines_[index].size);
  }
  std::size_t Count() const { return lines_.size(); }
  bool Empty() const { return lines_.empty(); }

  static std::wstring KeyOf(std::wstring_view line);    // before the first "=", or the whole line
  static std::wstring ValueOf(std::wstring_view line);  // after the first "=", or ""

  bool Has(std::wstring_view key) const;
  std::wstring Value(std::wstring_view key) const;
  // The value as a whole number, or `fallback` when absent or not a number.
  int IntValue(std::wstring_view key, int fallback) const;

  // Room for `lines` more lines of `characters` in all, when their count is known beforehand.
  void Reserve(std::size_t lines, std::size_t characters);
  // Appends the line key + "=" + value.
  void Add(std::wstring_view key, std::wstring_view value);
  void AddLine(std::wstring_view line);
  // Replaces the value of the first matching line, or appends a line when there is none.
  void Set(std::wstring_view key, std::wstring_view value);
  void Clear();

  // The same lines in the same order.
  bool operator==(const ActionParams& other) const;

 private:
  struct Span {
    std::size_t start;
    std::size_t size;
  };
  // The index of the first line with that key, or Count().
  std::size_t Find(std::wstring_view key) const;
  // Appends a line built of the parts to the text and returns where it stands.
  Span Append(std::wstring_view key, bool withValue, std::wstring_view value);

  std::wstring text_;
  std::vector<Span> lines_;
  std::size_t unused_ = 0;  // characters of the text that replaced lines left behind
};

}  // namespace vedaris
