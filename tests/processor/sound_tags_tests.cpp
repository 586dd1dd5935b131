#include "processor/user_files/sound_tags.h"
