#include "execution/LaunchParams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vedaris {
namespace {

TEST(LaunchParams, OneCParametersQuoteOnlyThePathAndAddUserAndPassword) {
  struct Case {
    OneCMode mode;
    const wchar_t* path;
    const wchar_t* user;
    const wchar_t* password;
    const wchar_t* parameters;
  };
  const Case cases[] = {
      {OneCMode::User, L"C:\\Base 1\\", L"", L"secret", L" enterprise /d\"C:\\Base 1\\\""},
      {OneCMode::Configurator, L"D:\\B2\\", L"Иванов", L"пароль",
       L" config /d\"D:\\B2\\\" /nИванов /pпароль"},
      {OneCMode::Monitor, L"D:\\B2\\", L"Admin", L"", L" monitor /d\"D:\\B2\\\" /nAdmin /p"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OneCParameters(c.mode, c.path, c.user, c.password), c.parameters);
  }
}

TEST(LaunchParams, NewConfigurationIsCarriedIntoWholeBaseTemplatesOnly) {
  const std::wstring cfg = L"C:\\New cfg\\1cv7.md";
  struct Case {
    const wchar_t* text;
    const wchar_t* rewritten;
  };
  const Case cases[] = {
      {L"%БАЗЫ%", L"%БАЗЫ|C:\\New cfg\\1cv7.md%"},
      {L"%база%", L"%база|C:\\New cfg\\1cv7.md%"},
      {L"X%БАЗА%,%Базы%Y", L"X%БАЗА|C:\\New cfg\\1cv7.md%,%Базы|C:\\New cfg\\1cv7.md%Y"},
      {L"%БАЗА|D:\\Other\\1cv7.md%", L"%БАЗА|D:\\Other\\1cv7.md%"},
      // All bases become all bases of the configuration about to be loaded.
      {L"%ВСЕБАЗЫ%", L"%ВСЕБАЗЫ|C:\\New cfg\\1cv7.md%"},
      {L"%всеБазы%", L"%всеБазы|C:\\New cfg\\1cv7.md%"},
      {L"%ВСЕБАЗЫ|D:\\Other\\1cv7.md%", L"%ВСЕБАЗЫ|D:\\Other\\1cv7.md%"},
      {L"%ДАТА%БАЗА%", L"%ДАТА%БАЗА%"},  // the "%" that ends %ДАТА% starts no %БАЗА%
      {L"D:\\Base\\", L"D:\\Base\\"},
      {L"abc%БАЗА", L"abc%БАЗА|C:\\New cfg\\1cv7.md%"},
      {L"100%", L"100%"},
      {L"", L""},
  };
  for (const Case& c : cases) EXPECT_EQ(CarryNewConfiguration(c.text, cfg), c.rewritten) << c.text;
  EXPECT_EQ(CarryNewConfiguration(L"%БАЗА%", L""), L"%БАЗА|%");
}

TEST(LaunchParams, PathListKeepsOneChosenPathWholeAndReadsRealListsAsCommaLists) {
  struct Case {
    const wchar_t* text;
    const wchar_t* expanded;
    std::vector<std::wstring> paths;
  };
  const Case cases[] = {
      {L"%БАЗА%", L"C:\\Base 1\\", {L"C:\\Base 1\\"}},
      {L"%БАЗА|C:\\New, cfg\\1cv7.md%", L"C:\\Base 1\\", {L"C:\\Base 1\\"}},
      {L"%ПУТЬ%", L"D:\\My Backup, old\\", {L"D:\\My Backup, old\\"}},
      {L"%ПУТЬ%Архив\\", L"D:\\My Backup\\Архив\\", {L"D:\\My Backup\\Архив\\"}},
      {L"%PFILES%\\1Cv77\\", L"C:\\PROGRAM FILES\\1Cv77\\", {L"C:\\PROGRAM FILES\\1Cv77\\"}},
      {L"D:\\A\\", L"D:\\A\\", {L"D:\\A\\"}},
      {L"%БАЗЫ%", L"\"C:\\Base 1\\\",D:\\B2\\", {L"C:\\Base 1\\", L"D:\\B2\\"}},
      {L"%базы|%", L"D:\\B2\\", {L"D:\\B2\\"}},
      {L"%ВСЕБАЗЫ%", L"\"C:\\Base 1\\\",D:\\B2\\", {L"C:\\Base 1\\", L"D:\\B2\\"}},
      {L"%всебазы|C:\\New\\1cv7.md%", L"\"C:\\Base 1\\\"", {L"C:\\Base 1\\"}},
      {L"D:\\A\\,D:\\B\\", L"D:\\A\\,D:\\B\\", {L"D:\\A\\", L"D:\\B\\"}},
      {L"\"D:\\A B\\\"", L"\"D:\\A B\\\"", {L"D:\\A B\\"}},
      // A real list stays a comma list, with what that means for a blank inside a value.
      {L"%ПУТЬ%,D:\\X\\", L"C:\\A B\\,D:\\X\\", {L"C:\\A", L"B\\", L"D:\\X\\"}},
      {L"%ПУТЬ% x", L"C:\\A\\ x", {L"C:\\A\\", L"x"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadPathList(c.text, c.expanded), c.paths) << c.text;
}

}  // namespace
}  // namespace vedaris
