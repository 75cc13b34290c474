#include "core/SettingsFile.h"

#include <algorithm>

#include "core/Cp1251.h"
#include "core/Text.h"
#include "core/Utf8.h"

namespace vedaris {
namespace {

std::wstring DecodeUtf16Le(std::string_view bytes) {
  std::wstring text;
  text.reserve(bytes.size() / 2);
  auto unit = [&](std::size_t at) {
    return static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) |
                                 (static_cast<unsigned char>(bytes[at + 1]) << 8));
  };
  std::size_t i = 0;
  while (i + 1 < bytes.size()) {
    const char16_t u = unit(i);
    i += 2;
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < bytes.size()) {
      const char16_t low = unit(i);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        i += 2;
        AppendCodePoint(text, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(low) - 0xDC00));
        continue;
      }
    }
    AppendCodePoint(text, u);
  }
  return text;
}

std::wstring DecodeFile(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return DecodeUtf8(bytes.substr(3));
  if (bytes.substr(0, 2) == "\xFF\xFE") return DecodeUtf16Le(bytes.substr(2));
  return DecodeCp1251(bytes);
}

// Trim's rule (blanks and control characters off both ends) without a copy of the line: the key
// and the value are the only texts a line needs.
std::wstring_view TrimmedView(std::wstring_view text) {
  std::size_t start = 0;
  std::size_t end = text.size();
  while (start < end && text[start] <= L' ') ++start;
  while (end > start && text[end - 1] <= L' ') --end;
  return text.substr(start, end - start);
}

std::wstring_view DropQuotes(std::wstring_view value) {
  if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// What a name or value may not carry into the file: a break would start a line of its own.
std::wstring OneLine(std::wstring_view text) {
  std::wstring line(text);
  for (wchar_t& c : line) {
    if (c == L'\r' || c == L'\n' || c == L'\0') c = L' ';
  }
  return line;
}

// The form in which a value is written so that reading gives it back: reading trims blanks and
// control characters and drops one pair of enclosing quotes, so a value they would change goes
// into one more pair of double quotes, which reading drops again (the Windows functions too).
// Without it every save would take more off such a value, a quoted command line or parameters
// that start with a blank, until nothing of the kind was left.
std::wstring WrittenValue(std::wstring_view value) {
  std::wstring line = OneLine(value);
  const bool enclosed = line.size() >= 2 && (line.front() == L'"' || line.front() == L'\'') &&
                        line.back() == line.front();
  if (!line.empty() && (enclosed || line.front() <= L' ' || line.back() <= L' ')) {
    line = L'"' + line + L'"';
  }
  return line;
}

}  // namespace

SettingsFile SettingsFile::Parse(std::string_view bytes) {
  SettingsFile file;
  file.text_ = std::make_unique<std::wstring>(DecodeFile(bytes));
  const std::wstring_view text = *file.text_;
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t current = kNone;
  std::size_t pos = 0;
  const wchar_t* const chars = text.data();
  while (pos < text.size()) {
    // One pass over the line finds its end, its first NUL and its first "="; most characters are
    // letters above all of them, so one comparison a character does.
    constexpr std::size_t kNoPlace = std::wstring_view::npos;
    std::size_t end = pos;
    std::size_t nul = kNoPlace;
    std::size_t eq = kNoPlace;
    for (; end < text.size(); ++end) {
      const wchar_t c = chars[end];
      if (c > L'=') continue;
      if (c == L'\r' || c == L'\n') break;
      if (c == L'\0' && nul == kNoPlace) nul = end;
      if (c == L'=' && eq == kNoPlace) eq = end;
    }
    std::wstring_view line = text.substr(pos, (nul == kNoPlace ? end : nul) - pos);
    if (nul != kNoPlace && eq > nul) eq = kNoPlace;  // the text ends at the NUL
    const std::size_t lineStart = pos;
    pos = end + 1;  // past a lone CR or LF, or past the end
    if (end + 1 < text.size() && chars[end] == L'\r' && chars[end + 1] == L'\n') ++pos;

    const std::wstring_view trimmed = TrimmedView(line);
    if (trimmed.empty() || trimmed.front() == L';') continue;
    if (trimmed.front() == L'[') {
      const std::size_t close = trimmed.rfind(L']');
      if (close == std::wstring_view::npos) continue;
      // The sections of a settings file are mostly alike: a new one gets room for as many
      // entries as the one before it had (within bounds, whatever the file holds).
      const std::size_t before = current == kNone ? 0 : file.sections_[current].entries.size();
      current = file.SectionIndex(TrimmedView(trimmed.substr(1, close - 1)), false);
      std::vector<Entry>& entries = file.sections_[current].entries;
      if (entries.capacity() == 0) entries.reserve(std::min<std::size_t>(before, 64));
      continue;
    }
    if (current == kNone) continue;
    Entry entry;
    if (eq == kNoPlace) {
      entry.key = trimmed;
    } else {
      entry.key = TrimmedView(line.substr(0, eq - lineStart));
      entry.value = DropQuotes(TrimmedView(line.substr(eq - lineStart + 1)));
      if (entry.value.size() > kMaxValueLength) entry.value = entry.value.substr(0, kMaxValueLength);
    }
    file.sections_[current].entries.push_back(entry);
  }
  return file;
}

