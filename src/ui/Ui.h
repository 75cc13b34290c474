#pragma once

// The whole form library in one include, for window sources.

#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/CheckList.h"
#include "ui/Command.h"
#include "ui/FileDialog.h"
#include "ui/Form.h"
#include "ui/ImageList.h"
#include "ui/Label.h"
#include "ui/Menu.h"
#include "ui/Panel.h"
#include "ui/SpeedButton.h"
#include "ui/StatusBar.h"
#include "ui/ToolBar.h"
#include "ui/Window.h"
