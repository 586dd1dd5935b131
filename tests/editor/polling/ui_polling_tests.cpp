// What the views' frame timers poll besides the snapshot: how long a chat bubble stays and
// the age of a stamp.

#include "editor/polling/ui_polling.h"

#include <gtest/gtest.h>

namespace tavrel
{
namespace
{

TEST (UiPolling, ChatBubblesStayByTheirLengthAndAgesAreSigned)
{
    EXPECT_FLOAT_EQ (chatBubbleSeconds (100), 10.5f);
    EXPECT_FLOAT_EQ (chatBubbleSeconds (10), 6.0f);
    EXPECT_FLOAT_EQ (chatBubbleSeconds (200), 12.0f);
    EXPECT_DOUBLE_EQ (secondsSinceStamp (1000, 3500), 2.5);
    EXPECT_DOUBLE_EQ (secondsSinceStamp (0xFFFFFC18u, 1000), 2.0);   // across the counter's wrap
    EXPECT_DOUBLE_EQ (secondsSinceStamp (3500, 1000), -2.5);         // a stamp after now is no great age
}

} // namespace
} // namespace tavrel
