/*
 * Wraps the tree view control: methods turn calls into TVM_ messages, and OnReflect turns the
 * control's notifications into callbacks. Items, their texts and their data live in the control,
 * while the object tracks the image list, the nesting of updates and the last refused collapse.
 * Queries answer a null item with an empty result, so walks over the tree can be chained without
 * checks. Drawing callbacks are reached through CustomDraw, one stage at a time.
 */
#include "ui/TreeView.h"

#include <cstring>
#include <iterator>
#include <utility>

#include "ui/Application.h"

namespace vedaris::ui {

void TreeView::Create(Window& parent, Rect bounds, const Options& options) {
  DWORD style = WS_VISIBLE | WS_TABSTOP | TVS_SHOWSELALWAYS;
  if (options.buttons) style |= TVS_HASBUTTONS;
  if (options.lines) style |= TVS_HASLINES | TVS_LINESATROOT;
  if (options.editLabels) style |= TVS_EDITLABELS;
  if (options.autoExpand) style |= TVS_SINGLEEXPAND;
  CreateStandard(parent, WC_TREEVIEWW, style, WS_EX_CLIENTEDGE, L"", bounds);
  SendMessageW(hwnd_, TVM_SETINDENT, static_cast<WPARAM>(Scale(options.indent)), 0);
}

void TreeView::SetImages(const ImageList* images) {
  images_ = images;
  SendMessageW(hwnd_, TVM_SETIMAGELIST, TVSIL_NORMAL,
               reinterpret_cast<LPARAM>(images ? images->Handle() : nullptr));
}

// A null parent adds a top-level item. New items go last among their siblings, so the order of
// calls is the order shown.
TreeView::Item TreeView::Add(Item parent, std::wstring_view text, int image, LPARAM data) {
  // The control needs a terminated, writable string, and a string_view guarantees neither.
  std::wstring copy(text);
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent ? parent : TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  insert.item.pszText = copy.data();
  // -1 is the control's "ask the parent" value: no picture is I_IMAGENONE.
  insert.item.iImage = image < 0 ? I_IMAGENONE : image;
  // The same picture for both states, so selecting an item does not change its image.
  insert.item.iSelectedImage = insert.item.iImage;
  insert.item.lParam = data;
  return reinterpret_cast<Item>(
      SendMessageW(hwnd_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

void TreeView::Clear() {
  // Deleting TVI_ROOT removes every item, so Item handles held by callers become invalid.
  SendMessageW(hwnd_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
}

int TreeView::Count() const {
  return static_cast<int>(SendMessageW(hwnd_, TVM_GETCOUNT, 0, 0));
}

namespace {
// Shared by the four navigation methods; null means there is no such relative. Root passes a null
// item because TVGN_ROOT ignores it.
TreeView::Item NextItem(HWND tree, UINT relation, TreeView::Item item) {
  return reinterpret_cast<TreeView::Item>(
      SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}
}  // namespace

TreeView::Item TreeView::Root() const {
  return NextItem(hwnd_, TVGN_ROOT, nullptr);
}
TreeView::Item TreeView::FirstChild(Item item) const {
  return item ? NextItem(hwnd_, TVGN_CHILD, item) : nullptr;
}
TreeView::Item TreeView::NextSibling(Item item) const {
  return item ? NextItem(hwnd_, TVGN_NEXT, item) : nullptr;
}
TreeView::Item TreeView::ParentOf(Item item) const {
  return item ? NextItem(hwnd_, TVGN_PARENT, item) : nullptr;
}

std::wstring TreeView::ItemText(Item item) const {
  // Step lines are short; a longer text comes back cut, as the control hands it out.
  wchar_t buffer[1024] = {};
  TVITEMW query{};
  query.mask = TVIF_TEXT;
  query.hItem = item;
  query.pszText = buffer;
  query.cchTextMax = static_cast<int>(std::size(buffer));
  if (!item || !SendMessageW(hwnd_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&query))) return {};
  // Read through query.pszText and not buffer, because the control may point it at text of its
  // own.
  return query.pszText ? std::wstring(query.pszText) : std::wstring();
}

int TreeView::ItemImage(Item item) const {
  TVITEMW query{};
  query.mask = TVIF_IMAGE;
  query.hItem = item;
  if (!item || !SendMessageW(hwnd_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&query))) return -1;
  // Turns the control's value back into the -1 that Add accepts for no picture.
  return query.iImage == I_IMAGENONE ? -1 : query.iImage;
}

LPARAM TreeView::Data(Item item) const {
  TVITEMW query{};
  query.mask = TVIF_PARAM;
  query.hItem = item;
  // A failed query also gives 0, so callers can't tell it from an item whose data is 0.
  if (!item || !SendMessageW(hwnd_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&query))) return 0;
  return query.lParam;
}

void TreeView::SetData(Item item, LPARAM data) {
  TVITEMW change{};
  change.mask = TVIF_PARAM;
  change.hItem = item;
  change.lParam = data;
  SendMessageW(hwnd_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&change));
}

RECT TreeView::ItemTextRect(Item item) const {
  RECT rc{};
  // TVM_GETITEMRECT takes the item in the rectangle's first bytes; TRUE asks for the text only.
  std::memcpy(&rc, &item, sizeof(item));
  // The message fails for an item that isn't visible, such as one under a collapsed parent; the
  // result is then an empty rectangle.
  if (!item || !SendMessageW(hwnd_, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rc)))
    return RECT{};
  return rc;
}

void TreeView::InvalidateItem(Item item) {
  RECT rc{};
  std::memcpy(&rc, &item, sizeof(item));
  // FALSE asks for the whole row, so anything painted beside the text is refreshed too. An item
  // that isn't visible needs no repaint.
  if (item && SendMessageW(hwnd_, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&rc)))
    InvalidateRect(hwnd_, &rc, TRUE);
}

