#include "platform/win/DataProtection.h"

#include <gtest/gtest.h>

#include <string>

#include "app/Settings.h"
#include "core/Base64.h"
#include "core/Cp1251.h"
#include "platform/FakeDataProtection.h"
#include "platform/MemoryFiles.h"

namespace vedaris {
namespace {

TEST(WinDataProtection, ProtectedPasswordsOpenAgain) {
  WinDataProtection protection;
  const std::wstring passwords[] = {L"секрет", L"a", L"пароль с пробелами и \"кавычками\"",
                                    std::wstring(300, L'Ё'), L""};
  for (const std::wstring& plain : passwords) {
    const std::wstring text = protection.Protect(plain);
    EXPECT_TRUE(DataProtection::IsProtected(text));
    if (plain.size() > 3) {
      EXPECT_EQ(text.find(plain), std::wstring::npos);
    }
    EXPECT_EQ(protection.Unprotect(text), plain);
    // Nothing in the text form that the settings file would trim or split.
    EXPECT_EQ(text.find_first_of(L" \t\"'\r\n;"), std::wstring::npos);
  }
  // The data protection functions salt every call: the same password, two texts.
  EXPECT_NE(protection.Protect(L"секрет"), protection.Protect(L"секрет"));
}

TEST(WinDataProtection, TextsThatDoNotOpenGiveNothing) {
  WinDataProtection protection;
  std::wstring tampered = protection.Protect(L"секрет");
  // Flip one bit of the encrypted part, well past the blob's header.
  std::string blob = *DecodeBase64(tampered.substr(kProtectedMark.size()));
  blob[blob.size() - 20] ^= 0x01;
  tampered = std::wstring(kProtectedMark) + EncodeBase64(blob);

  const std::wstring texts[] = {
      L"DPAPI:",
      L"DPAPI:не base64",
      L"DPAPI:" + EncodeBase64("this is not a protected blob at all"),
      FakeDataProtection().Protect(L"секрет"),
      tampered,
      L"секрет",  // a plain value is no protected text
  };
  for (const std::wstring& text : texts)
    EXPECT_EQ(protection.Unprotect(text), std::nullopt) << text;
  EXPECT_FALSE(DataProtection::IsProtected(L"секрет"));
  EXPECT_FALSE(DataProtection::IsProtected(L"dpapi:x"));
}

TEST(WinDataProtection, TheSettingsFileHoldsOnlyTheProtectedForm) {
  WinDataProtection protection;
  MemoryFiles files;
  Settings settings(files, protection);
  settings.Start(L"C:\\vedaris.exe");
  const std::vector<Action> list = {
      {L"База", ActionParams({L"ТипДействия=0", L"Пароль=Тайна1", L"ПарольНаАрхив=Тайна2"}),
       false}};
  settings.Save(list, L"C:\\default.ini");
  const std::wstring text = DecodeCp1251(files.Get(L"C:\\default.ini"));
  EXPECT_EQ(text.find(L"Тайна"), std::wstring::npos);
  EXPECT_NE(text.find(L"\r\nПароль=DPAPI:"), std::wstring::npos);
  EXPECT_NE(text.find(L"\r\nПарольНаАрхив=DPAPI:"), std::wstring::npos);
  // The loaded list keeps them protected, and they open to what they were.
  std::vector<Action> loaded = settings.Load(L"C:\\default.ini").actions;
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_TRUE(DataProtection::IsProtected(loaded[0].params.Value(L"Пароль")));
  loaded[0].params = OpenPasswords(loaded[0].params, protection);
  EXPECT_EQ(loaded, list);
}

}  // namespace
}  // namespace vedaris
