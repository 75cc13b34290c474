#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vedaris {

// Base64 with the standard alphabet and "=" padding: the text form of binary data kept in
// text files (the protected passwords of the settings file).
std::wstring EncodeBase64(std::string_view bytes);
// Null for anything that is not well-formed padded base64 (a stray character, a wrong length).
std::optional<std::string> DecodeBase64(std::wstring_view text);

}  // namespace vedaris
