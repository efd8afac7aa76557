// The title menu, player naming, client list, endings gallery and tutorial book.
#pragma once

#include "screens/title/task_clientlist.h"
#include "screens/title/task_endinglist.h"
#include "screens/title/task_help.h"
#include "screens/title/task_naming.h"
#include "screens/title/task_title.h"
