#pragma once

// The program's one image list, ImageList1 of the main window: 30 pictures of 16 x 16, drawn by
// ui/Glyphs.h, that the main window's commands and action rows, the execution log's lines and the
// tool bars of the smaller windows show. Each role is the picture's index in the list; the indexes
// without a role (2, 15, 22) hold empty pictures.

namespace vedaris {

enum MainImage : int {
  kNoImage = -1,  // no picture (a line of the execution log at level 1 or 2: its level's default)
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
  // An action row of ТипДействия 0 shows the first of these plus its Режим; the log's lines of
  // the search for and the starts of 1C:Enterprise show them too.
  kImageOneCUser = 16,
  kImageOneCConfigurator = 17,
  kImageOneCMonitor = 18,
  // An action row of another ТипДействия (1, 2, 3) shows the one before these plus its ТипДействия.
  kImageCopyFiles = 19,
  kImageStartApplication = 20,
  kImageReportUpdate = 21,
  kImageConfigurationInfo = 23,
  kImageStep = 24,     // the default of a level-1 line of the execution log
  kImageSubStep = 25,  // the default of a level-2 line
  kImageDone = 26,  // "Выполнение завершено"; the status mark of a line that is done
  kImageNotDone = 27,  // the status mark of a line not yet done
  kImageFailure = 28,  // a failure line
  kImageAborted = 29,  // the two lines that end an aborted run
  kMainImageCount = 30,
};

}  // namespace vedaris
