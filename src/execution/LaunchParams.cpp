#include "execution/LaunchParams.h"

#include "core/CommaList.h"
#include "core/Text.h"

namespace vedaris {

namespace {

// A text cut the way the template expander cuts it: literal pieces and template tokens in turn.
// Every "%" starts a template; a template without its closing "%" runs to the end of the text.
struct Piece {
  std::wstring_view text;  // a literal, or the token without its percent signs
  bool isTemplate = false;
  bool closed = true;
};

std::vector<Piece> CutTemplates(std::wstring_view text) {
  std::vector<Piece> pieces;
  while (!text.empty()) {
    const std::size_t open = text.find(L'%');
    if (open == std::wstring_view::npos) {
      pieces.push_back({text, false, true});
      break;
    }
    if (open > 0) pieces.push_back({text.substr(0, open), false, true});
    text.remove_prefix(open + 1);
    const std::size_t close = text.find(L'%');
    if (close == std::wstring_view::npos) {
      pieces.push_back({text, true, false});
      break;
    }
    pieces.push_back({text.substr(0, close), true, true});
    text.remove_prefix(close + 1);
  }
  return pieces;
}

// The template's name as the expander recognises it: before the first "|", upper-cased, trimmed.
std::wstring NameOf(const Piece& piece) {
  const std::wstring_view inside = piece.text.substr(0, piece.text.find(L'|'));
  return Trim(UpperCase(L"%" + std::wstring(inside) + L"%"));
}

bool IsListSyntax(wchar_t c) {
  return c == L',' || c == L'"' || c <= L' ';
}

}  // namespace

std::wstring OneCParameters(OneCMode mode, std::wstring_view basePath, std::wstring_view user,
                            std::wstring_view password) {
  std::wstring text;
  switch (mode) {
    case OneCMode::User:
      text = L" enterprise /d\"";
      break;
    case OneCMode::Configurator:
      text = L" config /d\"";
      break;
    case OneCMode::Monitor:
      text = L" monitor /d\"";
      break;
  }
  text += basePath;
  text += L'"';
  if (!user.empty()) {
    text += L" /n";
    text += user;
    text += L" /p";
    text += password;
  }
  return text;
}

std::wstring CarryNewConfiguration(std::wstring_view text, std::wstring_view newConfiguration) {
  std::wstring result;
  result.reserve(text.size() + newConfiguration.size());
  for (const Piece& piece : CutTemplates(text)) {
    if (!piece.isTemplate) {
      result += piece.text;
      continue;
    }
    const bool bare = piece.text.find(L'|') == std::wstring_view::npos;
    const std::wstring upper = UpperCase(piece.text);
    if (bare && (upper == L"БАЗА" || upper == L"БАЗЫ" || upper == L"ВСЕБАЗЫ")) {
      result += L'%';
      result += piece.text;
      result += L'|';
      result += newConfiguration;
      result += L'%';
      continue;
    }
    result += L'%';
    result += piece.text;
    if (piece.closed) result += L'%';
  }
  return result;
}

bool NamesOnePath(std::wstring_view text) {
  for (const Piece& piece : CutTemplates(text)) {
    if (piece.isTemplate) {
      const std::wstring name = NameOf(piece);
      if (name == L"%БАЗЫ%" || name == L"%ВСЕБАЗЫ%") return false;
      continue;
    }
    for (wchar_t c : piece.text) {
      if (IsListSyntax(c)) return false;
    }
  }
  return true;
}

std::vector<std::wstring> ReadPathList(std::wstring_view text, std::wstring_view expanded) {
  if (NamesOnePath(text)) return {std::wstring(expanded)};
  return ReadCommaList(expanded);
}

}  // namespace vedaris
