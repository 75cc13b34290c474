// The settings file against the platform's own INI functions, which the program does not use:
// they read in the system code page and, in some implementations, fold only Latin letters.

#include <windows.h>

#include "app/Settings.h"
#include "bench/win/WinFigures.h"
#include "platform/DataProtection.h"

namespace vedaris::bench {

namespace {

// One profile string; the buffer grows until the value fits (the function reports a cut value
// by filling the buffer up to its last one or two characters).
std::wstring ProfileString(const wchar_t* section, const wchar_t* key, const std::wstring& path) {
  std::wstring buffer(4096, L'\0');
  for (;;) {
    const DWORD got = GetPrivateProfileStringW(section, key, L"", buffer.data(),
                                               static_cast<DWORD>(buffer.size()), path.c_str());
    // The function reports a cut list of keys as the buffer size less 2, because a list ends with
    // two NULs, and a cut single value as the size less 1. A value of exactly 4095 characters
    // therefore looks cut in the first buffer of 4096 and is read once more with 16384, which
    // gives the same text.
    const DWORD cut = key == nullptr ? buffer.size() - 2 : buffer.size() - 1;
    if (got < cut) {
      buffer.resize(got);
      return buffer;
    }
    buffer.resize(buffer.size() * 4);
  }
}

// The names of a section's keys: a list of texts each ended by a NUL.
std::vector<std::wstring> ProfileKeys(const wchar_t* section, const std::wstring& path) {
  // A null key asks the function for the names of all keys in the section instead of one value.
  const std::wstring list = ProfileString(section, nullptr, path);
  std::vector<std::wstring> keys;
  // With "A", NUL, "BC", NUL the first pass takes position 0 to 1, the second 2 to 4, and the next
  // start, 5, equals the length and ends the loop. A last name without its NUL is taken up to the
  // end of the list, and empty names are skipped.
  for (std::size_t at = 0; at < list.size();) {
    const std::size_t end = list.find(L'\0', at);
    const std::size_t stop = end == std::wstring::npos ? list.size() : end;
    if (stop > at) keys.push_back(list.substr(at, stop - at));
    at = stop + 1;
  }
  return keys;
}

// The same list as the program's load: passwords stay as the file has them.
std::vector<Action> ProfileLoad(const std::wstring& path) {
  std::vector<Action> actions;
  // The file has two levels: each key of the actions section is the name of another section, and
  // its value is the action's name. That other section holds the action's parameters.
  for (const std::wstring& section : ProfileKeys(kActionsSection, path)) {
    Action action;
    action.name = ProfileString(kActionsSection, section.c_str(), path);
    for (const std::wstring& key : ProfileKeys(section.c_str(), path)) {
      action.params.Add(key, ProfileString(section.c_str(), key.c_str(), path));
    }
    actions.push_back(std::move(action));
  }
  return actions;
}

// Writes the layout that ProfileLoad reads, one platform call for each key. Only passwords that
// are not empty are protected, so an empty one stays an empty value in the file.
void ProfileSave(const std::vector<Action>& actions, const std::wstring& path,
                 DataProtection& protection) {
  // The platform's function changes a file in place, so without this the sections and keys of an
  // earlier, longer save would survive.
  DeleteFileW(path.c_str());
  for (std::size_t i = 0; i < actions.size(); ++i) {
    // Sections are numbered from 1: the action at index 0 gets the prefix followed by 1.
    const std::wstring section = kActionSectionPrefix + std::to_wstring(i + 1);
    WritePrivateProfileStringW(kActionsSection, section.c_str(), actions[i].name.c_str(),
                               path.c_str());
    for (const std::wstring& line : actions[i].params.Lines()) {
      const std::wstring key = ActionParams::KeyOf(line);
      std::wstring value = ActionParams::ValueOf(line);
      if (IsPasswordKey(key) && !value.empty()) value = protection.Protect(value);
      WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), path.c_str());
    }
  }
}

}  // namespace

void FigureLoadAgainstProfile(Env& env) {
  const std::wstring path = env.Path(L"profile-load.ini");
  WriteBenchSettings(env, 1000, path);
  // Both lists live outside the timed code, so after the last runs they hold what each side loaded
  // and can be compared without adding to the times.
  std::vector<Action> ours;
  std::vector<Action> reference;
  const Samples samples = Alternate(
      env.runs,
      [&] {
        return TimeMs([&] {
          Settings settings(env.files, env.protection);
          ours = settings.Load(path).actions;
        });
      },
      [&] { return TimeMs([&] { reference = ProfileLoad(path); }); });
  Figure figure = TimeFigure(
      "P1" + env.idSuffix,
      "load 1,000 actions x 14 keys vs the same load through GetPrivateProfileStringW", samples);
  figure.target = "ratio >= 100";
  figure.minRatio = 100;
  figure.note = std::to_string(ours.size()) + " actions loaded by ours, " +
                std::to_string(reference.size()) + " by the reference";
  // Looks for the first action that differs and describes only that one: its first unequal line,
  // and whether its name or number of lines differs. The break at the end keeps the note short
  // when the loads differ everywhere.
  for (std::size_t i = 0; i < ours.size() && i < reference.size(); ++i) {
    if (ours[i] == reference[i]) continue;
    const auto& a = ours[i].params.Lines();
    const auto& b = reference[i].params.Lines();
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) {
      if (a[k] != b[k]) figure.note += "; first difference: " + Utf8(a[k]) + " | " + Utf8(b[k]);
      if (a[k] != b[k]) break;
    }
    if (a.size() != b.size() || ours[i].name != reference[i].name)
      figure.note += "; action " + std::to_string(i + 1) + " differs in name or line count";
    break;
  }
  // The size is checked as well as equality, since two loads that both came back empty would be
  // equal. On failure the required ratio is put out of reach, so speed cannot hide a wrong load.
  if (ours.size() != 1000 || ours != reference) {
    figure.note += "; THE TWO LOADS DIFFER";
    figure.minRatio = 1e9;
  }
  Report(figure);
}

