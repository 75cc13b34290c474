// The copy action against the system's xcopy on the same tree.

#include <windows.h>

#include "bench/win/WinFigures.h"
#include "core/CommaList.h"
#include "execution/FileCopy.h"
#include "execution/RunModel.h"
#include "execution/win/MessagePump.h"
#include "execution/win/WinFileSystem.h"

namespace vedaris::bench {

namespace {

// The figure's text states 10,000 files in 100 folders as fixed words, so a change to either count
// has to be carried into that text by hand.
constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;

// Pads the number to three digits, so the prefix D with 7 gives D007 and names sort in the order
// of their numbers up to 999.
std::wstring Numbered(const wchar_t* prefix, int n) {
  wchar_t text[32];
  swprintf(text, 32, L"%ls%03d", prefix, n);
  return text;
}

// Replaces a file that is already there. One that cannot be created is passed over without a word;
// the shortage shows later, when the copied files are counted against the expected 20,000.
void WriteSmallFile(const std::wstring& path, int n) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  char text[160];
  const int length = std::snprintf(text, sizeof(text), "small file %d of the copy benchmark\r\n%s",
                                   n, "0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdef\r\n");
  DWORD written = 0;
  WriteFile(file, text, static_cast<DWORD>(length), &written, nullptr);
  CloseHandle(file);
}

// Counts files through all levels; folders themselves are not counted. The path must end with a
// backslash, because the search mask and the names of subfolders are appended to it directly. A
// folder that is missing gives 0, the same as an empty one.
int CountFiles(const std::wstring& folder) {
  int count = 0;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      count += CountFiles(folder + name + L"\\");
    } else {
      ++count;
    }
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return count;
}

}  // namespace

// Blocks until the command ends and returns its exit code, or -1 when it could not be started. An
// empty folder leaves the child in the bench's own current directory.
int RunQuietly(const std::wstring& commandLine, const std::wstring& folder) {
  // The handle to NUL must be inheritable, and CreateProcessW must be told to pass handles on, or
  // the child could not use it as its standard streams.
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  HANDLE nul = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           &inherit, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = startup.hStdOutput = startup.hStdError = nul;
  PROCESS_INFORMATION info{};
  // CreateProcessW may write into the command line it is given, so it gets a private copy that can
  // be changed.
  std::wstring line = commandLine;
  const BOOL started =
      CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                     folder.empty() ? nullptr : folder.c_str(), &startup, &info);
  // The child holds its own inherited handle by now, so closing this one does not disturb its
  // output.
  CloseHandle(nul);
  if (!started) return -1;
  WaitForSingleObject(info.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(info.hProcess, &code);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return static_cast<int>(code);
}

void FigureCopyAgainstXcopy(Env& env) {
  CopyFileSystem& fs = TheFileSystem();
  const std::wstring root = env.Path(L"copy\\");
  const std::wstring source = root + L"source\\";
  std::vector<std::wstring> masks;
  for (int folder = 0; folder < kFolders; ++folder) {
    masks.push_back(Numbered(L"D", folder) + L"\\*.*");
  }
  if (CountFiles(source) != kFolders * kFilesPerFolder) {
    DeleteTree(fs, source);
    for (int folder = 0; folder < kFolders; ++folder) {
      const std::wstring path = source + Numbered(L"D", folder) + L"\\";
      ForceFolders(fs, path);
      for (int file = 0; file < kFilesPerFolder; ++file) {
        WriteSmallFile(path + Numbered(L"f", file) + L".dbf", folder * kFilesPerFolder + file);
      }
    }
  }
  const std::wstring ours[2] = {root + L"ours-1\\", root + L"ours-2\\"};
  const std::wstring theirs[2] = {root + L"xcopy-1\\", root + L"xcopy-2\\"};
  const ActionParams action({L"ТипДействия=1", L"ОткудаКопировать=" + source,
                             L"КудаКопировать=" + WriteCommaList({ours[0], ours[1]}),
                             L"Файлы=" + WriteCommaList(masks)});
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  const std::wstring xcopy = L"\"" + std::wstring(system) + L"\\xcopy.exe\" \"" +
                             source.substr(0, source.size() - 1) + L"\" \"";
  std::size_t failures = 0;
  int xcopyCode = 0;

  const Samples samples = Alternate(
      env.runs,
      [&] {
        for (const std::wstring& target : ours) DeleteTree(fs, target);
        RunControl control;
        control.SetState(RunState::Running);
        WinMessagePump pump;
        RunModel model(control, pump);
        const double ms = TimeMs([&] {
          RunCopyAction(action, model, fs,
                        [](std::wstring_view text, bool, std::wstring_view) {
                          return std::wstring(text);
                        });
        });
        failures = 0;
        for (const StepLine& line : model.Lines()) failures += line.image == kImageFailure;
        return ms;
      },
      [&] {
        for (const std::wstring& target : theirs) DeleteTree(fs, target);
        return TimeMs([&] {
          for (const std::wstring& target : theirs) {
            // No final backslash before the closing quote: it would escape the quote.
            xcopyCode |= RunQuietly(xcopy + target.substr(0, target.size() - 1) + L"\" /E /I /Q /Y");
          }
        });
      });
  Figure figure = TimeFigure("P7" + env.idSuffix,
                             "copy action: 10,000 small files in 100 folders into two targets vs "
                             "xcopy /E of the same tree into each",
                             samples);
  figure.target = "ours <= 1.2 x reference (ratio >= 0.83)";
  figure.minRatio = 1 / 1.2;
  const int copied = CountFiles(ours[0]) + CountFiles(ours[1]);
  const int xcopied = CountFiles(theirs[0]) + CountFiles(theirs[1]);
  figure.note = std::to_string(copied) + " files copied by ours, " + std::to_string(xcopied) +
                " by xcopy";
  if (copied != 2 * kFolders * kFilesPerFolder || failures != 0 || xcopyCode != 0 ||
      xcopied != copied) {
    figure.note += "; A COPY FAILED (" + std::to_string(failures) + " failure lines, xcopy code " +
                   std::to_string(xcopyCode) + ")";
    figure.minRatio = 1e9;
  }
  for (const std::wstring& target : ours) DeleteTree(fs, target);
  for (const std::wstring& target : theirs) DeleteTree(fs, target);
  Report(figure);
}

}  // namespace vedaris::bench
