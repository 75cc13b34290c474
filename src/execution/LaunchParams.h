#pragma once

// The command lines of 1C:Enterprise that the 1C:Enterprise action builds, and the reading of the
// base and folder lists that its templates expand to.

#include <string>
#include <string_view>
#include <vector>

namespace vedaris {

// Режим of a 1C:Enterprise action.
enum class OneCMode { User = 0, Configurator = 1, Monitor = 2 };

// The parameter text for 1C:Enterprise: " enterprise /d", " config /d" or " monitor /d", the base
// path in double quotes and, when a user is named, " /n" + user + " /p" + password (" /p" even for
// an empty password). It begins with a blank because StartProgram glues it to the quoted program.
// The result holds the password: it goes to the command line and nowhere else.
std::wstring OneCParameters(OneCMode mode, std::wstring_view basePath, std::wstring_view user,
                            std::wstring_view password);

// Rewrites every %БАЗА%, %БАЗЫ% and %ВСЕБАЗЫ% template of `text` (any letter case) to
// %БАЗА|cfg%, %БАЗЫ|cfg% and %ВСЕБАЗЫ|cfg%: the selection window shows the configuration about to
// be loaded, and all bases become all bases of that configuration. Only whole templates are
// rewritten: the "%" that ends one template never starts another, and a template already written
// with arguments stays as it is. An unclosed %БАЗА at the end is closed.
std::wstring CarryNewConfiguration(std::wstring_view text, std::wstring_view newConfiguration);

// True when the unexpanded `text` can only name one path: it holds no %БАЗЫ% or %ВСЕБАЗЫ%
// template (each gives a comma list), and its text outside the templates holds no comma, double
// quote, blank or control character. Then the expansion is one path even when a template (%БАЗА%,
// %ПУТЬ%, %ФАЙЛ%, %PFILES%, ...) put blanks or commas into it.
bool NamesOnePath(std::wstring_view text);

// The list of paths that `text` expanded to (`expanded`, not empty): the whole expansion as one
// item when the unexpanded text names one path (NamesOnePath), otherwise the expansion read as a
// comma list. Empty items are kept: what they mean is the caller's affair.
std::vector<std::wstring> ReadPathList(std::wstring_view text, std::wstring_view expanded);

}  // namespace vedaris
