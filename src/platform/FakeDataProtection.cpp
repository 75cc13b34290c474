#include "platform/FakeDataProtection.h"

#include <cstdint>

#include "core/Base64.h"
#include "core/Error.h"

namespace vedaris {
namespace {

std::uint32_t KeyOf(std::wstring_view user) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (wchar_t c : user) hash = (hash ^ static_cast<std::uint32_t>(c)) * 16777619u;
  return hash;
}

constexpr std::string_view kHeader = "FAKE";

char Scramble(char byte, std::uint32_t key, std::size_t at) {
  return static_cast<char>(byte ^ static_cast<char>((key >> (8 * (at % 4))) ^ (at * 31)));
}

}  // namespace

std::wstring FakeDataProtection::Protect(std::wstring_view plain) {
  if (refuse) throw Error(L"Не удалось защитить пароль: отказ системы.");
  const std::uint32_t key = KeyOf(user_);
  std::string blob(kHeader);
  for (int i = 0; i < 4; ++i) blob.push_back(static_cast<char>(key >> (8 * i)));
  std::size_t at = 0;
  for (wchar_t c : plain) {
    blob.push_back(Scramble(static_cast<char>(c & 0xFF), key, at++));
    blob.push_back(Scramble(static_cast<char>((c >> 8) & 0xFF), key, at++));
  }
  return std::wstring(kProtectedMark) + EncodeBase64(blob);
}

std::optional<std::wstring> FakeDataProtection::Unprotect(std::wstring_view text) {
  if (!IsProtected(text)) return std::nullopt;
  const std::optional<std::string> blob = DecodeBase64(text.substr(kProtectedMark.size()));
  const std::size_t headerSize = kHeader.size() + 4;
  if (!blob || blob->size() < headerSize || (blob->size() - headerSize) % 2 != 0 ||
      !blob->starts_with(kHeader)) {
    return std::nullopt;
  }
  const std::uint32_t key = KeyOf(user_);
  for (int i = 0; i < 4; ++i) {
    if ((*blob)[kHeader.size() + i] != static_cast<char>(key >> (8 * i))) return std::nullopt;
  }
  std::wstring plain;
  for (std::size_t at = 0; headerSize + at < blob->size(); at += 2) {
    const auto low = static_cast<unsigned char>(Scramble((*blob)[headerSize + at], key, at));
    const auto high =
        static_cast<unsigned char>(Scramble((*blob)[headerSize + at + 1], key, at + 1));
    plain.push_back(static_cast<wchar_t>(low | (high << 8)));
  }
  return plain;
}

}  // namespace vedaris
