#include "core/ActionParams.h"

#include "core/Text.h"

namespace vedaris {
namespace {

std::wstring_view KeyView(std::wstring_view line) {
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

bool ActionParams::Has(std::wstring_view key) const {
  for (const std::wstring& line : lines_) {
    if (EqualsNoCase(KeyView(line), key)) return true;
  }
  return false;
}

std::wstring ActionParams::Value(std::wstring_view key) const {
  for (const std::wstring& line : lines_) {
    if (EqualsNoCase(KeyView(line), key)) return ValueOf(line);
  }
  return std::wstring();
}

int ActionParams::IntValue(std::wstring_view key, int fallback) const {
  return ToIntOr(Value(key), fallback);
}

void ActionParams::Add(std::wstring_view key, std::wstring_view value) {
  std::wstring line(key);
  line.push_back(L'=');
  line.append(value);
  lines_.push_back(std::move(line));
}

void ActionParams::Set(std::wstring_view key, std::wstring_view value) {
  for (std::wstring& line : lines_) {
    if (EqualsNoCase(KeyView(line), key)) {
      line.assign(key);
      line.push_back(L'=');
      line.append(value);
      return;
    }
  }
  Add(key, value);
}

}  // namespace vedaris
