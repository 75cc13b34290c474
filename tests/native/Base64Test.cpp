/*
 * Checks Base64 in both directions, and that malformed text yields no value instead of a partial
 * result.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Base64.h"

namespace vedaris {
namespace {

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
  struct Case {
    std::string bytes;
    std::wstring text;
  };
  // The last case gives its length because a plain literal would end at the leading NUL.
  const Case cases[] = {
      {"", L""},
      {"f", L"Zg=="},
      {"fo", L"Zm8="},
      {"foo", L"Zm9v"},
      {"foob", L"Zm9vYg=="},
      {"fooba", L"Zm9vYmE="},
      {"foobar", L"Zm9vYmFy"},
      {std::string("\0\xFF\xFE\x3E\x3F", 5), L"AP/+Pj8="},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeBase64(c.bytes), c.text);
    EXPECT_EQ(DecodeBase64(c.text), c.bytes) << c.text;
  }
}

TEST(Base64, RefusesMalformedText) {
  // Padding must complete a group of four and stand only at the end.
  const std::wstring bad[] = {L"Zg=",  L"Zg",       L"Z===",  L"Zm9v!A==",
                              L"=Zm9", L"Zg==Zm8=", L"Zm 9v", L"Zm9vЁ==="};
  for (const std::wstring& text : bad) EXPECT_EQ(DecodeBase64(text), std::nullopt) << text;
}

}  // namespace
}  // namespace vedaris
