/*
 * Chooses files by the masks of a save list. SelectFiles tries the masks on each path in turn,
 * MatchesMask settles the folder question and the catch-all masks, and Wildcard compares the
 * characters.
 */
#include "tools/onec/portable/OnecFiles.h"

#include "core/Text.h"

namespace vedaris::onec {
namespace {

bool HasFolder(std::wstring_view path) {
  return path.find_first_of(L"\\/") != std::wstring_view::npos;
}

bool SameChar(wchar_t a, wchar_t b) {
  if ((a == L'\\' || a == L'/') && (b == L'\\' || b == L'/')) return true;
  return UpperChar(a) == UpperChar(b);
}

// Wildcard match with backtracking over the last "*" only, which is enough for "*" and "?".
bool Wildcard(std::wstring_view text, std::wstring_view mask) {
  std::size_t t = 0;
  std::size_t m = 0;
  std::size_t starMask = std::wstring_view::npos;
  std::size_t starText = 0;
  while (t < text.size()) {
    if (m < mask.size() && (mask[m] == L'?' || (mask[m] != L'*' && SameChar(mask[m], text[t])))) {
      ++t;
      ++m;
    } else if (m < mask.size() && mask[m] == L'*') {
      // The star first stands for nothing; after a mismatch it takes one more character and the
      // rest of the mask is tried again. For "abab" and "*ab", "ab" fits at 0 but text is left
      // over; the star grows to two characters and "ab" fits at 2.
      starMask = m++;
      starText = t;
    } else if (starMask != std::wstring_view::npos) {
      m = starMask + 1;
      t = ++starText;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == L'*') ++m;
  return m == mask.size();
}

}  // namespace

bool MatchesMask(std::wstring_view relativePath, std::wstring_view mask) {
  const std::wstring trimmed = Trim(mask);
  if (trimmed.empty()) return false;
  // Keeps a plain mask, even "*", out of subfolders. It must come before the catch-all test below,
  // which would otherwise accept paths in folders too.
  if (HasFolder(trimmed) != HasFolder(relativePath)) return false;
  // Wildcard alone would demand a dot for "*.*" and miss names without an extension.
  if (trimmed == L"*.*" || trimmed == L"*") return true;
  return Wildcard(relativePath, trimmed);
}

std::vector<std::wstring> SelectFiles(const std::vector<std::wstring>& relativePaths,
                                      const std::vector<std::wstring>& masks) {
  std::vector<std::wstring> chosen;
  for (const std::wstring& path : relativePaths) {
    for (const std::wstring& mask : masks) {
      if (MatchesMask(path, mask)) {
        chosen.push_back(path);
        // Stopping at the first fitting mask keeps a path from being listed twice.
        break;
      }
    }
  }
  return chosen;
}

}  // namespace vedaris::onec
