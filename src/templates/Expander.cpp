#include "templates/Expander.h"

#include <algorithm>
#include <vector>

#include "bases/BaseConfiguration.h"
#include "bases/CfgReader.h"
#include "core/CommaList.h"
#include "core/Error.h"
#include "core/Text.h"

namespace vedaris {

namespace {

constexpr std::wstring_view kFolderDialogTitle = L"Выбор каталога";
constexpr std::wstring_view kFileDialogTitle = L"Выбор файла";
constexpr std::wstring_view kBaseWindowTitle = L"Выбор базы";
constexpr std::wstring_view kBasesWindowTitle = L"Выбор нескольких баз";
constexpr std::wstring_view kCancelCaption = L"Отмена";
constexpr std::wstring_view kProgramFilesFolder = L"PROGRAM FILES";
// A base's configuration file: its directory (registered with its final "\") and this name.
constexpr std::wstring_view kConfigurationFileName = L"1cv7.md";

// The clock's fields as fixed-width decimal digits.
std::wstring Digits(int value, int width) {
  std::wstring text = IntToText(value);
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), L'0');
  return text;
}

std::wstring TitleOr(std::wstring_view caption, std::wstring_view fallback) {
  return std::wstring(caption.empty() ? fallback : caption);
}

bool IsSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

}  // namespace

std::wstring TemplateName(std::wstring_view token) {
  const std::size_t bar = token.find(L'|');
  const std::wstring name = bar == std::wstring_view::npos
                                ? std::wstring(token)
                                : std::wstring(token.substr(0, bar)) + L"%";
  return Trim(UpperCase(name));
}

std::vector<TemplatePiece> CutTemplates(std::wstring_view text) {
  std::vector<TemplatePiece> pieces;
  std::wstring_view rest = text;
  for (std::size_t open = rest.find(L'%'); open != std::wstring_view::npos;
       open = rest.find(L'%')) {
    if (open > 0) pieces.push_back({std::wstring(rest.substr(0, open)), false});
    rest.remove_prefix(open + 1);
    std::wstring token = L"%";
    const std::size_t close = rest.find(L'%');
    if (close != std::wstring_view::npos) {
      token.append(rest.substr(0, close + 1));
      rest.remove_prefix(close + 1);
    } else {
      token.append(rest);
      token.push_back(L'%');
      rest = {};
    }
    pieces.push_back({std::move(token), true});
  }
  if (!rest.empty()) pieces.push_back({std::wstring(rest), false});
  return pieces;
}

bool IsDialogTemplate(std::wstring_view name) {
  return name == kPathTemplate || name == kFileTemplate || name == kBaseTemplate ||
         name == kBasesTemplate;
}

std::wstring Expander::ExpandTemplates(std::wstring_view text, bool interactive,
                                       std::wstring_view caption, std::wstring* emptyTemplate) {
  if (emptyTemplate) emptyTemplate->clear();
  std::wstring result;
  for (const TemplatePiece& piece : CutTemplates(text)) {
    if (!piece.isTemplate) {
      result.append(piece.text);
      continue;
    }
    const std::wstring value = ExpandTemplate(piece.text, interactive, caption);
    if (value.empty()) {
      if (emptyTemplate) *emptyTemplate = TemplateName(piece.text);
      return {};
    }
    result.append(value);
  }
  return result;
}

std::wstring Expander::ExpandTemplate(std::wstring_view token, bool interactive,
                                      std::wstring_view caption) {
  std::wstring args;
  const std::size_t bar = token.find(L'|');
  // ARGS is what follows the first "|", less the token's last character (its closing "%").
  if (bar != std::wstring_view::npos && token.size() >= bar + 2)
    args = std::wstring(token.substr(bar + 1, token.size() - bar - 2));
  const std::wstring name = TemplateName(token);

  if (IsDialogTemplate(name)) {
    if (!interactive) return {};
    if (name == kPathTemplate) return ChooseFolder(caption);
    if (name == kFileTemplate) return ChooseFile(caption, args);
    if (name == kBaseTemplate) return ChooseBase(caption, args);
    return ChooseBases(caption, args);
  }
  return ValueTemplate(name, args);
}