// Saves the same 1,000 actions twice, once under each protection, and times only the loads.
// Opening and protecting passwords is timed apart, once each, and goes into the note and not into
// the ratio.
void FigurePlatformProtection(Env& env) {
  const std::wstring platformPath = env.Path(L"protected-platform.ini");
  const std::wstring standInPath = env.Path(L"protected-stand-in.ini");
  const std::vector<Action> actions = BenchActions(1000);
  Settings(env.files, *env.platformProtection).Save(actions, platformPath);
  Settings(env.files, env.protection).Save(actions, standInPath);
  std::vector<Action> loaded;
  const Samples samples = Alternate(
      env.runs,
      [&] {
        return TimeMs([&] {
          Settings settings(env.files, *env.platformProtection);
          loaded = settings.Load(platformPath).actions;
        });
      },
      [&] {
        return TimeMs([&] { Settings(env.files, env.protection).Load(standInPath); });
      });
  // The passwords open where they are used; each opening costs what the platform takes.
  bool opened = loaded.size() == actions.size();
  // The loop stops at the first action whose opened parameters are not the ones saved, so the time
  // covers all the actions only when the note says that all opened.
  const double openMs = TimeMs([&] {
    for (std::size_t i = 0; opened && i < loaded.size(); ++i) {
      opened = OpenPasswords(loaded[i].params, *env.platformProtection) == actions[i].params;
    }
  });
  const double protectMs = TimeMs([&] {
    for (int i = 0; i < 1000; ++i) env.platformProtection->Protect(L"Пароль-0001");
  });
  Figure figure = TimeFigure("P1.protection" + env.idSuffix,
                             "load of 1,000 actions whose passwords the platform protected "
                             "vs the same load with the stand-in protection (the load opens none)",
                             samples);
  char note[200];
  // Each total covers 1,000 operations, so dividing by 1000 gives the milliseconds of one: a total
  // of 250 ms is reported as 0.25 ms.
  std::snprintf(note, sizeof(note),
                "opening them all where they are used: %.2f ms per action "
                "(CryptUnprotectData), %.2f ms per CryptProtectData; passwords %s",
                openMs / 1000, protectMs / 1000, opened ? "all opened" : "NOT ALL OPENED");
  figure.note = note;
  Report(figure);
}

void FigureSaveAgainstProfile(Env& env) {
  const std::wstring oursPath = env.Path(L"save-ours.ini");
  const std::wstring referencePath = env.Path(L"save-profile.ini");
  double oursAt100 = 0;
  // The size 100 has to come before 1000, because the growth note divides by the time kept from
  // it.
  for (int count : {100, 300, 1000}) {
    const std::vector<Action> actions = BenchActions(count);
    auto ours = [&] {
      return TimeMs([&] {
        Settings settings(env.files, env.protection);
        settings.Save(actions, oursPath);
      });
    };
    auto reference = [&] {
      return TimeMs([&] { ProfileSave(actions, referencePath, env.protection); });
    };
    // The reference rewrites the whole file at every key: at 1,000 actions one run takes minutes,
    // so it runs once there, between runs of ours, warmed up by the smaller sizes.
    Samples samples;
    if (count < 1000) {
      samples = Alternate(env.runs, ours, reference);
    } else {
      // A warm-up whose time is thrown away.
      ours();
      for (int run = 0; run < env.runs; ++run) {
        samples.ours.push_back(ours());
        // With 5 runs the index 5 / 2 = 2 puts the single reference run after the third run of
        // ours.
        if (run == env.runs / 2) samples.reference.push_back(reference());
      }
    }
    const std::string n = std::to_string(count);
    Figure figure = TimeFigure(count == 1000 ? "P2" + env.idSuffix : "P2." + n + env.idSuffix,
                               "save " + n + " actions x 14 keys vs WritePrivateProfileStringW "
                               "key by key",
                               samples);
    // The program's file must read back the same through the platform's functions.
    std::vector<Action> back = ProfileLoad(oursPath);
    // ProfileLoad leaves passwords as they stand in the file, so they are opened here before the
    // comparison with the actions in clear text. The checked mark is not read from the file and is
    // set to false.
    for (Action& action : back) {
      action.checked = false;
      action.params = OpenPasswords(action.params, env.protection);
    }
    const bool same = back == actions;
    if (count == 100) oursAt100 = figure.ours;
    if (count == 1000) {
      figure.target = "ratio >= 1000; ours linear";
      figure.minRatio = 1000;
      char growth[128];
      // Ten times the actions should take ten times as long: 40 ms at 1,000 against 4 ms at 100
      // prints 10.0.
      std::snprintf(growth, sizeof(growth),
                    "ours at 1,000 is %.1f x ours at 100 (10 is linear)", figure.ours / oursAt100);
      figure.note = growth;
      // The two sides have different numbers of samples at this size; the count shown is that of
      // ours, and the note tells of the single reference run.
      figure.runs = env.runs;
      figure.note += "; the reference ran once (" + std::to_string(static_cast<int>(
                         figure.reference / 1000)) + " s), ours " + std::to_string(env.runs) +
                     " times";
    }
    if (!same) {
      figure.note += std::string(figure.note.empty() ? "" : "; ") +
                     "THE PROGRAM'S FILE READS BACK OTHERWISE THROUGH THE PLATFORM";
      // Applies at every size, including 100 and 300, which otherwise get no required ratio here.
      figure.minRatio = 1e9;
    }
    Report(figure);
  }
}

}  // namespace vedaris::bench
