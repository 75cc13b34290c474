#include "driver/Text.h"

#include "core/Utf8.h"

namespace vedaris::e2e {

std::string Narrow(std::wstring_view text) {
  return EncodeUtf8(text);
}

std::wstring Widen(std::string_view utf8) {
  return DecodeUtf8(utf8);
}

std::wstring WithoutMnemonic(std::wstring_view caption) {
  std::wstring out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == L'&' && i + 1 < caption.size())
      ++i;
    else if (caption[i] == L'&')
      continue;
    out += caption[i];
  }
  return out;
}

}  // namespace vedaris::e2e
