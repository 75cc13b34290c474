/*
 * Keeps all lines in one string, with a span of start and size for each line giving their order.
 * Additions write at the end of the string, and a replacement does the same and then redirects the
 * old span. Lookups scan the spans from the first one. Views returned by Line point into the
 * string, so they must not be kept across a change.
 */
#include "core/ActionParams.h"

#include <algorithm>

#include "core/Text.h"

namespace vedaris {
namespace {

std::wstring_view KeyView(std::wstring_view line) {
  // A line without "=" is all key: Has finds it, while Value gives empty text.
  const std::size_t eq = line.find(L'=');
  return eq == std::wstring_view::npos ? line : line.substr(0, eq);
}

}  // namespace

std::wstring ActionParams::KeyOf(std::wstring_view line) {
  return std::wstring(KeyView(line));
}

std::wstring ActionParams::ValueOf(std::wstring_view line) {
  const std::size_t eq = line.find(L'=');
  return eq == std::wstring_view::npos ? std::wstring() : std::wstring(line.substr(eq + 1));
}

ActionParams::ActionParams(const std::vector<std::wstring>& lines) {
  std::size_t characters = 0;
  for (const std::wstring& line : lines) characters += line.size();
  Reserve(lines.size(), characters);
  for (const std::wstring& line : lines) AddLine(line);
}

std::vector<std::wstring> ActionParams::Lines() const {
  std::vector<std::wstring> lines;
  lines.reserve(lines_.size());
  for (std::size_t i = 0; i < lines_.size(); ++i) lines.emplace_back(Line(i));
  return lines;
}

std::size_t ActionParams::Find(std::wstring_view key) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (EqualsNoCase(KeyView(Line(i)), key)) return i;
  }
  return lines_.size();
}

bool ActionParams::Has(std::wstring_view key) const {
  return Find(key) < lines_.size();
}

std::wstring ActionParams::Value(std::wstring_view key) const {
  const std::size_t found = Find(key);
  return found < lines_.size() ? ValueOf(Line(found)) : std::wstring();
}

int ActionParams::IntValue(std::wstring_view key, int fallback) const {
  return ToIntOr(Value(key), fallback);
}

void ActionParams::Reserve(std::size_t lines, std::size_t characters) {
  lines_.reserve(lines_.size() + lines);
  text_.reserve(text_.size() + characters);
}

ActionParams::Span ActionParams::Append(std::wstring_view key, bool withValue,
                                        std::wstring_view value) {
  // The start is taken before writing. Key "Path" with value "C:" gives size 4 + 1 + 2 = 7.
  const Span span{text_.size(), key.size() + (withValue ? 1 + value.size() : 0)};
  auto write = [&](std::wstring& text) {
    text.append(key);
    if (withValue) text.append(1, L'=').append(value);
  };
  // With enough room the buffer stays put, so parts that view this text remain valid while they
  // are copied.
  if (text_.capacity() - text_.size() >= span.size) {
    write(text_);
  } else {
    // The parts may be views of this very text: they are read before its old buffer goes.
    std::wstring grown;
    grown.reserve(std::max(text_.size() + span.size, 2 * text_.capacity()));
    grown.append(text_);
    write(grown);
    text_.swap(grown);
  }
  return span;
}

void ActionParams::Add(std::wstring_view key, std::wstring_view value) {
  lines_.push_back(Append(key, true, value));
}

void ActionParams::AddLine(std::wstring_view line) {
  lines_.push_back(Append(line, false, {}));
}

void ActionParams::Set(std::wstring_view key, std::wstring_view value) {
  const std::size_t found = Find(key);
  if (found == lines_.size()) {
    Add(key, value);
    return;
  }
  // The old size must be counted before its span is overwritten.
  unused_ += lines_[found].size;
  lines_[found] = Append(key, true, value);
  // Replaced lines stay behind in the text until they are more than the lines in use.
  if (unused_ > text_.size() - unused_) {
    std::wstring text;
    text.reserve(text_.size() - unused_);
    for (Span& span : lines_) {
      text.append(text_, span.start, span.size);
      // The old start is read by the append above, so it can change only now.
      span.start = text.size() - span.size;
    }
    text_ = std::move(text);
    unused_ = 0;
  }
}

void ActionParams::Clear() {
  text_.clear();
  lines_.clear();
  unused_ = 0;
}

bool ActionParams::operator==(const ActionParams& other) const {
  if (lines_.size() != other.lines_.size()) return false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    // Compares the lines' characters, letter case included, since equal lists may have different
    // spans after replacements.
    if (Line(i) != other.Line(i)) return false;
  }
  return true;
}

}  // namespace vedaris
