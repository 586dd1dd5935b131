#include "processor/tavrel_processor.h"
#include "processor/user_files/preset_files.h"
