#include "processor/user_files/factory_presets.h"
