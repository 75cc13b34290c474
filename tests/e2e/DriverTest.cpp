// The driver against a window program of known behaviour (DriverTestHost): if these pass, a
// failing end-to-end test points at the program under test, not at the driver.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "DriverTestHost.h"
#include "core/Cp1251.h"
#include "core/Text.h"
#include "core/Utf8.h"
#include "driver/Driver.h"

namespace vedaris::e2e {
namespace {

constexpr const wchar_t* kHostTitle = L"Окно проверки драйвера";

class DriverTest : public ProgramTest {
 protected:
  void StartHost(const std::wstring& title = kHostTitle, const std::wstring& childTitle = {}) {
    std::wstring arguments = L" --driver-host \"" + title + L"\"";
    if (!childTitle.empty()) arguments += L" \"" + childTitle + L"\"";
    host_ = StartInJob(TestBinFolder() + L"e2e_tests.exe", arguments);
    window_ = WaitForWindow(title);
    ASSERT_NE(window_, nullptr) << "окно хоста не появилось";
    status_ = ChildById(window_, kHostStatus);
  }
  std::wstring Status() const { return WindowText(status_); }
  bool WaitForStatus(const std::wstring& text) {
    return WaitUntil([&] { return Status() == text; });
  }

  Process host_;
  HWND window_ = nullptr;
  HWND status_ = nullptr;
};

TEST_F(DriverTest, FindsTopWindowsByTitleClassAndProcess) {
  StartHost();
  struct Case {
    const wchar_t* title;
    TitleMatch match;
    const wchar_t* className;
    bool found;
  };
  const Case cases[] = {
      {L"Окно проверки драйвера", TitleMatch::kExact, L"", true},
      {L"Окно проверки", TitleMatch::kExact, L"", false},
      {L"окно проверки драйвера", TitleMatch::kExact, L"", false},  // letter case counts
      {L"Окно проверки", TitleMatch::kPrefix, L"", true},
      {L"драйвера", TitleMatch::kPrefix, L"", false},
      {L"проверки", TitleMatch::kContains, L"", true},
      {L"Окно проверки драйвера", TitleMatch::kExact, L"VedarisDriverHost", true},
      {L"Окно проверки драйвера", TitleMatch::kExact, L"#32770", false},
  };
  for (const Case& c : cases) {
    WindowQuery query{c.title, c.match, c.className, InJob()};
    EXPECT_EQ(WaitForTopWindow(query, 0) == window_, c.found) << Narrow(c.title);
  }
  WindowQuery otherProcess{kHostTitle, TitleMatch::kExact, L"",
                           [](DWORD id) { return id == GetCurrentProcessId(); }};
  EXPECT_EQ(FindTopWindow(otherProcess), nullptr);
  EXPECT_EQ(WindowProcessId(window_), host_.Id());
  EXPECT_TRUE(IsShown(window_));
  Shot();
}

TEST_F(DriverTest, ReadsAndSetsTextsOfNestedControls) {
  StartHost();
  HWND edit = FindChild(window_, L"Edit");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(WindowText(edit), L"исходный текст");
  ASSERT_TRUE(SetText(edit, L"новый текст, ё и Ё"));
  EXPECT_EQ(WindowText(edit), L"новый текст, ё и Ё");

  // The list lies inside a panel: children of children are found too.
  HWND list = FindChild(window_, L"ListBox");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(GetDlgCtrlID(list), kHostList);
  EXPECT_EQ(ListItems(list), (std::vector<std::wstring>{L"первый", L"второй", L"третий"}));
  EXPECT_EQ(ListItemText(list, 5), L"");
  EXPECT_EQ(ListSelection(list), -1);

  // Captions are matched as the user reads them: "&Нажать" is "Нажать".
  EXPECT_NE(FindChild(window_, L"Button", L"Нажать"), nullptr);
  EXPECT_NE(FindChild(window_, L"Button", L"&Нажать"), nullptr);
  EXPECT_EQ(FindChild(window_, L"Button", L"Нажат"), nullptr);
  EXPECT_EQ(FindChild(window_, L"Static", L"Нажать"), nullptr);
}

TEST_F(DriverTest, PressesButtonsTheWayAUserCan) {
  StartHost();
  ASSERT_TRUE(PressButton(window_, L"Нажать"));
  ASSERT_TRUE(PressButton(window_, L"Нажать"));
  EXPECT_TRUE(WaitForStatus(L"Нажатий: 2")) << Narrow(Status());

  HWND disabled = FindChild(window_, L"Button", L"Недоступна");
  EXPECT_FALSE(IsEnabled(disabled));
  EXPECT_FALSE(Click(disabled));
  EXPECT_FALSE(PressButton(window_, L"Нет такой"));

  HWND check = FindChild(window_, L"Button", L"Флажок");
  ASSERT_TRUE(Click(check));
  EXPECT_TRUE(WaitUntil([&] { return SendMessageW(check, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
  // Whatever was posted before has been handled by now: the disabled button stayed unpressed.
  EXPECT_EQ(Status(), L"Нажатий: 2");
}

TEST_F(DriverTest, AnswersAMessageBoxWithoutWaitingInItsLoop) {
  StartHost();
  // Each answer in turn: the box is shown again for the second one.
  struct Case {
    int button;
    const wchar_t* status;
  };
  for (const Case& c : {Case{IDNO, L"Ответ: нет"}, Case{IDYES, L"Ответ: да"}}) {
    ASSERT_TRUE(PressButton(window_, L"Вопрос"));
    HWND box = WaitForMessageBox(L"Вопрос хоста");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), L"Продолжить работу?");
    EXPECT_EQ(DialogButtonCaptions(box).size(), 2u);
    Shot(c.button == IDYES ? L"yes" : L"no");
    EXPECT_FALSE(PressDialogButton(box, IDCANCEL));  // a Yes/No box has no Cancel
    ASSERT_TRUE(PressDialogButton(box, c.button));
    EXPECT_TRUE(WaitForWindowGone(box));
    EXPECT_TRUE(WaitForStatus(c.status)) << Narrow(Status());
  }
}

TEST_F(DriverTest, ReadsATreeOfAnotherProcess) {
  StartHost();
  HWND tree = ChildById(window_, kHostTree);
  ASSERT_NE(tree, nullptr);
  struct Row {
    int level;
    std::wstring text;
    int image;
    LPARAM data;
  };
  const Row expected[] = {{0, L"Первое действие", 16, 1},
                          {1, L"Шаг", 24, 0},
                          {2, L"Подшаг", 25, 1},
                          {0, L"Второе действие", 5, 0}};
  const std::vector<TreeItem> items = TreeItems(tree);
  ASSERT_EQ(items.size(), std::size(expected));
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].level, expected[i].level) << i;
    EXPECT_EQ(items[i].text, expected[i].text) << i;
    EXPECT_EQ(items[i].image, expected[i].image) << i;
    EXPECT_EQ(items[i].data, expected[i].data) << i;
  }
  EXPECT_TRUE(items[0].expanded);
  EXPECT_FALSE(items[1].expanded);
}

TEST_F(DriverTest, SelectsListItemsWithTheMouse) {
  StartHost();
  HWND list = FindChild(window_, L"ListBox");
  for (int item : {2, 0}) {
    ASSERT_TRUE(ClickListItem(list, item));
    EXPECT_TRUE(WaitForStatus(L"Выбран: " + std::to_wstring(item))) << Narrow(Status());
    EXPECT_EQ(ListSelection(list), item);
  }
  EXPECT_FALSE(ClickListItem(list, 3));
}

TEST_F(DriverTest, KeysAndCommandsReachTheTargetsAccelerators) {
  StartHost();
  ASSERT_TRUE(PostKey(window_, VK_DELETE));
  EXPECT_TRUE(WaitForStatus(L"Del")) << Narrow(Status());
  ASSERT_TRUE(SendKey(window_, 'S', kCtrl));
  EXPECT_TRUE(WaitForStatus(L"Ctrl+S")) << Narrow(Status());
  ASSERT_TRUE(PostCommand(window_, kHostCommand));
  EXPECT_TRUE(WaitForStatus(L"Команда")) << Narrow(Status());
  // Without Ctrl the letter is no accelerator.
  ASSERT_TRUE(PostKey(window_, 'S'));
  ASSERT_TRUE(PostCommand(window_, kHostPress));
  EXPECT_TRUE(WaitForStatus(L"Нажатий: 1")) << Narrow(Status());
}

TEST_F(DriverTest, SeesAProcessEndWithItsExitCode) {
  StartHost();
  EXPECT_TRUE(host_.IsRunning());
  EXPECT_FALSE(host_.WaitForExit(0));
  EXPECT_FALSE(host_.ExitCode().has_value());
  ASSERT_TRUE(RequestClose(window_));
  ASSERT_TRUE(host_.WaitForExit());
  EXPECT_EQ(host_.ExitCode(), static_cast<DWORD>(kHostExitCode));
  EXPECT_FALSE(IsWindow(window_));
}

TEST_F(DriverTest, JobKillsWhatTheProgramStartedInTurn) {
  StartHost(kHostTitle, L"Внук");
  HWND grandchild = WaitForWindow(L"Внук");
  ASSERT_NE(grandchild, nullptr) << "второй хост не появился";
  const DWORD grandchildId = WindowProcessId(grandchild);
  EXPECT_NE(grandchildId, host_.Id());
  EXPECT_TRUE(TestJob().Contains(grandchildId));
  EXPECT_TRUE(TestJob().Contains(host_.Id()));
  UniqueHandle grandchildProcess = OpenProcessForWait(grandchildId);
  ASSERT_TRUE(grandchildProcess);

  TestJob().KillAll();
  EXPECT_TRUE(host_.WaitForExit(0));
  EXPECT_EQ(WaitForSingleObject(grandchildProcess.Get(), 0), WAIT_OBJECT_0);
}

TEST_F(DriverTest, ScreenshotOfAWindowIsAPngOfItsSize) {
  StartHost();
  const std::wstring path = InProgramFolder(L"host.png");
  ASSERT_TRUE(SaveScreenshot(path, window_));
  const std::optional<std::string> png = ReadBytes(path);
  ASSERT_TRUE(png.has_value());
  ASSERT_GT(png->size(), 33u);
  EXPECT_EQ(png->substr(0, 8), std::string("\x89PNG\r\n\x1A\n", 8));
  EXPECT_EQ(png->substr(12, 4), "IHDR");
  auto big32 = [&](std::size_t at) {
    return (std::uint32_t(std::uint8_t((*png)[at])) << 24) |
           (std::uint32_t(std::uint8_t((*png)[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t((*png)[at + 2])) << 8) | std::uint8_t((*png)[at + 3]);
  };
  RECT rect = {};
  GetWindowRect(window_, &rect);
  EXPECT_EQ(big32(16), static_cast<std::uint32_t>(rect.right - rect.left));
  EXPECT_EQ(big32(20), static_cast<std::uint32_t>(rect.bottom - rect.top));
  Shot();
}

// The pixels of an indexed PNG as EncodePng writes it (8 bits a channel of its palette, filter
// byte 0 before every row), as RGB; none when it is no such PNG.
struct DecodedPng {
  int width = 0, height = 0, depth = 0;
  std::size_t colours = 0;
  std::vector<std::uint8_t> rgb;
};
std::optional<DecodedPng> DecodeIndexedPng(const std::vector<std::uint8_t>& png) {
  auto big32 = [&](std::size_t at) {
    return (std::uint32_t(png[at]) << 24) | (std::uint32_t(png[at + 1]) << 16) |
           (std::uint32_t(png[at + 2]) << 8) | png[at + 3];
  };
  DecodedPng out;
  std::vector<std::uint8_t> palette, packed;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = big32(at);
    const std::string type(png.begin() + at + 4, png.begin() + at + 8);
    const auto data = png.begin() + static_cast<std::ptrdiff_t>(at + 8);
    if (crc32(0, png.data() + at + 4, length + 4) != big32(at + 8 + length)) return std::nullopt;
    if (type == "IHDR") {
      out.width = static_cast<int>(big32(at + 8));
      out.height = static_cast<int>(big32(at + 12));
      out.depth = png[at + 16];
      if (png[at + 17] != 3) return std::nullopt;
    } else if (type == "PLTE") {
      palette.assign(data, data + length);
    } else if (type == "IDAT") {
      packed.insert(packed.end(), data, data + length);
    }
    at += 12 + length;
  }
  if (out.depth == 0 || palette.empty()) return std::nullopt;
  out.colours = palette.size() / 3;
  const std::size_t perByte = 8 / static_cast<std::size_t>(out.depth);
  const std::size_t rowBytes = (static_cast<std::size_t>(out.width) + perByte - 1) / perByte;
  std::vector<std::uint8_t> raw((rowBytes + 1) * static_cast<std::size_t>(out.height));
  uLongf rawSize = static_cast<uLongf>(raw.size());
  if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
      rawSize != raw.size())
    return std::nullopt;
  for (int y = 0; y < out.height; ++y) {
    const std::uint8_t* row = raw.data() + (rowBytes + 1) * static_cast<std::size_t>(y);
    if (row[0] != 0) return std::nullopt;
    for (int x = 0; x < out.width; ++x) {
      const std::size_t slot = static_cast<std::size_t>(x) % perByte;
      const unsigned value =
          (row[1 + x / perByte] >> (8 - out.depth * (slot + 1))) & ((1u << out.depth) - 1);
      if (value >= out.colours) return std::nullopt;
      out.rgb.insert(out.rgb.end(), palette.begin() + value * 3, palette.begin() + value * 3 + 3);
    }
  }
  return out;
}

// A picture of `colours` colours (at most 2^24), each pixel's colour from its place.
std::vector<std::uint8_t> Picture(int width, int height, std::uint32_t colours) {
  std::vector<std::uint8_t> rgb;
  for (int i = 0; i < width * height; ++i) {
    const std::uint32_t colour = (static_cast<std::uint32_t>(i) * 2654435761u) % colours * 0x10101u;
    rgb.insert(rgb.end(), {std::uint8_t(colour >> 16), std::uint8_t(colour >> 8 ^ i),
                           std::uint8_t(colour ^ (i >> 4))});
  }
  return rgb;
}

TEST(PngTest, KeepsAPictureOfFewColoursExactlyAtTheSmallestDepth) {
  // Widths that leave a row's last byte part full at every depth.
  struct Case {
    int width, height;
    std::uint32_t colours;
    int depth;
  };
  for (const Case c : {Case{1, 1, 1, 1}, Case{13, 5, 2, 1}, Case{7, 3, 4, 2}, Case{9, 4, 16, 4},
                       Case{301, 200, 17, 8}, Case{640, 480, 256, 8}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // The colours are spread over the picture so that all of them are in it.
    std::vector<std::uint8_t> rgb;
    for (int i = 0; i < c.width * c.height; ++i) {
      const std::uint32_t n = static_cast<std::uint32_t>(i) % c.colours;
      rgb.insert(rgb.end(), {std::uint8_t(n * 37), std::uint8_t(n), std::uint8_t(255 - n)});
    }
    const std::optional<DecodedPng> png = DecodeIndexedPng(EncodePng(c.width, c.height, rgb));
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(png->width, c.width);
    EXPECT_EQ(png->height, c.height);
    EXPECT_EQ(png->depth, c.depth);
    EXPECT_EQ(png->colours, c.colours);
    EXPECT_EQ(png->rgb, rgb);
  }
}

TEST(PngTest, KeepsAPictureOfManyColoursCloseInAtMost256) {
  const int width = 200, height = 150;
  const std::vector<std::uint8_t> rgb = Picture(width, height, 1u << 24);
  const std::optional<DecodedPng> png = DecodeIndexedPng(EncodePng(width, height, rgb));
  ASSERT_TRUE(png.has_value());
  EXPECT_LE(png->colours, 256u);
  ASSERT_EQ(png->rgb.size(), rgb.size());
  int worst = 0;
  for (std::size_t i = 0; i < rgb.size(); ++i)
    worst = std::max(worst, std::abs(int(png->rgb[i]) - int(rgb[i])));
  // Six low bits dropped at most, the middle of their range put in their place.
  EXPECT_LE(worst, 32);
}

TEST_F(DriverTest, RegistryGuardPutsTheKeysBack) {
  using Values = std::vector<std::pair<std::wstring, std::wstring>>;
  const std::wstring kept = L"C:\\Базы\\Старая\\";
  ASSERT_TRUE(WriteStringValue(HKEY_CURRENT_USER, OnecRegistry::kTitlesKey, kept, L"Старая база"));
  const Values basesBefore = ReadStringValues(HKEY_CURRENT_USER, OnecRegistry::kTitlesKey);
  const std::vector<std::wstring> programsBefore =
      ReadSubkeyNames(HKEY_LOCAL_MACHINE, OnecRegistry::kProgramKey);
  {
    OnecRegistry registry;
    ASSERT_TRUE(registry.UnregisterAllBases());
    EXPECT_TRUE(registry.Bases().empty());
    ASSERT_TRUE(registry.RegisterBase(L"C:\\Базы\\Новая\\", L"Новая база"));
    ASSERT_TRUE(registry.RegisterProgram(L"C:\\1C\\BIN\\1cv7.exe", L"1С:Проверка"));
    EXPECT_EQ(registry.Bases(), (Values{{L"C:\\Базы\\Новая\\", L"Новая база"}}));
    EXPECT_EQ(ReadStringValues(HKEY_LOCAL_MACHINE,
                               std::wstring(OnecRegistry::kProgramKey) + L"\\1С:Проверка"),
              (Values{{L"1CPath", L"C:\\1C\\BIN\\1cv7.exe"}}));
  }
  EXPECT_EQ(ReadStringValues(HKEY_CURRENT_USER, OnecRegistry::kTitlesKey), basesBefore);
  EXPECT_EQ(ReadSubkeyNames(HKEY_LOCAL_MACHINE, OnecRegistry::kProgramKey), programsBefore);
  DeleteRegistryValue(HKEY_CURRENT_USER, OnecRegistry::kTitlesKey, kept);
}

TEST_F(DriverTest, InstallsTheStandinWithItsJournal) {
  const std::wstring exe = InstallStandin();
  EXPECT_EQ(ReadStringValues(HKEY_LOCAL_MACHINE, std::wstring(OnecRegistry::kProgramKey) + L"\\" +
                                                     OnecRegistry::kDefaultProgramName),
            (std::vector<std::pair<std::wstring, std::wstring>>{{L"1CPath", exe}}));
  const std::wstring base = InProgramFolder(L"База\\");
  ASSERT_TRUE(MakeFolders(base));
  Process standin = StartInJob(exe, L" ENTERPRISE /D\"" + base + L"\"");
  HWND window = WaitForWindow(L"1С:Предприятие - " + base);
  ASSERT_NE(window, nullptr) << "окно заменителя не появилось";
  Shot();
  ASSERT_TRUE(RequestClose(window));
  ASSERT_TRUE(standin.WaitForExit());
  std::vector<std::wstring> events;
  for (const onec::JournalLine& line : StandinJournal()) events.push_back(line.event);
  ASSERT_FALSE(events.empty()) << "журнал заменителя пуст";
  EXPECT_EQ(events.front(), L"start");
  EXPECT_EQ(StandinJournal().front().Field(L"mode"), L"ENTERPRISE");
}

// The scan for a leaked password, against files and windows whose texts the test knows.
TEST_F(DriverTest, SecretScanFindsTheMarkerInFilesButNotInTheConfiguratorCommandLine) {
  const std::wstring marker = kMarkerPassword;
  auto utf16 = [](std::wstring_view text) {
    std::string bytes;
    for (wchar_t c : text) {
      bytes += static_cast<char>(c & 0xFF);
      bytes += static_cast<char>((c >> 8) & 0xFF);
    }
    return bytes;
  };
  auto journal = [](const onec::JournalFields& fields) {
    return onec::FormatJournalLine(133000000000000000ull, 42, L"start", fields) + "\n";
  };
  struct Case {
    const wchar_t* label;
    const wchar_t* file;
    std::string bytes;
    bool found;
  };
  const Case cases[] = {
      {L"cp1251", L"default.ini", EncodeCp1251(L"[Действие1]\r\nПароль=" + marker + L"\r\n"), true},
      {L"utf8", L"заметка.txt", EncodeUtf8(L"пароль: " + marker), true},
      {L"utf16", L"заметка.txt", utf16(L"пароль: " + marker), true},
      {L"upper", L"default.ini", EncodeCp1251(L"Пароль=" + UpperCase(marker)), true},
      {L"deeper", L"Архив\\Выгрузка\\опись.txt", EncodeCp1251(marker), true},
      {L"protected", L"default.ini", "Password=DPAPI:01000000d08c9ddf0115d1118c7a00c04fc297eb",
       false},
      {L"cmdline", L"1cv7.journal.txt",
       journal({{L"mode", L"CONFIG"}, {L"cmdline", L"1cv7.exe config /p" + marker}}), false},
      {L"journal", L"1cv7.journal.txt", journal({{L"mode", L"CONFIG"}, {L"user", marker}}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.label));
    BeginCase(c.label);
    const std::wstring path = InProgramFolder(c.file);
    ASSERT_TRUE(MakeFolders(path.substr(0, path.rfind(L'\\'))));
    ASSERT_TRUE(WriteBytes(path, c.bytes));
    SecretScan scan(marker);
    scan.Folder(ProgramFolder(), StandinJournalPath());
    EXPECT_GT(scan.Looked(), 0);
    EXPECT_EQ(!scan.Clean(), c.found) << scan.Report();
  }
}

TEST_F(DriverTest, SecretScanReadsEditTextsAndStatusBarPanels) {
  StartHost();
  HWND edit = ChildById(window_, kHostEdit);
  HWND statusBar = ChildById(window_, kHostStatusBar);
  ASSERT_NE(statusBar, nullptr);
  EXPECT_EQ(StatusBarTexts(statusBar), (std::vector<std::wstring>{L"Готово", L"", L""}));

  auto scanned = [&] {
    SecretScan scan(kMarkerPassword);
    scan.Windows(InJob());
    return scan;
  };
  EXPECT_TRUE(scanned().Clean()) << scanned().Report();

  // The marker typed into a box that is no password box of 1cv7.exe, then shown in the status bar.
  ASSERT_TRUE(SetText(edit, kMarkerPassword));
  SecretScan inEdit = scanned();
  EXPECT_NE(inEdit.Report().find("окно Edit"), std::string::npos) << inEdit.Report();
  ASSERT_TRUE(PressButton(window_, L"Нажать"));
  ASSERT_TRUE(WaitUntil([&] { return StatusBarTexts(statusBar).at(1) == kMarkerPassword; }));
  ASSERT_TRUE(SetText(edit, L"другой текст"));
  SecretScan inPanel = scanned();
  EXPECT_FALSE(inPanel.Clean());
  EXPECT_EQ(inPanel.Report().find("окно Edit"), std::string::npos) << inPanel.Report();
  EXPECT_NE(inPanel.Report().find("панель"), std::string::npos) << inPanel.Report();
}

}  // namespace
}  // namespace vedaris::e2e
