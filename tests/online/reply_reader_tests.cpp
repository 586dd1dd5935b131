/*
 * Checks the path from a reply's raw bytes to typed values. A body first goes through
 * parseReplyBody, which yields a JSON object only if the text is well formed and within
 * ReplyLimits; the field readers then take values from that object. The strict readers return an
 * empty optional for a wrong type or range, and readProfileReply gives up the whole profile on one
 * such field. The lenient readers clean, cut or clamp what they can instead.
 */
#include "online/reply_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrel::test
{

namespace
{
    // Pointer and size are passed together, so a body holding a zero byte reaches the parser at
    // its full length.
    juce::var parse (const std::string& text) { return parseReplyBody (text.data(), text.size()); }

    // The outer object counts as one level, hence depth - 1 brackets: nested (3) gives {"a":[[]]}.
    // The depth must be at least 1, or the unsigned count would wrap.
    std::string nested (int depth)
    {
        return "{\"a\":" + std::string ((size_t) depth - 1, '[') + std::string ((size_t) depth - 1, ']') + "}";
    }
}

TEST (ReplyReader, OnlyAnObjectWithinTheLimitsIsAReply)
{
    // Brackets inside a quoted text don't count towards nesting. The number check goes by length,
    // not value: -9223372036854775808 would fit 64 bits but has 19 digits and is refused, while 18
    // digits pass; 1e0001 is refused although it is only 10. The row with the zero byte gives its
    // length, 11, because a plain literal would end at that byte.
    const struct { std::string body; bool accepted; } cases[] = {
        { R"({"status":"ok","n":[1,2,3]})", true },
        { R"({"text":"a \"[[[[\" quoted bracket"})", true },
        { "[1,2,3]", false },
        { "\"just a string\"", false },
        { "<html>hello</html>", false },
        { "", false },
        { "{\"a\":1", false },
        { nested (ReplyLimits::maxNesting), true },
        { nested (ReplyLimits::maxNesting + 1), false },
        { std::string (100000, '['), false },
        // Numbers too long for the parser's integer are refused before it sees them.
        { R"({"n":99999999999999999999})", false },
        { R"({"n":-9223372036854775808})", false },
        { R"({"n":123456789012345678})", true },
        { R"({"n":1e300,"m":-2.5E-12})", true },
        { R"({"n":1e3219999999999})", false },   // the exponent would overflow the framework's reader
        { R"({"n":1e0001})", false },
        // The framework's reader reads a quote after a minus sign as a digit, and takes
        // single-quoted strings: neither may hide a long number from the scan.
        { R"({"n":-"99999999999999999999"})", false },
        { R"({"n":'x"',"m":-99999999999999999999})", false },
        { R"({"n":'a [[ "',"m":-2})", true },
        { R"({"n":-})", false },
        { std::string ("{\"a\":\"x\0y\"}", 11), false },
        { "{\"a\":\"\xff\xfe\"}", false },
    };
    // The message is cut to 60 characters, as one body holds 100000 brackets.
    for (const auto& c : cases)
        EXPECT_EQ (isJsonObject (parse (c.body)), c.accepted) << c.body.substr (0, 60);
}

TEST (ReplyReader, ABodyOverTheSizeLimitIsRefused)
{
    // The wrapping takes 8 bytes, {"p":" and "}, so the body is exactly total bytes long and the
    // two checks sit on either side of the limit.
    const auto padding = [] (size_t total) { return "{\"p\":\"" + std::string (total - 8, 'x') + "\"}"; };
    EXPECT_TRUE (isJsonObject (parse (padding (ReplyLimits::maxBodyBytes))));
    EXPECT_FALSE (isJsonObject (parse (padding (ReplyLimits::maxBodyBytes + 1))));
}

TEST (ReplyReader, FieldsAreReadWithTheirTypesAndBounds)
{
    // The value of "big" is 2^31, one more than a 32-bit int can hold.
    const auto reply = parse (R"({"name":"Ann","long":"abcdefghij","ctl":"a\nb","num":42,"big":2147483648,
                                  "neg":-5,"frac":1.5,"huge":1e300,"flag":true,"text42":"42","nothing":null})");
    ASSERT_TRUE (isJsonObject (reply));

    EXPECT_EQ (readText (reply, "name", 10), std::optional<juce::String> ("Ann"));
    // A missing field and a null one are treated alike: both give the caller's default.
    EXPECT_EQ (readText (reply, "missing", 10, "dflt"), std::optional<juce::String> ("dflt"));
    EXPECT_EQ (readText (reply, "nothing", 10, "dflt"), std::optional<juce::String> ("dflt"));
    // Here EXPECT_FALSE means that the optional is empty. Ten letters against a limit of 9 are
    // refused, not cut, unlike in readCleanedText.
    EXPECT_FALSE (readText (reply, "long", 9));
    EXPECT_FALSE (readText (reply, "ctl", 10));
    EXPECT_FALSE (readText (reply, "num", 10));

    EXPECT_EQ (readInt (reply, "num", 0, 100), std::optional<int> (42));
    EXPECT_EQ (readInt (reply, "missing", 0, 100, 7), std::optional<int> (7));
    EXPECT_FALSE (readInt (reply, "num", 0, 41));
    // The range must be checked before narrowing to int, or 2147483648 could turn into another
    // number.
    EXPECT_FALSE (readInt (reply, "big", 0, std::numeric_limits<int>::max()));
    EXPECT_FALSE (readInt (reply, "neg", 0, 100));
    EXPECT_FALSE (readInt (reply, "frac", 0, 100));
    EXPECT_FALSE (readInt (reply, "huge", std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    EXPECT_FALSE (readInt (reply, "text42", 0, 100));

    EXPECT_EQ (readBool (reply, "flag"), std::optional<bool> (true));
    EXPECT_EQ (readBool (reply, "missing", true), std::optional<bool> (true));
    // A number isn't taken as a truth value. The optional must be empty; one holding false would
    // fail this check.
    EXPECT_FALSE (readBool (reply, "num"));
}

TEST (ReplyReader, MoveListsHoldCoordinateTextsUpToTheLimit)
{
    const auto list = [] (const std::string& items) { return parse ("{\"moves\":[" + items + "]}"); };
    const auto many = [] (int count)
    {
        std::string items;
        for (int i = 0; i < count; ++i)
            items += std::string (i > 0 ? "," : "") + "\"g1f3\"";
        return items;
    };

    EXPECT_EQ (readMoveList (list (R"("e2e4","e7e5","e7e8q")"), "moves")->size(), 3);
    // No "moves" field means an empty list, whereas a field of the wrong type, as in the last
    // check, is a refusal.
    EXPECT_EQ (readMoveList (parse ("{}"), "moves")->size(), 0);
    EXPECT_EQ (readMoveList (list (many (ReplyLimits::maxMoves)), "moves")->size(), ReplyLimits::maxMoves);
    EXPECT_FALSE (readMoveList (list (many (ReplyLimits::maxMoves + 1)), "moves"));
    // One bad entry refuses the list. The rows cover a rank past 8, a file past h, a text too
    // long, a number, an empty text, and "k", which no pawn can promote to.
    for (const auto* bad : { R"("e2e9")", R"("e2e4xx")", R"("i2e4")", R"(42)", R"("e2e4k")", R"("")" })
        EXPECT_FALSE (readMoveList (list (bad), "moves")) << bad;
    EXPECT_FALSE (readMoveList (parse (R"({"moves":"e2e4"})"), "moves"));
}

} // namespace tavrel::test

namespace tavrel::test
{

TEST (ReplyReader, AProfileIsReadWholeOrNotAtAll)
{
    const std::string body = R"({"username":"ann","rating":1512,"games":3})";
    const auto profile = readProfileReply (parseReplyBody (body.data(), body.size()));
    ASSERT_TRUE (profile);
    EXPECT_EQ (profile->username, "ann");
    EXPECT_EQ (profile->rating, 1512);
    EXPECT_EQ (profile->games, 3);
    EXPECT_TRUE (profile->provisional);   // missing: the default

    for (const std::string bad : { R"({"username":1500})", R"({"rating":"1500"})", R"({"rating":1e300})",
                                   R"({"games":-1})", R"({"provisional":"yes"})", R"({"username":"a\u0007b"})" })
        EXPECT_FALSE (readProfileReply (parseReplyBody (bad.data(), bad.size()))) << bad;
    // An empty value stands for a body that was refused; it gives no profile rather than one made
    // of defaults.
    EXPECT_FALSE (readProfileReply ({}));
}

} // namespace tavrel::test

namespace tavrel::test
{

// Decoration is never a reason to refuse a reply: a text is cleaned and cut, a whole number
// held to its range, and anything else left out for the caller to keep what it had.
TEST (ReplyReader, DecorationIsCleanedCutOrClampedAndNeverRefused)
{
    const std::string body = R"({"tab":"gl\thf","bell":"a\u0007b ","long":"abcdefghijklmnop","num":-1500,"big":123456,
                                 "frac":1.5,"huge":1e300,"int64":123456789012345678,"text42":"42","flag":true,"word":"yes"})";
    const auto reply = parseReplyBody (body.data(), body.size());
    ASSERT_TRUE (isJsonObject (reply));

    // Control characters become spaces here, where the strict readText refuses them; the bell row
    // also loses its trailing space.
    EXPECT_EQ (readCleanedText (reply, "tab", 32), std::optional<juce::String> ("gl hf"));
    EXPECT_EQ (readCleanedText (reply, "bell", 32), std::optional<juce::String> ("a b"));
    EXPECT_EQ (readCleanedText (reply, "long", 10), std::optional<juce::String> ("abcdefghij"));
    EXPECT_FALSE (readCleanedText (reply, "num", 10));
    EXPECT_FALSE (readCleanedText (reply, "missing", 10));

    // Whole numbers move to the nearest bound: -1500 becomes 0, and 123456 becomes 10000.
    EXPECT_EQ (readClampedInt (reply, "num", 0, 100), std::optional<int> (0));
    EXPECT_EQ (readClampedInt (reply, "big", 0, 10000), std::optional<int> (10000));
    // Clamping has its own limit: the 18-digit "int64" is left out, not held to 100, and true
    // isn't read as 1.
    for (const auto* unreadable : { "frac", "huge", "int64", "text42", "flag", "missing" })
        EXPECT_FALSE (readClampedInt (reply, unreadable, 0, 100)) << unreadable;

    EXPECT_EQ (readOptionalBool (reply, "flag"), std::optional<bool> (true));
    EXPECT_FALSE (readOptionalBool (reply, "word"));
}

} // namespace tavrel::test
