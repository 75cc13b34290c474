#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vedaris {

// An action's parameters: an ordered list of "Key=Value" lines. The key is the text before the
// first "="; the value is everything after it. Lookup takes the first line whose key equals the
// asked key with letter case ignored (Cyrillic included); an absent key reads as empty text.
class ActionParams {
 public:
  ActionParams() = default;
  explicit ActionParams(std::vector<std::wstring> lines) : lines_(std::move(lines)) {}

  const std::vector<std::wstring>& Lines() const { return lines_; }
  std::size_t Count() const { return lines_.size(); }
  bool Empty() const { return lines_.empty(); }

  static std::wstring KeyOf(std::wstring_view line);    // before the first "=", or the whole line
  static std::wstring ValueOf(std::wstring_view line);  // after the first "=", or ""

  bool Has(std::wstring_view key) const;
  std::wstring Value(std::wstring_view key) const;
  // The value as a whole number, or `fallback` when absent or not a number.
  int IntValue(std::wstring_view key, int fallback) const;

  // Appends the line key + "=" + value.
  void Add(std::wstring_view key, std::wstring_view value);
  void AddLine(std::wstring line) { lines_.push_back(std::move(line)); }
  // Replaces the value of the first matching line, or appends a line when there is none.
  void Set(std::wstring_view key, std::wstring_view value);
  void Clear() { lines_.clear(); }

  bool operator==(const ActionParams&) const = default;

 private:
  std::vector<std::wstring> lines_;
};

}  // namespace vedaris
