#include "processor/user_files/checked_file_writer.h"
