// The dress-up screen "COORDINATE" and the client's order sheet "ORDER".
#pragma once

#include "screens/dressup/task_coordinate.h"
#include "screens/dressup/task_order.h"
