// The in-game system screens: settings, menu, text history, save/load, position chart and save prompt.
#pragma once

#include "screens/system/config_data.h"
#include "screens/system/task_backlog.h"
#include "screens/system/task_config.h"
#include "screens/system/task_menu.h"
#include "screens/system/task_position.h"
#include "screens/system/task_save.h"
#include "screens/system/task_save_load.h"
