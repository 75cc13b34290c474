#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Files.h"
#include "platform/Registry.h"

namespace vedaris {

class Expander;

// Where 1C:Enterprise 7.7 registers its executable: under HKEY_LOCAL_MACHINE, the first subkey of
// this key (in the registry's order) whose name begins with "1С:" (digit one, Cyrillic Es, colon)
// holds the path in its string value "1CPath".
inline constexpr std::wstring_view kOneCVersionsKey = L"\\Software\\1C\\1Cv7\\7.7";
inline constexpr std::wstring_view kOneCSubkeyPrefix = L"1С:";
inline constexpr std::wstring_view kOneCPathValue = L"1CPath";

// The registered 1C:Enterprise executable, or nullopt when the key, a matching subkey or its
// value is missing. Only the first matching subkey is looked at.
std::optional<std::wstring> FindOneCExecutable(Registry& registry);

// A file chosen as the 1C:Enterprise executable is taken when its name, upper-cased, begins with
// "1CV7" and its extension is ".EXE" (1cv7.exe, 1cv7l.exe, 1cv7s.exe).
bool LooksLikeOneCExecutable(const std::wstring& path);

// What the search for the 1C:Enterprise program needs: the template expander, the file dialog for
// the program (the selection window's OpenDialog1) and the files.
class OneCProgramServices {
 public:
  virtual ~OneCProgramServices() = default;
  // ExpandTemplate of one token, without dialogs and without a caption.
  virtual std::wstring ExpandTemplate(std::wstring_view token) = 0;
  // The dialog for the 1C:Enterprise program; nullopt when it is cancelled.
  virtual std::optional<std::wstring> ChooseOneCProgram() = 0;
  virtual bool FileExists(const std::wstring& path) = 0;
};

// What becomes of a registered program that is not there. An action starts it anyway (its start
// then fails where the run looks for the program's window); the selection window's start says
// that there is no program.
enum class RegisteredProgram { TakenAsIs, MustExist };

// The 1C:Enterprise program: %ПУТЬ1С%, else the file the user picks, the dialog coming back until
// it is cancelled or gives an existing 1cv7*.exe. "" when there is none (or, with MustExist, when
// the registered one is not a file).
std::wstring FindOneCProgram(OneCProgramServices& services, RegisteredProgram registered);

// The search over an expander, the files and a dialog, as the selection window makes it.
class ExpanderOneCProgramServices : public OneCProgramServices {
 public:
  using ChooseFn = std::function<std::optional<std::wstring>()>;
  ExpanderOneCProgramServices(Expander& expander, Files& files, ChooseFn choose)
      : expander_(expander), files_(files), choose_(std::move(choose)) {}

  std::wstring ExpandTemplate(std::wstring_view token) override;
  std::optional<std::wstring> ChooseOneCProgram() override { return choose_(); }
  bool FileExists(const std::wstring& path) override { return files_.Exists(path); }

 private:
  Expander& expander_;
  Files& files_;
  ChooseFn choose_;
};

}  // namespace vedaris
