#pragma once

// What nearly every test source includes, precompiled once per build tree for all the
// test programs that link the instrument's code.
#include "plugin/framework_headers.h"
#include <gtest/gtest.h>
