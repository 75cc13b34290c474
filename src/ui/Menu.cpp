/*
 * Builds a menu bar and keeps its items in step with their commands and the form. Each item is
 * recorded in items_ as well as in the Windows menu, so items may be added before or after
 * AttachTo, which hands the recorded ones to the form. Commands notify the menu as their client
 * when they change or go away. The form's window procedure uses MeasureItem and DrawItem for the
 * pictures.
 */
#include "ui/Menu.h"

#include <algorithm>

#include "core/Error.h"
#include "ui/Application.h"
#include "ui/Form.h"

namespace vedaris::ui {

namespace {

std::wstring ItemText(std::wstring_view caption, const Shortcut& shortcut) {
  std::wstring text(caption);
  // Windows shows the text after a tab in a column of its own.
  if (!shortcut.Empty()) text += L"\t" + shortcut.Text();
  return text;
}

}  // namespace

MainMenu::MainMenu() : menu_(CreateMenu()) {}

MainMenu::~MainMenu() {
  // Commands may outlive the menu, so none may keep a pointer to it.
  for (Command* command : commands_) command->RemoveClient(this);
  if (form_) {
    // The window destroys the menu it holds: take ours back first.
    if (form_->Exists()) ::SetMenu(form_->Handle(), nullptr);
    form_->menu_ = nullptr;
    form_ = nullptr;
  }
}

int MainMenu::AddPopup(std::wstring_view caption) {
  HMENU popup = CreatePopupMenu();
  if (!popup) throw vedaris::Error(L"Не удалось создать меню");
  std::wstring text(caption);
  // Once appended, the popup is destroyed together with the menu bar, so popups_ holds plain
  // handles.
  AppendMenuW(menu_.Get(), MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup), text.c_str());
  popups_.push_back(popup);
  return static_cast<int>(popups_.size()) - 1;
}

void MainMenu::InsertItem(HMENU popup, WORD id, const std::wstring& text, int imageIndex,
                          bool enabled) {
  MENUITEMINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE | MIIM_DATA | MIIM_FTYPE;
  info.fType = MFT_STRING;
  info.wID = id;
  info.dwTypeData = const_cast<wchar_t*>(text.c_str());
  info.fState = enabled ? MFS_ENABLED : MFS_GRAYED;
  // The shift by one makes index -1 into 0 and picture 0 into 1; DrawItem undoes it.
  info.dwItemData = static_cast<ULONG_PTR>(imageIndex + 1);  // 0: no image
  // Every item gets the picture slot, also one without a picture: Wine places the shortcut
  // column by the items' widths and counts the slot only where it is present.
  info.fMask |= MIIM_BITMAP;
  // With this value Windows asks the owner window to measure and draw the picture, while it still
  // draws the text itself.
  info.hbmpItem = HBMMENU_CALLBACK;
  // The current item count as position puts the item at the end.
  InsertMenuItemW(popup, GetMenuItemCount(popup), TRUE, &info);
}

void MainMenu::AddItem(int popup, Command& command, std::wstring_view caption) {
  // A wrong popup index throws here, before anything has been recorded.
  HMENU menu = popups_.at(popup);
  std::wstring text =
      ItemText(caption.empty() ? command.Caption() : std::wstring(caption), command.GetShortcut());
  items_.push_back({command.Id(), menu, &command, {}, nullptr});
  InsertItem(menu, command.Id(), text, command.ImageIndex(), command.Enabled());
  // A command may stand in several items but is registered as a client once, matching the single
  // removal in the destructor.
  if (std::find(commands_.begin(), commands_.end(), &command) == commands_.end()) {
    commands_.push_back(&command);
    command.AddClient(this);
  }
  if (form_) form_->AddCommand(command);
}

void MainMenu::AddItem(int popup, WORD id, std::wstring_view caption, Shortcut shortcut,
                       std::function<void()> handler, int imageIndex) {
  HMENU menu = popups_.at(popup);
  // The handler is copied here, since AttachTo needs it later; the original is then moved to the
  // form if there is one.
  items_.push_back({id, menu, nullptr, shortcut, handler});
  InsertItem(menu, id, ItemText(caption, shortcut), imageIndex, true);
  if (form_) {
    form_->AddHandler(id, std::move(handler));
    form_->UpdateAccelerators();
  }
}

void MainMenu::AddSeparator(int popup) {
  AppendMenuW(popups_.at(popup), MF_SEPARATOR, 0, nullptr);
}

bool MainMenu::ItemEnabled(WORD id) const {
  for (const Item& item : items_) {
    if (item.id != id) continue;
    UINT state = GetMenuState(item.popup, id, MF_BYCOMMAND);
    // Windows answers -1 for an item it cannot find, which counts as not enabled.
    return state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED)) == 0;
  }
  return false;
}

void MainMenu::AttachTo(Form& form) {
  form_ = &form;
  for (Item& item : items_) {
    if (item.command) {
      form.AddCommand(*item.command);
    } else {
      form.AddHandler(item.id, item.handler);
    }
  }
}

void MainMenu::Detach() {
  // The window's menu is removed only while it is still this one; another may have taken its
  // place.
  if (form_ && form_->Exists() && GetMenu(form_->Handle()) == menu_.Get())
    ::SetMenu(form_->Handle(), nullptr);
  form_ = nullptr;
}

std::vector<std::pair<WORD, Shortcut>> MainMenu::OwnShortcuts() const {
  std::vector<std::pair<WORD, Shortcut>> result;
  for (const Item& item : items_)
    if (!item.command && !item.shortcut.Empty()) result.emplace_back(item.id, item.shortcut);
  return result;
}

void MainMenu::CommandChanged(const Command& command) {
  for (const Item& item : items_) {
    // The loop goes on after a match, because one command can have several items.
    if (item.command != &command) continue;
    EnableMenuItem(item.popup, item.id,
                   MF_BYCOMMAND | (command.Enabled() ? MF_ENABLED : MF_GRAYED));
  }
}

void MainMenu::CommandGone(const Command& command) {
  for (Item& item : items_)
    if (item.command == &command) item.command = nullptr;
  commands_.erase(std::remove(commands_.begin(), commands_.end(), &command), commands_.end());
}

void MainMenu::MeasureItem(MEASUREITEMSTRUCT& measure) const {
  int width = images_ ? images_->Width() : 16;
  int height = images_ ? images_->Height() : 16;
  // Two pixels on either side keep the picture off the item's text.
  measure.itemWidth = static_cast<UINT>(width + 4);
  measure.itemHeight = static_cast<UINT>(height);
}

void MainMenu::DrawItem(const DRAWITEMSTRUCT& draw) const {
  if (!images_) return;
  // An item without a picture gives -1, which Draw ignores.
  int index = static_cast<int>(draw.itemData) - 1;
  int x = draw.rcItem.left + (draw.rcItem.right - draw.rcItem.left - images_->Width()) / 2;
  int y = draw.rcItem.top + (draw.rcItem.bottom - draw.rcItem.top - images_->Height()) / 2;
  bool enabled = (draw.itemState & (ODS_GRAYED | ODS_DISABLED)) == 0;
  // A slot narrower than the picture would put x left of it: 14 against 16 gives -1, so x is held
  // at the slot's edge.
  images_->Draw(draw.hDC, index, std::max<int>(x, draw.rcItem.left), y, enabled);
}

}  // namespace vedaris::ui
