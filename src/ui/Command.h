#pragma once

// Commands: one user operation with its caption, hint, image, shortcut and enabled state, shared
// by every control and menu item bound to it. A disabled command does nothing, whichever way it
// is invoked (button, tool button, menu item, accelerator, a WM_COMMAND posted from outside).

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace vedaris::ui {

class Command;

struct Shortcut {
  UINT key = 0;  // virtual key code; 0 for none
  bool ctrl = false;
  bool shift = false;
  bool alt = false;

  bool Empty() const { return key == 0; }
  // As menus show it: "Ctrl+N", "Ctrl+Shift+F5", "Ins", "Del", "Ctrl+Enter".
  std::wstring Text() const;
  bool operator==(const Shortcut&) const = default;
};

inline Shortcut Ctrl(UINT key) {
  return {key, true, false, false};
}
inline Shortcut CtrlShift(UINT key) {
  return {key, true, true, false};
}
inline Shortcut Key(UINT key) {
  return {key, false, false, false};
}

// Controls and menu items bound to a command follow its state through this interface.
class CommandClient {
 public:
  virtual void CommandChanged(const Command& command) = 0;
  // The command is being destroyed; forget it.
  virtual void CommandGone(const Command& command) = 0;

 protected:
  ~CommandClient() = default;
};

struct CommandSpec {
  std::wstring caption;
  std::wstring hint;
  int imageIndex = -1;
  Shortcut shortcut;
  bool enabled = true;
};

class Command {
 public:
  explicit Command(WORD id) : id_(id) {}
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;
  ~Command();

  void Setup(const CommandSpec& spec);
  void Setup(std::wstring caption, std::wstring hint, int imageIndex = -1, Shortcut shortcut = {},
             bool enabled = true) {
    Setup(CommandSpec{std::move(caption), std::move(hint), imageIndex, shortcut, enabled});
  }

  WORD Id() const { return id_; }
  const std::wstring& Caption() const { return spec_.caption; }
  const std::wstring& Hint() const { return spec_.hint; }
  int ImageIndex() const { return spec_.imageIndex; }
  const Shortcut& GetShortcut() const { return spec_.shortcut; }
  bool Enabled() const { return spec_.enabled; }
  void SetEnabled(bool enabled);

  // Runs onExecute when the command is enabled and has a handler; true when it ran.
  bool Execute();
  std::function<void(Command&)> onExecute;

  void AddClient(CommandClient* client);
  void RemoveClient(CommandClient* client);

 private:
  void Notify();

  WORD id_;
  CommandSpec spec_;
  std::vector<CommandClient*> clients_;
};

}  // namespace vedaris::ui
