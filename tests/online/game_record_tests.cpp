#include "online/game_record.h"

#include <gtest/gtest.h>

namespace tavrel::test
{

// The record of the last online game comes back from its file as it was written, whatever
// characters the server's room and token and the opponent's name hold, at their longest.
TEST (OnlineGameRecordFile, ARecordReadsBackAsItWasWritten)
{
    const auto utf8 = [] (const char* text, int times = 1)
    {
        juce::String repeated;
        for (int i = 0; i < times; ++i)
            repeated += juce::String::fromUTF8 (text);
        return repeated;
    };
    const struct
    {
        const char* what;
        OnlineGameRecord record;
    } cases[] {
        { "plain", { "ROOK-1234", "0123456789abcdef", "Villain", true, true, -1 } },
        { "accents and a piano beyond the first plane", { utf8 ("ROOK-\xc3\xa9"), utf8 ("t\xf0\x9f\x8e\xb9k"), utf8 ("Zo\xc3\xab \xf0\x9f\x8e\xb9"), false, false, 12 } },
        { "the longest room and token, every character escaped in two halves",
          { utf8 ("\xf0\x9f\x8e\xb9", 1024), utf8 ("\xf0\x93\xa8\xa2", 1024), utf8 ("\xf0\x9f\x8e\xb9", 32), true, false, 3 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        storeOnlineGameRecord (c.record);
        const auto read = readOnlineGameRecord();
        ASSERT_TRUE (read.has_value());
        EXPECT_EQ (read->room, c.record.room);
        EXPECT_EQ (read->token, c.record.token);
        EXPECT_EQ (read->opponent, c.record.opponent);
        EXPECT_EQ (read->iAmWhite, c.record.iAmWhite);
        EXPECT_EQ (read->rated, c.record.rated);
        EXPECT_EQ (read->offerPly, c.record.offerPly);
    }
    forgetOnlineGameRecord ({});
}

} // namespace tavrel::test
