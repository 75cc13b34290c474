#include "driver/ProgramTest.h"

#include "core/Text.h"
#include "core/Utf8.h"
#include "driver/Files.h"
#include "driver/Registry.h"
#include "driver/Screenshot.h"
#include "driver/Text.h"

namespace vedaris::e2e {

namespace {
constexpr const wchar_t* kWineX11Key = L"Software\\Wine\\X11 Driver";
}  // namespace

bool RunsUnderWine() {
  // Only Wine's ntdll exports it; on Windows the answer is no.
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

WineWindowMode::WineWindowMode() {
  if (!RunsUnderWine()) return;
  for (const auto& [name, data] : ReadStringValues(HKEY_CURRENT_USER, kWineX11Key))
    if (name == L"Managed") before_ = data;
  changed_ = WriteStringValue(HKEY_CURRENT_USER, kWineX11Key, L"Managed", L"N");
}

WineWindowMode::~WineWindowMode() {
  if (!changed_) return;
  if (before_)
    WriteStringValue(HKEY_CURRENT_USER, kWineX11Key, L"Managed", *before_);
  else
    DeleteRegistryValue(HKEY_CURRENT_USER, kWineX11Key, L"Managed");
}

std::wstring ProgramTest::StandinPath() {
  return TestBinFolder() + L"1cv7.exe";
}

std::wstring ProgramTest::ProgramExePath() {
  return TestBinFolder() + L"vedaris.exe";
}

std::wstring ProgramTest::TestName() const {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::wstring name = Widen(info->test_suite_name()) + L"." + Widen(info->name());
  if (!caseLabel_.empty()) name += L"-" + caseLabel_;
  for (wchar_t& c : name)
    if (c == L'/' || c == L'\\' || c == L':' || c == L'*' || c == L'?' || c == L'<' || c == L'>' ||
        c == L'|' || c == L'"')
      c = L'_';
  return name;
}

void ProgramTest::SetUp() {
  windowMode_ = std::make_unique<WineWindowMode>();
  job_ = std::make_unique<Job>();
  registry_ = std::make_unique<OnecRegistry>();
  MakeProgramFolder();
}

void ProgramTest::MakeProgramFolder() {
  folder_ = BuildFolder() + L"e2e-run\\" + TestName() + L"\\";
  ASSERT_TRUE(MakeFreshFolder(folder_)) << "не удалось создать папку " << Narrow(folder_);
}

void ProgramTest::BeginCase(std::wstring_view label) {
  const bool failed = HasFailure();
  if (!caseLabel_.empty() || program_) {
    if (failed)
      Shot(L"failed");
    else if (shots_ == 0)
      Shot();
  }
  job_ = std::make_unique<Job>();  // the old job goes, and kills what it held
  program_ = Process();
  registry_->Restore();  // each case starts from the registry the test found
  if (!failed) RemoveFolder(folder_);
  caseLabel_ = label;
  shots_ = 0;
  MakeProgramFolder();
}

void ProgramTest::TearDown() {
  const bool failed = HasFailure();
  if (failed)
    Shot(L"failed");
  else if (shots_ == 0)
    Shot();
  // The job goes first: nothing of the test may hold a file of the folder or a registry key.
  job_.reset();
  registry_.reset();
  windowMode_.reset();
  for (auto it = environmentBefore_.rbegin(); it != environmentBefore_.rend(); ++it)
    SetEnvironmentVariableW(it->first.c_str(), it->second ? it->second->c_str() : nullptr);
  environmentBefore_.clear();
  if (!failed) RemoveFolder(folder_);
}

void ProgramTest::WriteProgramFile(std::wstring_view name, std::wstring_view text) {
  ASSERT_TRUE(WriteCp1251File(InProgramFolder(name), text))
      << "не удалось записать " << Narrow(InProgramFolder(name));
}

std::optional<std::wstring> ProgramTest::ReadProgramFile(std::wstring_view name) const {
  return ReadCp1251File(InProgramFolder(name));
}

void ProgramTest::StartProgram(const std::wstring& arguments) {
  const std::wstring exe = InProgramFolder(L"vedaris.exe");
  if (!FileExists(exe)) {
    ASSERT_TRUE(CopyFileTo(ProgramExePath(), exe))
        << "нет программы " << Narrow(ProgramExePath()) << " ("
        << Narrow(SystemErrorText(GetLastError())) << ")";
  }
  program_ = Process::Start(exe, arguments, folder_, *job_);
}

void ProgramTest::StartProgramAt(const std::wstring& exe) {
  program_ = Process::Start(exe, L"", FolderPart(exe), *job_);
}

Process ProgramTest::StartInJob(const std::wstring& exe, const std::wstring& arguments) {
  return Process::Start(exe, arguments, folder_, *job_);
}

std::function<bool(DWORD)> ProgramTest::InJob() {
  Job* job = job_.get();
  return [job](DWORD processId) { return job->Contains(processId); };
}

HWND ProgramTest::WaitFor(const WindowQuery& query, DWORD timeoutMs) {
  // Nobody is left to show the window once every process of the job has ended.
  HWND found = nullptr;
  WaitUntil(
      [&] {
        found = FindTopWindow(query);
        return found || job_->ProcessIds().empty();
      },
      timeoutMs);
  return found ? found : FindTopWindow(query);
}

HWND ProgramTest::WaitForWindow(const std::wstring& title, TitleMatch match, DWORD timeoutMs) {
  WindowQuery query;
  query.title = title;
  query.match = match;
  query.ownedBy = InJob();
  return WaitFor(query, timeoutMs);
}

HWND ProgramTest::WaitForMessageBox(const std::wstring& caption, DWORD timeoutMs) {
  WindowQuery query;
  query.title = caption;
  query.className = L"#32770";
  query.ownedBy = InJob();
  return WaitFor(query, timeoutMs);
}

HWND ProgramTest::WaitForMainWindow(DWORD timeoutMs) {
  WindowQuery query;
  query.title = L"Ведарис v";
  query.match = TitleMatch::kPrefix;
  const DWORD programId = program_.Id();
  query.ownedBy = [programId](DWORD processId) { return processId == programId; };
  HWND found = nullptr;
  WaitUntil(
      [&] {
        found = FindTopWindow(query);
        return found || !program_.IsRunning();
      },
      timeoutMs);
  if (!found && !program_.IsRunning())
    ADD_FAILURE() << "программа завершилась, не показав главного окна (код "
                  << program_.ExitCode().value_or(0) << ")";
  return found;
}

std::optional<std::wstring> ProgramTest::AnswerMessageBox(const std::wstring& caption, int button,
                                                          std::wstring_view shot) {
  const HWND box = WaitForMessageBox(caption);
  if (!box) {
    ADD_FAILURE() << "нет окна сообщения \"" << Narrow(caption) << "\"";
    return std::nullopt;
  }
  std::wstring text = MessageBoxText(box);
  if (!shot.empty()) Shot(shot);
  if (!PressDialogButton(box, button) || !WaitForWindowGone(box)) {
    ADD_FAILURE() << "окно сообщения \"" << Narrow(caption) << "\" не закрылось кнопкой " << button;
    return std::nullopt;
  }
  return text;
}

void ProgramTest::ExpectNoSecretLeft(
    std::wstring_view marker, const std::vector<std::pair<std::wstring, std::wstring>>& texts) {
  SecretScan scan{std::wstring(marker)};
  scan.Folder(folder_, StandinJournalPath());
  scan.Windows(InJob());
  scan.Registry(HKEY_CURRENT_USER, OnecRegistry::kRootKey);
  scan.Registry(HKEY_LOCAL_MACHINE, OnecRegistry::kRootKey);
  for (const auto& [where, text] : texts) scan.Text(where, text);
  EXPECT_TRUE(scan.Clean()) << scan.Report();
}

bool ProgramTest::WaitForProgramExit(DWORD timeoutMs) const {
  return program_.WaitForExit(timeoutMs);
}

bool ProgramTest::HasWindow(const std::wstring& title) {
  WindowQuery query;
  query.title = title;
  query.ownedBy = InJob();
  return FindTopWindow(query) != nullptr;
}

void ProgramTest::Shot(std::wstring_view label) {
  const std::wstring shots = BuildFolder() + L"e2e-shots\\";
  MakeFolders(shots);
  ++shots_;
  std::wstring name = TestName();
  if (!label.empty()) name += L"-" + std::wstring(label);
  // A window that has just appeared may not have painted yet.
  Pause(200);
  // The area the windows of the job cover, with a margin; the whole screen when they show none.
  WindowQuery query;
  query.match = TitleMatch::kContains;  // any title
  query.ownedBy = InJob();
  RECT area = {};
  for (HWND window : FindTopWindows(query)) {
    RECT rect = {};
    if (GetWindowRect(window, &rect)) UnionRect(&area, &area, &rect);
  }
  const bool none = IsRectEmpty(&area);
  InflateRect(&area, 8, 8);
  const bool taken =
      none ? SaveScreenshot(shots + name + L".png") : SaveScreenArea(shots + name + L".png", area);
  // A missing picture is not a fault of the program under test: note it and go on.
  if (!taken) std::fprintf(stderr, "screenshot %s not taken\n", Narrow(name).c_str());
}

}  // namespace vedaris::e2e

namespace vedaris::e2e {

void ProgramTest::SetEnvironment(const std::wstring& name, const std::wstring& value) {
  std::optional<std::wstring> before;
  const DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
  if (size > 0) {
    std::wstring text(size, L'\0');
    text.resize(GetEnvironmentVariableW(name.c_str(), text.data(), size));
    before = text;
  }
  environmentBefore_.emplace_back(name, before);
  SetEnvironmentVariableW(name.c_str(), value.c_str());
}

std::wstring ProgramTest::InstallStandin() {
  const std::wstring folder = InProgramFolder(L"1C\\BIN\\");
  const std::wstring exe = folder + L"1cv7.exe";
  EXPECT_TRUE(MakeFolders(folder)) << Narrow(folder);
  EXPECT_TRUE(CopyFileTo(StandinPath(), exe)) << "нет " << Narrow(StandinPath());
  EXPECT_TRUE(Registry().RegisterProgram(exe));
  SetEnvironment(L"VEDARIS_ONEC_JOURNAL", StandinJournalPath());
  return exe;
}

std::vector<onec::JournalLine> ProgramTest::StandinJournal() const {
  std::optional<std::string> bytes = ReadBytes(StandinJournalPath());
  return bytes ? onec::ParseJournal(*bytes) : std::vector<onec::JournalLine>{};
}

void ProgramTest::SetStandinFaults(std::wstring_view plan) {
  const std::wstring path = InProgramFolder(L"1cv7.faults.txt");
  ASSERT_TRUE(WriteBytes(path, EncodeUtf8(plan))) << Narrow(path);
  SetEnvironment(L"VEDARIS_ONEC_FAULTS", path);
}

}  // namespace vedaris::e2e
