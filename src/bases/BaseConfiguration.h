#pragma once

// What the program makes of a configuration file (1cv7.md): a base's entry filled from its own
// file, the "name (release)" text the windows show, and the main window's information about a
// file the user picks.

#include <optional>
#include <string>

#include "bases/BaseList.h"
#include "bases/CfgReader.h"
#include "platform/Files.h"

namespace vedaris {

// A base's configuration file: its directory, registered with its final "\", and this name.
inline constexpr wchar_t kBaseConfigurationFile[] = L"1cv7.md";

// Reads the base's Path + "1cv7.md" into its entry: HasMd, CfgName, Release and ReleaseNo. A file
// that is not there clears HasMd and leaves the configuration data read before; false then. A
// file that exists but cannot be read throws the reader's FileError, the entry as it was.
bool ReadBaseConfiguration(RBase& base, Files& files, const OpenStreamFn& open);

// How "name (release)" treats an empty release: the update configuration's label always has its
// brackets, the main window's information leaves them out.
enum class EmptyRelease { Bracketed, Omitted };
std::wstring NameAndRelease(const std::wstring& name, const std::wstring& release,
                            EmptyRelease empty);

// What "Сведения о выбранной конфигурации" shows for the chosen file: its configuration's name and
// release. Nothing (nullopt) for a file that is not there or whose extension is not ".md" in any
// letter case.
std::optional<std::wstring> ConfigurationInformation(const std::wstring& file, Files& files,
                                                     const OpenStreamFn& open);

}  // namespace vedaris
