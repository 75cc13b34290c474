#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "templates/ExpanderServices.h"

namespace vedaris {

// Templates: %NAME% or %NAME|ARGS% inside a path or parameter of an action, replaced just before
// the text is used. NAME ignores letter case (Cyrillic included); ARGS runs from the first "|" to
// the closing "%" and is used only by the file and base dialogs. There is no escape for "%".
inline constexpr std::wstring_view kPathTemplate = L"%ПУТЬ%";   // folder dialog
inline constexpr std::wstring_view kFileTemplate = L"%ФАЙЛ%";   // file dialog, ARGS: filter
inline constexpr std::wstring_view kBaseTemplate = L"%БАЗА%";   // one base, ARGS: update cfg
inline constexpr std::wstring_view kBasesTemplate = L"%БАЗЫ%";  // several bases, as above
inline constexpr std::wstring_view kNameTemplate = L"%ИМЯ%";    // title of the current base
inline constexpr std::wstring_view kDateTemplate = L"%ДАТА%";   // yyyymmdd
inline constexpr std::wstring_view kTimeTemplate = L"%ВРЕМЯ%";  // hhnnss
inline constexpr std::wstring_view kOneCPathTemplate = L"%ПУТЬ1С%";
inline constexpr std::wstring_view kTempTemplate = L"%TEMP%";
inline constexpr std::wstring_view kSystemTemplate = L"%SYSTEM%";
inline constexpr std::wstring_view kWindowsTemplate = L"%WINDOWS%";
inline constexpr std::wstring_view kProgramFilesTemplate = L"%PFILES%";
inline constexpr std::wstring_view kUserTemplate = L"%USER%";
inline constexpr std::wstring_view kComputerTemplate = L"%COMP%";
inline constexpr std::wstring_view kCurrentTemplate = L"%CURRENT%";
// Every registered base, without a dialog, as a comma list in the base list's order. ARGS: a
// configuration file; then only the bases whose own 1cv7.md names the same configuration.
inline constexpr std::wstring_view kAllBasesTemplate = L"%ВСЕБАЗЫ%";

// A template's name as the expander compares it: upper-cased, trimmed, without its ARGS, between
// percent signs ("%БАЗЫ|D:\1cv7.md%" gives "%БАЗЫ%").
std::wstring TemplateName(std::wstring_view token);
// A text cut as the expander reads it, into plain runs and templates: a "%" opens a template that
// the next "%" closes; an unclosed one runs to the end of the text and is closed here.
struct TemplatePiece {
  std::wstring text;  // the plain run, or the template with both of its percent signs
  bool isTemplate = false;
};
std::vector<TemplatePiece> CutTemplates(std::wstring_view text);
// %ПУТЬ%, %ФАЙЛ%, %БАЗА% and %БАЗЫ%: the templates that open a dialog, and give nothing without
// one (`name` as TemplateName gives it).
bool IsDialogTemplate(std::wstring_view name);

// What the expander remembers from program start to program end. The four dialog memories change
// only when the user confirms the dialog; the current base is set by the executor alone.
struct TemplateMemory {
  std::wstring lastFolder;   // LastFolder: as the folder dialog gave it, without an added "\"
  std::wstring lastFile;     // LastFile
  std::wstring lastBase;     // LastBase: upper-cased path of the base last chosen for %БАЗА%
  std::wstring lastBases;    // LastBases: upper-cased comma list of the bases of %БАЗЫ%
  std::wstring currentBase;  // current base: the base the executor works on, named by %ИМЯ%

  void Reset() { *this = TemplateMemory(); }
};

// The expander over one memory and one set of services (neither owned). The program uses the
// process-wide pair through the free functions below; tests may build their own.
class Expander {
 public:
  Expander(TemplateMemory& memory, const ExpanderServices& services)
      : memory_(memory), services_(services) {}

  // Expands every template of `text` strictly from left to right. `interactive` allows the four
  // dialog templates; `caption`, when not empty, titles every dialog they open. The result is
  // empty as soon as one template gives nothing (a cancelled dialog, a value not found, a name
  // not recognised): the rest of the text is not looked at and no later dialog opens. A value is
  // never scanned again, so a "%" inside it stays. When the result is empty because a template
  // gave nothing, `emptyTemplate` (when given) receives that template's name as TemplateName
  // gives it ("%ПУТЬ%" for "%путь|x%"); otherwise it is cleared.
  std::wstring ExpandTemplates(std::wstring_view text, bool interactive, std::wstring_view caption,
                               std::wstring* emptyTemplate = nullptr);

  // Expands one token, %NAME% or %NAME|ARGS%; empty when it gives nothing.
  std::wstring ExpandTemplate(std::wstring_view token, bool interactive, std::wstring_view caption);

 private:
  std::wstring ValueTemplate(const std::wstring& name, const std::wstring& args);
  std::wstring AllBases(const std::wstring& cfgFile);
  // The configuration name a file holds, upper-cased; "" when the file is missing, unreadable or
  // names none.
  std::wstring ConfigurationNameOf(const std::wstring& file);
  std::wstring SystemValue(SystemValueKind kind);
  std::wstring ChooseFolder(std::wstring_view caption);
  std::wstring ChooseFile(std::wstring_view caption, const std::wstring& filter);
  std::wstring ChooseBase(std::wstring_view caption, const std::wstring& updateCfg);
  std::wstring ChooseBases(std::wstring_view caption, const std::wstring& updateCfg);
  void PrepareSelectionWindow(std::wstring_view caption, std::wstring_view defaultCaption,
                              bool multiChoice, const std::wstring& updateCfg);
  UpdateConfigurationBox UpdateBox(const std::wstring& updateCfg);

  TemplateMemory& memory_;
  const ExpanderServices& services_;
};

// The process-wide memory and services.
TemplateMemory& ExpanderMemory();
// Installs the services the process-wide expander uses from now on (the pointers are copied; the
// objects must outlive their use). Until then every service answers as unavailable.
void InstallExpanderServices(const ExpanderServices& services);
const ExpanderServices& InstalledExpanderServices();

// The process-wide expander (see Expander).
std::wstring ExpandTemplates(std::wstring_view text, bool interactive, std::wstring_view caption,
                             std::wstring* emptyTemplate = nullptr);
std::wstring ExpandTemplate(std::wstring_view token, bool interactive, std::wstring_view caption);

// The current base of the process-wide expander (the executor's working base, named by %ИМЯ%).
void SetCurrentBase(std::wstring_view path);
const std::wstring& CurrentBase();

}  // namespace vedaris
