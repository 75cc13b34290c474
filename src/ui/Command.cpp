#include "ui/Command.h"

#include <algorithm>

namespace vedaris::ui {

namespace {

std::wstring KeyName(UINT key) {
  if (key >= 'A' && key <= 'Z') return std::wstring(1, static_cast<wchar_t>(key));
  if (key >= '0' && key <= '9') return std::wstring(1, static_cast<wchar_t>(key));
  if (key >= VK_F1 && key <= VK_F24) return L"F" + std::to_wstring(key - VK_F1 + 1);
  switch (key) {
    case VK_INSERT:
      return L"Ins";
    case VK_DELETE:
      return L"Del";
    case VK_RETURN:
      return L"Enter";
    case VK_ESCAPE:
      return L"Esc";
    case VK_SPACE:
      return L"Space";
    case VK_TAB:
      return L"Tab";
    case VK_BACK:
      return L"BkSp";
    case VK_HOME:
      return L"Home";
    case VK_END:
      return L"End";
    case VK_PRIOR:
      return L"PgUp";
    case VK_NEXT:
      return L"PgDn";
    case VK_UP:
      return L"Up";
    case VK_DOWN:
      return L"Down";
    case VK_LEFT:
      return L"Left";
    case VK_RIGHT:
      return L"Right";
    default:
      return L"#" + std::to_wstring(key);
  }
}

}  // namespace

std::wstring Shortcut::Text() const {
  if (Empty()) return {};
  std::wstring text;
  if (ctrl) text += L"Ctrl+";
  if (shift) text += L"Shift+";
  if (alt) text += L"Alt+";
  return text + KeyName(key);
}

Command::~Command() {
  // Clients may unbind themselves from CommandGone; work on a copy.
  auto clients = clients_;
  clients_.clear();
  for (CommandClient* client : clients) client->CommandGone(*this);
}

void Command::Setup(const CommandSpec& spec) {
  spec_ = spec;
  Notify();
}

void Command::SetEnabled(bool enabled) {
  if (spec_.enabled == enabled) return;
  spec_.enabled = enabled;
  Notify();
}

bool Command::Execute() {
  if (!spec_.enabled || !onExecute) return false;
  onExecute(*this);
  return true;
}

void Command::AddClient(CommandClient* client) {
  if (std::find(clients_.begin(), clients_.end(), client) == clients_.end())
    clients_.push_back(client);
  client->CommandChanged(*this);
}

void Command::RemoveClient(CommandClient* client) {
  clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
}

void Command::Notify() {
  auto clients = clients_;
  for (CommandClient* client : clients) client->CommandChanged(*this);
}

}  // namespace vedaris::ui
