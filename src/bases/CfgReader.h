#pragma once

#include <string>

#include "platform/FileStream.h"

namespace vedaris {

// The configuration name and release that a base's 1cv7.md holds.
struct CfgInfo {
  std::wstring name;
  std::wstring release;
};

// The name given to a configuration whose file has no "MainDataContDef" in any 1024-byte chunk.
inline constexpr wchar_t kBasicCfgName[] = L"Базовая";

// Scans the file in chunks of 1024 bytes from its start for the first chunk that wholly holds
// "MainDataContDef", and cuts the name and release out of the 200 bytes that begin there: the name
// follows the first {"1"," and ends at the next ",", the release ends at the ", " after it.
// A file without the marker gives the name "Базовая" and no release; an empty or missing file
// gives neither. The bytes are taken as code page 1251. A file that exists but cannot be read
// throws FileError naming it.
CfgInfo ReadCfgInfo(const std::wstring& fileName, const OpenStreamFn& open);
CfgInfo ReadCfgInfo(ByteStream& stream);

// The release with every "." removed, as a decimal number; 0 when that is empty, not a whole
// number, or does not fit 32 bits. "7.7" -> 77.
int ReleaseNumber(const std::wstring& release);

}  // namespace vedaris
