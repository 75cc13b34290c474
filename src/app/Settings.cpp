#include "app/Settings.h"

#include <vector>

#include "core/Error.h"
#include "core/SettingsFile.h"
#include "core/Text.h"
#include "core/Version.h"
#include "platform/DataProtection.h"
#include "platform/Files.h"

namespace vedaris {

std::string SerializeActions(const std::vector<Action>& actions, DataProtection& protection) {
  SettingsFile file;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const std::wstring section = kActionSectionPrefix + IntToText(static_cast<long long>(i) + 1);
    file.Add(kActionsSection, section, actions[i].name);
    for (std::size_t n = 0; n < actions[i].params.Count(); ++n) {
      const std::wstring_view line = actions[i].params.Line(n);
      const std::wstring key = ActionParams::KeyOf(line);
      std::wstring value = ActionParams::ValueOf(line);
      // An empty password stays empty: there is nothing to hide, and it reads back as empty. A
      // protected one is written as it stands, whether or not it opens here.
      if (IsPasswordKey(key) && !value.empty() && !DataProtection::IsProtected(value)) {
        value = protection.Protect(value);
        // A longer value would come back cut short, and the password with it.
        if (value.size() > SettingsFile::kMaxValueLength) {
          throw Error(L"Пароль действия \"" + actions[i].name +
                      L"\" слишком длинный для сохранения в файле настроек.");
        }
      }
      file.Add(section, key, value);
    }
  }
  return file.Serialize();
}

bool ParseActions(std::string_view bytes, std::vector<Action>& actions) {
  const SettingsFile file = SettingsFile::Parse(bytes);
  const SettingsFile::Section* list = file.FindSection(kActionsSection);
  if (list == nullptr) return false;
  actions.clear();
  // A section that several entries name gives an action for each, as the Windows functions would
  // read it. Only those repeats make the list larger than the file, so they are taken while the
  // whole list stays within a few times the file's size: a damaged file that names one large
  // section thousands of times would otherwise fill the memory at start.
  const std::size_t repeatBudget = 4 * bytes.size() + 4096;
  std::size_t listSize = 0;
  std::vector<bool> taken(file.Sections().size());
  for (const SettingsFile::Entry& entry : list->entries) {
    const SettingsFile::Section* section = file.FindSection(entry.key);
    if (section == nullptr) continue;
    std::size_t sectionSize = entry.value.size();
    for (const SettingsFile::Entry& line : section->entries) {
      sectionSize += line.key.size() + line.value.size() + 1;
    }
    const std::size_t index = static_cast<std::size_t>(section - file.Sections().data());
    if (taken[index] && listSize + sectionSize > repeatBudget) continue;
    taken[index] = true;
    listSize += sectionSize;
    Action action;
    action.name = entry.value;
    action.params.Reserve(section->entries.size(), sectionSize);
    // Passwords stay protected: they are opened where they are used (platform/Passwords.h).
    for (const SettingsFile::Entry& line : section->entries) action.params.Add(line.key, line.value);
    actions.push_back(std::move(action));
  }
  return true;
}

void Settings::Start(std::wstring_view executablePath) {
  programFolder_ = WithTrailingBackslash(FolderPart(executablePath));
  New();
}

SettingsState Settings::State() const {
  if (settingsFileName_.empty()) return SettingsState::New;
  return settingsChanged_ ? SettingsState::Changed : SettingsState::Saved;
}

std::wstring Settings::CurrentPath() const {
  return settingsFileName_.empty() ? std::wstring() : settingsFolder_ + settingsFileName_;
}

std::wstring Settings::Title() const {
  std::wstring title = std::wstring(kProgramTitle) + L" v" + kProgramVersion;
  if (settingsFileName_.empty()) return title + L" НОВАЯ *";
  title += L" [" + settingsFileName_ + L"]";
  if (settingsChanged_) title += L" *";
  return title;
}

std::wstring Settings::SaveDialogFolder() const {
  std::wstring folder = programFolder_;
  // A drive's root keeps its separator: "C:\" and not "C:", which would mean C's current folder.
  if (folder.size() > 1 && folder.back() == L'\\' && folder[folder.size() - 2] != L':') {
    folder.pop_back();
  }
  return folder;
}

std::wstring Settings::SaveDialogFileName() const {
  const std::wstring folder = SaveDialogFolder();
  if (folder.empty()) return kDefaultSettingsFile;
  return WithTrailingBackslash(folder) + kDefaultSettingsFile;
}

LoadResult Settings::Load(const std::wstring& path) {
  LoadResult result;
  if (!files_.Exists(path)) return result;
  const std::string bytes = files_.ReadAll(path);
  if (!ParseActions(bytes, result.actions)) {
    result.status = LoadStatus::BadFormat;
    return result;
  }
  result.status = LoadStatus::Loaded;
  MakeCurrent(path);
  return result;
}

void Settings::Save(const std::vector<Action>& actions, const std::wstring& path) {
  if (actions.empty()) {
    // The file is deleted and none is written. A file that cannot be deleted is an error: the old
    // actions would come back at the next load although the title says the file was saved.
    files_.Delete(path);
  } else {
    files_.WriteAtomically(path, SerializeActions(actions, protection_));
  }
  MakeCurrent(path);
}

void Settings::New() {
  settingsFileName_.clear();
  settingsFolder_.clear();
  settingsChanged_ = true;
}

void Settings::MakeCurrent(const std::wstring& path) {
  settingsFileName_ = FileNamePart(path);
  settingsFolder_ = WithTrailingBackslash(FolderPart(path));
  settingsChanged_ = false;
}

bool AskToSaveChanges(bool changed, const std::function<SaveAnswer()>& ask,
                      const std::function<void()>& save) {
  if (!changed) return true;
  switch (ask()) {
    case SaveAnswer::Cancel:
      return false;
    case SaveAnswer::Yes:
      save();
      return true;
    case SaveAnswer::No:
      return true;
  }
  return false;
}

}  // namespace vedaris
