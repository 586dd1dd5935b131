#include "processor/user_files/preset_files.h"