std::wstring Expander::ValueTemplate(const std::wstring& name, const std::wstring& args) {
  if (name == kDateTemplate || name == kTimeTemplate) {
    if (!services_.clock) return {};
    const LocalDateTime now = services_.clock->Now();
    if (name == kDateTemplate)
      return Digits(now.year, 4) + Digits(now.month, 2) + Digits(now.day, 2);
    return Digits(now.hour, 2) + Digits(now.minute, 2) + Digits(now.second, 2);
  }
  if (name == kNameTemplate) {
    // Without a current base the template survives for the executor's later pass, which sets it.
    if (memory_.currentBase.empty()) return std::wstring(kNameTemplate);
    if (!services_.bases) return {};
    // Exact comparison: the executor sets the current base from the registered paths themselves.
    for (const RegisteredBase& base : services_.bases->Bases()) {
      if (base.path == memory_.currentBase) return base.title;
    }
    return {};
  }
  if (name == kAllBasesTemplate) return AllBases(args);
  if (name == kOneCPathTemplate) {
    if (!services_.system) return {};
    return services_.system->OneCExecutable().value_or(std::wstring());
  }
  if (name == kTempTemplate) return SystemValue(SystemValueKind::TempFolder);
  if (name == kSystemTemplate) return SystemValue(SystemValueKind::SystemFolder);
  if (name == kWindowsTemplate) return SystemValue(SystemValueKind::WindowsFolder);
  if (name == kUserTemplate) return SystemValue(SystemValueKind::UserName);
  if (name == kComputerTemplate) return SystemValue(SystemValueKind::ComputerName);
  if (name == kProgramFilesTemplate) {
    // The drive of the Windows folder ("C:\") and the usual name; nothing is looked up.
    const std::wstring windows = SystemValue(SystemValueKind::WindowsFolder);
    if (windows.size() < 3) return {};
    return windows.substr(0, 3) + std::wstring(kProgramFilesFolder);
  }
  if (name == kCurrentTemplate) {
    if (!services_.system) return {};
    std::wstring folder = FolderPart(services_.system->ExecutablePath());
    while (!folder.empty() && IsSeparator(folder.back())) folder.pop_back();
    return folder;
  }
  return {};
}

std::wstring Expander::ConfigurationNameOf(const std::wstring& file) {
  if (!services_.configurations) return {};
  try {
    return UpperCase(services_.configurations->ReadCfgInfo(file).name);
  } catch (const FileError&) {
    // A file that cannot be read matches nothing: the template never stops a run without a
    // person, and the caller reports the bases it did not get.
    return {};
  }
}

std::wstring Expander::AllBases(const std::wstring& cfgFile) {
  if (!services_.bases) return {};
  std::wstring wanted;
  if (!cfgFile.empty()) {
    wanted = ConfigurationNameOf(cfgFile);
    if (wanted.empty()) return {};
  }
  std::vector<std::wstring> paths;
  for (const RegisteredBase& base : services_.bases->Bases()) {
    if (base.path.empty()) continue;  // a value of the key without a name is no base
    // A base without its 1cv7.md reads as no name, which no filter wants.
    if (!wanted.empty() &&
        ConfigurationNameOf(base.path + std::wstring(kConfigurationFileName)) != wanted)
      continue;
    paths.push_back(base.path);
  }
  if (paths.empty()) return {};
  return WriteCommaList(paths);
}

std::wstring Expander::SystemValue(SystemValueKind kind) {
  if (!services_.system) return {};
  std::optional<std::wstring> value = services_.system->Query(kind);
  if (!value || static_cast<int>(value->size()) >= kSystemValueBufferChars) return {};
  return *value;
}

std::wstring Expander::ChooseFolder(std::wstring_view caption) {
  if (!services_.dialogs) return {};
  const std::optional<std::wstring> folder =
      services_.dialogs->ChooseFolder(TitleOr(caption, kFolderDialogTitle), memory_.lastFolder);
  // A confirmed choice without a folder (a place outside the file system) counts as no choice.
  if (!folder || folder->empty()) return {};
  memory_.lastFolder = *folder;
  return folder->back() == L'\\' ? *folder : *folder + L"\\";
}

std::wstring Expander::ChooseFile(std::wstring_view caption, const std::wstring& filter) {
  if (!services_.dialogs) return {};
  const std::optional<std::wstring> file =
      services_.dialogs->ChooseFile(TitleOr(caption, kFileDialogTitle), filter, memory_.lastFile);
  if (!file || file->empty()) return {};
  memory_.lastFile = *file;
  return *file;
}

