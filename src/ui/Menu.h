#pragma once

// The main menu of a form: drop-down menus whose items are bound to commands (caption, image,
// shortcut text and enabled state follow the command) or carry a handler and shortcut of their
// own. Items are found by their identifier, never by position.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ui/Command.h"
#include "ui/Handles.h"
#include "ui/ImageList.h"

namespace vedaris::ui {

class Form;

class MainMenu : private CommandClient {
 public:
  MainMenu();
  MainMenu(const MainMenu&) = delete;
  MainMenu& operator=(const MainMenu&) = delete;
  ~MainMenu();

  void SetImages(const ImageList* images) { images_ = images; }
  // Adds a drop-down menu; returns its index for the Add* calls.
  int AddPopup(std::wstring_view caption);
  // An item of the command; an empty caption takes the command's.
  void AddItem(int popup, Command& command, std::wstring_view caption = {});
  // An item with a handler of its own; `id` is the WM_COMMAND identifier (from the window's
  // command table), `shortcut` becomes an accelerator of the form.
  void AddItem(int popup, WORD id, std::wstring_view caption, Shortcut shortcut,
               std::function<void()> handler, int imageIndex = -1);
  void AddSeparator(int popup);

  HMENU Handle() const { return menu_.Get(); }
  bool ItemEnabled(WORD id) const;

  // Used by Form::SetMenu and the form's window procedure.
  void AttachTo(Form& form);
  void Detach();
  std::vector<std::pair<WORD, Shortcut>> OwnShortcuts() const;
  void MeasureItem(MEASUREITEMSTRUCT& measure) const;
  void DrawItem(const DRAWITEMSTRUCT& draw) const;

 private:
  struct Item {
    WORD id;
    HMENU popup;
    Command* command;
    Shortcut shortcut;
    std::function<void()> handler;
  };
  void CommandChanged(const Command& command) override;
  void CommandGone(const Command& command) override;
  void InsertItem(HMENU popup, WORD id, const std::wstring& text, int imageIndex, bool enabled);

  MenuHandle menu_;
  std::vector<HMENU> popups_;  // owned by menu_
  std::vector<Item> items_;
  std::vector<Command*> commands_;
  const ImageList* images_ = nullptr;
  Form* form_ = nullptr;
};

}  // namespace vedaris::ui