std::string SettingsFile::Serialize() const {
  std::wstring text;
  bool first = true;
  for (const Section& section : sections_) {
    if (section.entries.empty()) continue;
    if (!first) text += L"\r\n";
    first = false;
    text += L"[" + OneLine(section.name) + L"]\r\n";
    for (const Entry& entry : section.entries) {
      text += OneLine(entry.key);
      text += L'=';
      text += WrittenValue(entry.value);
      text += L"\r\n";
    }
  }
  return EncodeCp1251(text);
}

const SettingsFile::Section* SettingsFile::FindSection(std::wstring_view name) const {
  const auto found = index_.find(name);
  if (found == index_.end()) return nullptr;
  const Section& section = sections_[found->second];
  return section.entries.empty() ? nullptr : &section;
}

std::vector<std::wstring> SettingsFile::KeyNames(std::wstring_view section) const {
  std::vector<std::wstring> keys;
  if (const Section* found = FindSection(section)) {
    keys.reserve(found->entries.size());
    for (const Entry& entry : found->entries) keys.emplace_back(entry.key);
  }
  return keys;
}

std::optional<std::wstring> SettingsFile::Value(std::wstring_view section,
                                                std::wstring_view key) const {
  if (const Section* found = FindSection(section)) {
    for (const Entry& entry : found->entries) {
      if (EqualsNoCase(entry.key, key)) return std::wstring(entry.value);
    }
  }
  return std::nullopt;
}

void SettingsFile::Add(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
  const std::size_t index = SectionIndex(section, true);
  sections_[index].entries.push_back(Entry{Keep(key), Keep(value)});
}

std::wstring_view SettingsFile::Keep(std::wstring_view text) {
  if (text.empty()) return {};
  constexpr std::size_t kBlock = 16 * 1024;
  if (text.size() > blockFree_) {
    // A text larger than a block gets a block of its own size.
    const std::size_t size = std::max(kBlock, text.size());
    blocks_.push_back(std::make_unique<wchar_t[]>(size));
    blockFree_ = size;
    blockSize_ = size;
  }
  wchar_t* const at = blocks_.back().get() + (blockSize_ - blockFree_);
  std::copy(text.begin(), text.end(), at);
  blockFree_ -= text.size();
  return {at, text.size()};
}

std::size_t SettingsFile::SectionIndex(std::wstring_view name, bool keep) {
  const auto found = index_.find(name);
  if (found != index_.end()) return found->second;
  const std::wstring_view kept = keep ? Keep(name) : name;
  sections_.push_back(Section{kept, {}});
  index_.emplace(kept, sections_.size() - 1);
  return sections_.size() - 1;
}

std::size_t SettingsFile::NameHash::operator()(std::wstring_view name) const {
  std::size_t hash = 14695981039346656037ull & static_cast<std::size_t>(-1);
  for (wchar_t c : name) hash = (hash ^ static_cast<std::size_t>(UpperChar(c))) * 1099511628211ull;
  return hash;
}

bool SettingsFile::NameEqual::operator()(std::wstring_view a, std::wstring_view b) const {
  return EqualsNoCase(a, b);
}

}  // namespace vedaris