void Expander::PrepareSelectionWindow(std::wstring_view caption, std::wstring_view defaultCaption,
                                      bool multiChoice, const std::wstring& updateCfg) {
  BaseSelectionWindow& window = *services_.baseWindow;
  window.SetCaption(TitleOr(caption, defaultCaption));
  window.SetMultiChoice(multiChoice);
  window.ShowChooseButton();
  window.SetCancelCaption(std::wstring(kCancelCaption));
  window.EnableMarkButtons(multiChoice);

  const int rows = window.RowCount();
  if (multiChoice) {
    const std::vector<std::wstring> last =
        memory_.lastBases.empty() ? std::vector<std::wstring>() : ReadCommaList(memory_.lastBases);
    for (int row = 1; row < rows; ++row) {
      const std::optional<std::wstring> path = window.RowBasePath(row);
      if (!path) continue;
      const bool wasChosen = std::find(last.begin(), last.end(), UpperCase(*path)) != last.end();
      window.SetRowMarked(row, wasChosen);
    }
  } else if (!memory_.lastBase.empty()) {
    for (int row = 1; row < rows; ++row) {
      const std::optional<std::wstring> path = window.RowBasePath(row);
      if (path && UpperCase(*path) == memory_.lastBase) {
        window.SetCurrentRow(row);
        break;
      }
    }
  }
  window.SetUpdateConfiguration(UpdateBox(updateCfg));
}

UpdateConfigurationBox Expander::UpdateBox(const std::wstring& updateCfg) {
  UpdateConfigurationBox box;
  if (updateCfg.empty()) return box;
  CfgInfo info;
  if (services_.configurations) info = services_.configurations->ReadCfgInfo(updateCfg);
  box.visible = true;
  box.releaseNo = ReleaseNumber(info.release);
  box.cfgName = info.name;
  box.nameLabel = NameAndRelease(info.name, info.release, EmptyRelease::Bracketed);
  box.pathLabel = updateCfg;
  return box;
}

std::wstring Expander::ChooseBase(std::wstring_view caption, const std::wstring& updateCfg) {
  if (!services_.baseWindow) return {};
  PrepareSelectionWindow(caption, kBaseWindowTitle, false, updateCfg);
  BaseSelectionWindow& window = *services_.baseWindow;
  if (!window.ShowModal()) return {};
  const std::optional<std::wstring> path = window.RowBasePath(window.CurrentRow());
  if (!path || path->empty()) return {};
  memory_.lastBase = UpperCase(*path);
  return *path;
}

std::wstring Expander::ChooseBases(std::wstring_view caption, const std::wstring& updateCfg) {
  if (!services_.baseWindow) return {};
  PrepareSelectionWindow(caption, kBasesWindowTitle, true, updateCfg);
  BaseSelectionWindow& window = *services_.baseWindow;
  if (!window.ShowModal()) return {};
  std::vector<std::wstring> chosen;
  const int rows = window.RowCount();
  for (int row = 1; row < rows; ++row) {
    const std::optional<std::wstring> path = window.RowBasePath(row);
    if (path && window.RowMarked(row)) chosen.push_back(*path);
  }
  if (chosen.empty()) return {};
  const std::wstring value = WriteCommaList(chosen);
  memory_.lastBases = UpperCase(value);
  return value;
}

namespace {

ExpanderServices& Installed() {
  static ExpanderServices services;
  return services;
}

}  // namespace

TemplateMemory& ExpanderMemory() {
  static TemplateMemory memory;
  return memory;
}

void InstallExpanderServices(const ExpanderServices& services) {
  Installed() = services;
}

const ExpanderServices& InstalledExpanderServices() {
  return Installed();
}

std::wstring ExpandTemplates(std::wstring_view text, bool interactive, std::wstring_view caption,
                             std::wstring* emptyTemplate) {
  return Expander(ExpanderMemory(), Installed())
      .ExpandTemplates(text, interactive, caption, emptyTemplate);
}

std::wstring ExpandTemplate(std::wstring_view token, bool interactive, std::wstring_view caption) {
  return Expander(ExpanderMemory(), Installed()).ExpandTemplate(token, interactive, caption);
}

void SetCurrentBase(std::wstring_view path) {
  ExpanderMemory().currentBase = std::wstring(path);
}

const std::wstring& CurrentBase() {
  return ExpanderMemory().currentBase;
}

}  // namespace vedaris
