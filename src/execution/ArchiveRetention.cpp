#include "execution/ArchiveRetention.h"

#include <algorithm>
#include <optional>

#include "core/Text.h"
#include "templates/Expander.h"

namespace vedaris {

namespace {

constexpr std::size_t kDateLength = 8;  // yyyymmdd
constexpr std::size_t kTimeLength = 6;  // hhnnss

// A piece of the pattern as the expander reads it: text between templates, or one template.
enum class PieceKind { kText, kDate, kTime, kName, kOther };

struct Piece {
  PieceKind kind = PieceKind::kText;
  std::wstring text;  // kText: the text; kName: what the first expansion left (%ИМЯ%)
};

// The template's kind by its name, as the expander tells its templates apart.
PieceKind KindOf(std::wstring_view token) {
  const std::wstring name = TemplateName(token);
  if (name == kDateTemplate) return PieceKind::kDate;
  if (name == kTimeTemplate) return PieceKind::kTime;
  if (name == kNameTemplate) return PieceKind::kName;
  return PieceKind::kOther;
}

// The pattern cut as the expander cuts it.
std::vector<Piece> Pieces(std::wstring_view text) {
  std::vector<Piece> pieces;
  for (TemplatePiece& cut : CutTemplates(text)) {
    if (!cut.isTemplate) {
      pieces.push_back({PieceKind::kText, std::move(cut.text)});
      continue;
    }
    const PieceKind kind = KindOf(cut.text);
    pieces.push_back({kind, kind == PieceKind::kName ? std::wstring(kNameTemplate) : L""});
  }
  return pieces;
}

bool AllDigits(std::wstring_view text) {
  return std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

// The family's text of a piece whose value has a fixed length, when `value` is that value.
std::optional<std::wstring> FixedPiece(const Piece& piece, std::wstring_view value) {
  switch (piece.kind) {
    case PieceKind::kDate:
      if (!AllDigits(value)) return std::nullopt;
      return std::wstring(1, kDateDigits);
    case PieceKind::kTime:
      if (!AllDigits(value)) return std::nullopt;
      return std::wstring(1, kTimeDigits);
    default:
      if (value != piece.text) return std::nullopt;
      return piece.text;
  }
}

std::size_t FixedLength(const Piece& piece) {
  switch (piece.kind) {
    case PieceKind::kDate:
      return kDateLength;
    case PieceKind::kTime:
      return kTimeLength;
    default:
      return piece.text.size();
  }
}

}  // namespace

std::wstring ArchiveFamily(std::wstring_view pattern, std::wstring_view expanded) {
  const std::vector<Piece> pieces = Pieces(pattern);
  const auto unknown = [](const Piece& p) { return p.kind == PieceKind::kOther; };
  const auto firstUnknown = std::find_if(pieces.begin(), pieces.end(), unknown);
  const auto lastUnknown = std::find_if(pieces.rbegin(), pieces.rend(), unknown);

  // From the left up to the first template of no fixed length, then from the right down to the
  // last one; what lies between them is taken as it stands, and must hold no date or time.
  std::wstring left;
  std::size_t at = 0;
  for (auto p = pieces.begin(); p != firstUnknown; ++p) {
    const std::size_t length = FixedLength(*p);
    if (expanded.size() - at < length) return {};
    const std::optional<std::wstring> text = FixedPiece(*p, expanded.substr(at, length));
    if (!text) return {};
    left += *text;
    at += length;
  }
  if (firstUnknown == pieces.end()) return at == expanded.size() ? left : std::wstring();

  std::wstring right;
  std::size_t end = expanded.size();
  for (auto p = pieces.rbegin(); p != lastUnknown; ++p) {
    const std::size_t length = FixedLength(*p);
    if (end - at < length) return {};
    const std::optional<std::wstring> text = FixedPiece(*p, expanded.substr(end - length, length));
    if (!text) return {};
    right.insert(0, *text);
    end -= length;
  }
  for (auto p = firstUnknown; p != lastUnknown.base(); ++p) {
    if (p->kind == PieceKind::kDate || p->kind == PieceKind::kTime) return {};
  }
  return left + std::wstring(expanded.substr(at, end - at)) + right;
}

bool InArchiveFamily(std::wstring_view name, std::wstring_view familyName) {
  std::size_t at = 0;
  for (wchar_t c : familyName) {
    if (c == kDateDigits || c == kTimeDigits) {
      const std::size_t length = c == kDateDigits ? kDateLength : kTimeLength;
      if (name.size() - at < length || !AllDigits(name.substr(at, length))) return false;
      at += length;
    } else {
      if (at >= name.size() || UpperChar(name[at]) != UpperChar(c)) return false;
      ++at;
    }
  }
  return at == name.size();
}

std::vector<std::wstring> ArchivesToDelete(std::wstring_view family, std::wstring_view archive,
                                           const std::vector<FolderFile>& folder, int keep) {
  if (keep <= 0) return {};
  const std::wstring familyName = FileNamePart(family);
  if (familyName.find_first_of(std::wstring{kDateDigits, kTimeDigits}) == std::wstring::npos)
    return {};
  const std::wstring written = FileNamePart(archive);
  if (!InArchiveFamily(written, familyName)) return {};

  std::vector<const FolderFile*> members;
  for (const FolderFile& file : folder) {
    if (InArchiveFamily(file.name, familyName)) members.push_back(&file);
  }
  std::sort(members.begin(), members.end(), [](const FolderFile* a, const FolderFile* b) {
    if (a->written != b->written) return a->written > b->written;
    return UpperCase(a->name) > UpperCase(b->name);
  });
  std::vector<std::wstring> doomed;
  for (std::size_t i = members.size(); i > static_cast<std::size_t>(keep); --i) {
    const FolderFile& file = *members[i - 1];
    if (!EqualsNoCase(file.name, written)) doomed.push_back(file.name);
  }
  return doomed;
}

}  // namespace vedaris
