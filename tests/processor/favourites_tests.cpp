#include "processor/user_files/favourites.h"
