#pragma once

// What every fuzz target shares: a failed property stops the run the way a crash does, so that
// libFuzzer keeps the input and prints it.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <fuzzer/FuzzedDataProvider.h>

#include "core/Cp1251.h"

namespace vedaris::fuzz {

[[noreturn]] inline void Fail(const char* property, const char* file, int line) {
  std::fprintf(stderr, "\n%s:%d: property broken: %s\n", file, line, property);
  std::abort();
}

// Texts come in as bytes of code page 1251, the program's own encoding, so that Cyrillic template
// names, blanks, quotes and separators are all a byte away.
inline std::wstring Text(FuzzedDataProvider& data, std::size_t maxBytes) {
  return DecodeCp1251(data.ConsumeRandomLengthString(maxBytes));
}

inline std::wstring RestText(FuzzedDataProvider& data) {
  return DecodeCp1251(data.ConsumeRemainingBytesAsString());
}

}  // namespace vedaris::fuzz

#define FUZZ_CHECK(condition) \
  ((condition) ? (void)0 : ::vedaris::fuzz::Fail(#condition, __FILE__, __LINE__))
