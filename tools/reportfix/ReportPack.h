#pragma once

// The payload of a test report program: files that the program writes into its working folder
// when it runs. A report program is reportfix.exe with a payload appended:
//
//   exe bytes | record... | payload size (4 bytes, little endian) | "VRPK"
//   record:   name length in UTF-16 units (4 bytes) | name (UTF-16LE) | data size (4) | data
//
// Without the trailer the program unpacks nothing, like a report program that fails.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vedaris::reportfix {

struct PackedFile {
  std::wstring name;  // a plain file name: written into the working folder
  std::string data;
  bool operator==(const PackedFile&) const = default;
};

inline constexpr std::string_view kTrailerMagic = "VRPK";

namespace detail {

inline void PutSize(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline std::optional<std::uint32_t> GetSize(std::string_view bytes, std::size_t& at) {
  if (at > bytes.size() || bytes.size() - at < 4) return std::nullopt;
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  }
  at += 4;
  return value;
}

}  // namespace detail

// The bytes to append to reportfix.exe.
inline std::string PackFiles(const std::vector<PackedFile>& files) {
  std::string payload;
  for (const PackedFile& file : files) {
    detail::PutSize(payload, static_cast<std::uint32_t>(file.name.size()));
    for (wchar_t c : file.name) {
      payload += static_cast<char>(c & 0xFF);
      payload += static_cast<char>((c >> 8) & 0xFF);
    }
    detail::PutSize(payload, static_cast<std::uint32_t>(file.data.size()));
    payload += file.data;
  }
  std::string out = payload;
  detail::PutSize(out, static_cast<std::uint32_t>(payload.size()));
  out += kTrailerMagic;
  return out;
}

// The files packed at the end of `program`; empty when it carries no (or a damaged) payload.
inline std::vector<PackedFile> UnpackFiles(std::string_view program) {
  const std::size_t trailer = 4 + kTrailerMagic.size();
  if (program.size() < trailer || program.substr(program.size() - 4) != kTrailerMagic) return {};
  std::size_t at = program.size() - trailer;
  const std::optional<std::uint32_t> size = detail::GetSize(program, at);
  if (!size || *size > program.size() - trailer) return {};
  const std::string_view payload = program.substr(program.size() - trailer - *size, *size);

  std::vector<PackedFile> files;
  std::size_t pos = 0;
  while (pos < payload.size()) {
    const std::optional<std::uint32_t> nameLength = detail::GetSize(payload, pos);
    if (!nameLength || *nameLength > (payload.size() - pos) / 2) return {};
    PackedFile file;
    for (std::uint32_t i = 0; i < *nameLength; ++i, pos += 2) {
      file.name += static_cast<wchar_t>(static_cast<unsigned char>(payload[pos]) |
                                        (static_cast<unsigned char>(payload[pos + 1]) << 8));
    }
    const std::optional<std::uint32_t> dataSize = detail::GetSize(payload, pos);
    if (!dataSize || *dataSize > payload.size() - pos) return {};
    file.data = std::string(payload.substr(pos, *dataSize));
    pos += *dataSize;
    files.push_back(std::move(file));
  }
  return files;
}

}  // namespace vedaris::reportfix
