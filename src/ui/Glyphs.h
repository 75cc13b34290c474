#pragma once

// The program's own pictures, 16 x 16 with alpha, drawn from simple shapes at start-up: the main
// image list (its roles in core/MainImages.h) and the pictures the smaller windows borrow from it.

#include <cstdint>
#include <vector>

#include "core/MainImages.h"
#include "ui/ImageList.h"

namespace vedaris::ui {

// Pixels (0xAARRGGBB, rows from the top) of main image `index` (a MainImage); transparent for
// the unused ones.
std::vector<std::uint32_t> MainGlyph(int index);

// ImageList1: the 30 main images.
ImageList MakeMainImages();

// The pictures of the eight buttons beside the action list, in this order.
enum PanelImage : int {
  kPanelChange,
  kPanelInsert,
  kPanelDelete,
  kPanelSelectAll,
  kPanelDeselectAll,
  kPanelMirror,
  kPanelMoveUp,
  kPanelMoveDown,
  kPanelImageCount,
};
ImageList MakePanelImages();

}  // namespace vedaris::ui
