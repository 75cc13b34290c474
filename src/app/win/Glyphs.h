#pragma once

// The program's own pictures, 16 x 16 with alpha, drawn from simple shapes at start-up.

#include <cstdint>
#include <vector>

#include "ui/ImageList.h"

namespace vedaris {

// Indexes of ImageList1, the main window's list, also used by the execution window.
enum MainImage : int {
  kImageAdd = 0,
  kImageChange = 1,
  kImageDelete = 3,
  kImageDeselectAll = 4,
  kImageSelectAll = 5,
  kImageRun = 6,
  kImageRunChecked = 7,
  kImageRunAll = 8,
  kImageInvert = 9,
  kImageMoveDown = 10,
  kImageLoad = 11,
  kImageSave = 12,
  kImageMoveUp = 13,
  kImageNew = 14,
  kImageOneCUser = 16,
  kImageOneCConfigurator = 17,
  kImageOneCMonitor = 18,
  kImageCopyFiles = 19,
  kImageStartApplication = 20,
  kImageReportUpdate = 21,
  kImageConfigurationInfo = 23,
  kImageStep = 24,
  kImageSubStep = 25,
  kImageDone = 26,
  kImageNotDone = 27,
  kImageFailure = 28,
  kImageAborted = 29,
  kMainImageCount = 30,
};

// Pixels (0xAARRGGBB, rows from the top) of main image `index`; transparent for the unused ones.
std::vector<std::uint32_t> MainGlyph(int index);

// ImageList1: the 30 main images.
ui::ImageList MakeMainImages();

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
ui::ImageList MakePanelImages();

}  // namespace vedaris
