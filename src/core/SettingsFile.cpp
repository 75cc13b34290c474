#include "core/SettingsFile.h"

#include "core/Cp1251.h"
#include "core/Text.h"

namespace vedaris {
namespace {

constexpr wchar_t kReplacement = L'\uFFFD';

void AppendCodePoint(std::wstring& text, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if constexpr (sizeof(wchar_t) == 2) {
    if (cp > 0xFFFF) {
      cp -= 0x10000;
      text.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
      text.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
      return;
    }
  }
  text.push_back(static_cast<wchar_t>(cp));
}

// Malformed sequences become U+FFFD, one per offending byte.
std::wstring DecodeUtf8(std::string_view bytes) {
  std::wstring text;
  text.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    int length = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
      length = 1;
      cp = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      cp = lead & 0x07;
    }
    bool ok = length > 0 && i + length <= bytes.size();
    for (int k = 1; ok && k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (next & 0x3F);
    }
    // Overlong forms of three and four bytes.
    if (ok && ((length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000))) ok = false;
    if (!ok) {
      text.push_back(kReplacement);
      ++i;
      continue;
    }
    AppendCodePoint(text, cp);
    i += length;
  }
  return text;
}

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

std::wstring DropQuotes(std::wstring value) {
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
  const std::wstring text = DecodeFile(bytes);
  SettingsFile file;
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t current = kNone;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // A plain scan: find_first_of looks each character up in its set by a call of its own.
    std::size_t end = pos;
    while (end < text.size() && text[end] != L'\r' && text[end] != L'\n') ++end;
    std::wstring_view line(text.data() + pos, end - pos);
    pos = end + 1;  // past a lone CR or LF, or past the end
    if (end + 1 < text.size() && text[end] == L'\r' && text[end + 1] == L'\n') ++pos;

    const std::size_t nul = line.find(L'\0');
    if (nul != std::wstring_view::npos) line = line.substr(0, nul);
    const std::wstring_view trimmed = TrimmedView(line);
    if (trimmed.empty() || trimmed.front() == L';') continue;
    if (trimmed.front() == L'[') {
      const std::size_t close = trimmed.rfind(L']');
      if (close == std::wstring_view::npos) continue;
      const std::wstring name = Trim(trimmed.substr(1, close - 1));
      current = file.SectionIndex(name);
      continue;
    }
    if (current == kNone) continue;
    const std::size_t eq = trimmed.find(L'=');
    Entry entry;
    if (eq == std::wstring_view::npos) {
      entry.key = trimmed;
    } else {
      entry.key = TrimRight(trimmed.substr(0, eq));
      entry.value = DropQuotes(TrimLeft(trimmed.substr(eq + 1)));
      if (entry.value.size() > kMaxValueLength) entry.value.resize(kMaxValueLength);
    }
    file.sections_[current].entries.push_back(std::move(entry));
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
  const auto found = index_.find(UpperCase(name));
  if (found == index_.end()) return nullptr;
  const Section& section = sections_[found->second];
  return section.entries.empty() ? nullptr : &section;
}

std::vector<std::wstring> SettingsFile::KeyNames(std::wstring_view section) const {
  std::vector<std::wstring> keys;
  if (const Section* found = FindSection(section)) {
    keys.reserve(found->entries.size());
    for (const Entry& entry : found->entries) keys.push_back(entry.key);
  }
  return keys;
}

std::optional<std::wstring> SettingsFile::Value(std::wstring_view section,
                                                std::wstring_view key) const {
  if (const Section* found = FindSection(section)) {
    for (const Entry& entry : found->entries) {
      if (EqualsNoCase(entry.key, key)) return entry.value;
    }
  }
  return std::nullopt;
}

void SettingsFile::Add(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
  sections_[SectionIndex(section)].entries.push_back(Entry{std::wstring(key), std::wstring(value)});
}

std::size_t SettingsFile::SectionIndex(std::wstring_view name) {
  const auto [it, inserted] = index_.try_emplace(UpperCase(name), sections_.size());
  if (inserted) sections_.push_back(Section{std::wstring(name), {}});
  return it->second;
}

}  // namespace vedaris
