#pragma once

#include "ui/ImageList.h"

namespace vedaris {

// The selection window's pictures (16 x 16), by index: 0 read one base's configuration, 1 read
// all, 2 refresh, 3 empty mark box, 4 ticked mark box, 5 unmark all, 6 mark all, 7 invert marks,
// 8 add, 9 change, 10 unused, 11 delete, 12 1C:Enterprise, 13 Configurator, 14 monitor, 15 start.
ui::ImageList MakeBaseImages();

}  // namespace vedaris
