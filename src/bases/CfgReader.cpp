#include "bases/CfgReader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/Cp1251.h"
#include "core/Text.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace vedaris {

namespace {

constexpr std::size_t kChunk = 1024;
// The file is read in blocks of whole chunks: chunk boundaries then fall on block offsets that are
// multiples of kChunk, and a block read is one call on the stream instead of sixty-four.
constexpr std::size_t kBlock = 64 * kChunk;
constexpr std::size_t kWindow = 200;

constexpr std::string_view kMarker = "MainDataContDef";
constexpr std::string_view kFieldOpening = "{\"1\",\"";
constexpr std::string_view kFieldSeparator = "\",\"";

std::size_t ReadFull(ByteStream& stream, char* buffer, std::size_t size) {
  std::size_t total = 0;
  while (total < size) {
    const std::size_t count = stream.Read(buffer + total, size - total);
    if (count == 0) break;
    total += count;
  }
  return total;
}

// The first "MainDataContDef" at or after `from`. With SSE2 (every x86-64 processor) sixteen
// places are tested at once for its first two bytes, which random data matches at one place in
// 65536, so the scan runs at memory speed whatever the file holds; memchr is no match for it on
// Windows, whose C library searches byte by byte.
std::size_t FindMarker(std::string_view bytes, std::size_t from) {
  const std::size_t size = bytes.size();
  if (size < kMarker.size()) return std::string_view::npos;
  const std::size_t lastStart = size - kMarker.size();
  const char* const data = bytes.data();
  std::size_t at = from;
#if defined(__SSE2__) || defined(_M_X64)
  const __m128i first = _mm_set1_epi8(kMarker[0]);
  const __m128i second = _mm_set1_epi8(kMarker[1]);
  auto pairs = [&](std::size_t offset) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + offset));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + offset + 1));
    return _mm_and_si128(_mm_cmpeq_epi8(here, first), _mm_cmpeq_epi8(next, second));
  };
  // 64 places a round; the rare round with a candidate is looked at 16 places at a time.
  for (; at + 65 <= size; at += 64) {
    const __m128i any = _mm_or_si128(_mm_or_si128(pairs(at), pairs(at + 16)),
                                     _mm_or_si128(pairs(at + 32), pairs(at + 48)));
    if (_mm_movemask_epi8(any) == 0) continue;
    for (std::size_t part = at; part < at + 64; part += 16) {
      unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(pairs(part)));
      while (mask != 0) {
        const std::size_t candidate = part + static_cast<std::size_t>(std::countr_zero(mask));
        if (candidate > lastStart) return std::string_view::npos;
        if (std::memcmp(data + candidate, kMarker.data(), kMarker.size()) == 0) return candidate;
        mask &= mask - 1;
      }
    }
  }
#endif
  for (; at <= lastStart; ++at) {
    if (data[at] == kMarker[0] && std::memcmp(data + at, kMarker.data(), kMarker.size()) == 0)
      return at;
  }
  return std::string_view::npos;
}

// Bytes from the 1-based position `from` to the end; empty when it lies beyond the end.
std::string_view From(std::string_view text, std::size_t from) {
  return from - 1 < text.size() ? text.substr(from - 1) : std::string_view();
}

// 1-based position of `what` in `text`, 0 when absent.
std::size_t Position(std::string_view text, std::string_view what) {
  const std::size_t at = text.find(what);
  return at == std::string_view::npos ? 0 : at + 1;
}

// Both fields are cut by positions as written, so that an absent opening or separator (position 0)
// shifts the cut exactly as it does for the files this reader has always been given.
CfgInfo CutFields(std::string_view window) {
  CfgInfo info;
  const std::size_t p = Position(window, kFieldOpening);
  std::string_view rest = From(window, p + 6);
  const std::size_t q = Position(rest, kFieldSeparator);
  if (q > 1) info.name = DecodeCp1251(rest.substr(0, q - 1));
  rest = From(rest, q + 3);
  const std::size_t r = Position(rest, kFieldSeparator);
  if (r > 1) info.release = DecodeCp1251(rest.substr(0, r - 1));
  return info;
}

}  // namespace

CfgInfo ReadCfgInfo(ByteStream& stream) {
  std::vector<char> block(kBlock);
  bool anyChunk = false;
  for (;;) {
    const std::size_t size = ReadFull(stream, block.data(), kBlock);
    if (size == 0) break;
    anyChunk = true;
    const std::string_view bytes(block.data(), size);
    for (std::size_t offset = FindMarker(bytes, 0); offset != std::string_view::npos;
         offset = FindMarker(bytes, offset + 1)) {
      const std::size_t chunkEnd = std::min(size, (offset / kChunk + 1) * kChunk);
      if (offset + kMarker.size() > chunkEnd) continue;  // straddles two chunks: neither holds it
      std::string window(bytes.substr(offset, kWindow));
      if (window.size() < kWindow && size == kBlock) {
        // The window runs on into the next block (the chunk after the marker's).
        const std::size_t had = window.size();
        window.resize(kWindow);
        window.resize(had + ReadFull(stream, window.data() + had, kWindow - had));
      }
      return CutFields(window);
    }
    if (size < kBlock) break;
  }
  CfgInfo info;
  if (anyChunk) info.name = kBasicCfgName;
  return info;
}

CfgInfo ReadCfgInfo(const std::wstring& fileName, const OpenStreamFn& open) {
  std::unique_ptr<ByteStream> stream = open(fileName);
  if (!stream) return {};
  return ReadCfgInfo(*stream);
}

int ReleaseNumber(const std::wstring& release) {
  std::wstring digits;
  for (wchar_t c : release) {
    if (c != L'.') digits += c;
  }
  long long number = 0;
  if (!TryParseInt(digits, number)) return 0;
  if (number < -2147483648LL || number > 2147483647LL) return 0;
  return static_cast<int>(number);
}

}  // namespace vedaris