void TreeView::Expand(Item item) {
  if (item) SendMessageW(hwnd_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
}

void TreeView::Collapse(Item item) {
  // TVM_EXPAND sends no TVN_ITEMEXPANDING: the question is asked here, as for the user's collapse.
  if (!item || (onCollapsing && !onCollapsing(item))) return;
  SendMessageW(hwnd_, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(item));
}

bool TreeView::Expanded(Item item) const {
  if (!item) return false;
  auto state = static_cast<UINT>(
      SendMessageW(hwnd_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED));
  // Masked again because the returned state can carry bits that were not asked for.
  return (state & TVIS_EXPANDED) != 0;
}

void TreeView::BeginUpdate() {
  // Calls nest and only the outermost pair switches drawing: two begins count to 2, the first end
  // leaves 1 and does nothing, the second reaches 0 and redraws.
  if (updates_++ == 0) SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
}

void TreeView::EndUpdate() {
  // An end without a begin is ignored, so the count can't go below zero.
  if (updates_ == 0 || --updates_ > 0) return;
  SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
  // Changes made while drawing was off were not painted, so the whole window is invalidated.
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void TreeView::ScrollPagesDown(int pages) {
  for (int i = 0; i < pages; ++i) SendMessageW(hwnd_, WM_VSCROLL, SB_PAGEDOWN, 0);
}

// Each stage's return value decides whether the control reports the next one: the tree's prepaint
// asks for item stages, and an item's prepaint asks for its postpaint. A missing callback
// therefore costs no extra notifications.
LRESULT TreeView::CustomDraw(NMTVCUSTOMDRAW& draw) {
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return onItemLook || onItemPainted ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
    case CDDS_ITEMPREPAINT: {
      // Requested even without onItemLook, since onItemPainted depends on it alone.
      LRESULT result = onItemPainted ? CDRF_NOTIFYPOSTPAINT : CDRF_DODEFAULT;
      if (!onItemLook) return result;
      const ItemLook look = onItemLook(reinterpret_cast<Item>(draw.nmcd.dwItemSpec), draw.iLevel,
                                       draw.nmcd.lItemlParam);
      if (look.font) {
        // The control draws the item after this returns, so the font must still exist then.
        // CDRF_NEWFONT tells it that the font in the DC has changed.
        SelectObject(draw.nmcd.hdc, look.font);
        result |= CDRF_NEWFONT;
      }
      // A selected item keeps the highlight's text colour, so it stays readable.
      if (look.textColor != CLR_DEFAULT && !(draw.nmcd.uItemState & CDIS_SELECTED))
        draw.clrText = look.textColor;
      return result;
    }
    case CDDS_ITEMPOSTPAINT:
      // Runs after the control has drawn the item, so the callback paints on top of it.
      if (onItemPainted)
        onItemPainted({draw.nmcd.hdc, reinterpret_cast<Item>(draw.nmcd.dwItemSpec), draw.iLevel,
                       draw.nmcd.lItemlParam});
      return CDRF_DODEFAULT;
    default:
      return CDRF_DODEFAULT;
  }
}

std::optional<LRESULT> TreeView::OnReflect(UINT msg, WPARAM, LPARAM lParam) {
  if (msg != WM_NOTIFY) return std::nullopt;
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  switch (header->code) {
    case NM_CUSTOMDRAW:
      return CustomDraw(*reinterpret_cast<NMTVCUSTOMDRAW*>(lParam));
    case TVN_ITEMEXPANDINGW: {
      auto* change = reinterpret_cast<NMTREEVIEWW*>(lParam);
      // Only a collapse is put to onCollapsing; expanding is allowed without asking.
      if ((change->action & TVE_COLLAPSE) && onCollapsing && !onCollapsing(change->itemNew.hItem)) {
        // Remembered for TVN_ITEMEXPANDED, which checks whether the item collapsed all the same.
        refused_ = change->itemNew.hItem;
        return TRUE;  // refused
      }
      return FALSE;
    }
    case TVN_ITEMEXPANDEDW: {
      // Wine's tree view collapses an item by the keyboard or a double click even when the
      // collapse was refused: the item is opened again at once.
      auto* change = reinterpret_cast<NMTREEVIEWW*>(lParam);
      // Taken and cleared in one step, so a refusal affects at most one later notification and
      // can't reopen an item whose collapse is allowed afterwards.
      const Item refused = std::exchange(refused_, nullptr);
      if ((change->action & TVE_COLLAPSE) && change->itemNew.hItem == refused)
        SendMessageW(hwnd_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(refused));
      return 0;
    }
    case NM_SETFOCUS:
      if (onEnter) onEnter();
      return 0;
    default:
      return std::nullopt;
  }
}

}  // namespace vedaris::ui
