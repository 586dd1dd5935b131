#pragma once

// Reading the online-play server's replies: a body is checked before the framework's
// JSON parser sees it (size, valid UTF-8, nesting depth, number length), and each field
// is then read by a typed reader with bounds. A server that answers nonsense gets a
// failure, never a crash, an undefined conversion or an unbounded allocation.
//
// Needs only the framework's core, so its fuzz target builds it alone.

#include "chess/position.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>

namespace tavrel
{

struct ReplyLimits
{
    static constexpr size_t maxBodyBytes = 256 * 1024;
    static constexpr int maxNesting = 32;
    // Longer number tokens are refused: the framework's parser would overflow on them.
    static constexpr int maxNumberLength = 18;
    static constexpr int maxExponentDigits = 3;
    // Every ply of the longest game there is.
    static constexpr int maxMoves = longestGamePlies;
};

// Text caps in characters, by what a field holds.
struct TextCaps
{
    static constexpr int name = 32;         // display and account names
    static constexpr int code = 64;         // status, colour, kind and reason words
    static constexpr int identifier = 1024; // tokens, tickets and rooms: sent back as they came
    static constexpr int message = 300;     // the server's messages and result texts
    static constexpr int chat = 200;        // a chat line
};

// True for a JSON object (the framework's var calls an array an object too).
inline bool isJsonObject (const juce::var& value) { return value.getDynamicObject() != nullptr; }

// The JSON object of a body, or a void var when the body is not one within the limits.
juce::var parseReplyBody (const char* data, size_t size);

// True when the text's brackets nest at most `maxDepth` deep, no number token is longer
// than ReplyLimits::maxNumberLength and no exponent has more than
// ReplyLimits::maxExponentDigits digits and every minus sign comes right before a digit.
// Strings, in double or single quotes, are skipped with their escapes.
bool withinJsonLimits (const char* data, size_t size, int maxDepth);

// The text with every escaped pair of UTF-16 halves (\ud83c\udfb9) as the one character
// they write: the framework's JSON reader keeps the two halves apart, so that a name or a
// token beyond the first plane would not come back as it was written.
juce::String joinSurrogatePairs (const juce::String&);

// The typed field readers. A missing or null field gives `fallback`; a field of the
// wrong type, out of range, too long or holding control characters gives nullopt, and
// the reply should then be treated as a bad one.
std::optional<juce::String> readText (const juce::var& reply, const char* field, int maxLength, const juce::String& fallback = {});
std::optional<int> readInt (const juce::var& reply, const char* field, int minimum, int maximum, int fallback = 0);
std::optional<bool> readBool (const juce::var& reply, const char* field, bool fallback = false);

// The readers of decoration: fields that do not define the game (names, clocks, counts,
// chat lines) never make a reply a bad one. A text is cleaned and cut; a whole number that
// an int holds is held to the range; a field that is missing, of another type, or a
// number no int holds gives nullopt, and the caller keeps what it had.
std::optional<juce::String> readCleanedText (const juce::var& reply, const char* field, int maxLength);
std::optional<int> readClampedInt (const juce::var& reply, const char* field, int minimum, int maximum);
std::optional<bool> readOptionalBool (const juce::var& reply, const char* field);

// The text with every control character a space, cut to `maxLength` characters and
// trimmed.
juce::String cleanText (const juce::String& text, int maxLength);

// A list of coordinate move texts ("e2e4", "e7e8q"), at most ReplyLimits::maxMoves; a
// missing field is the empty list.
std::optional<juce::StringArray> readMoveList (const juce::var& reply, const char* field);

// The user's profile from /v1/online/me.
struct ProfileReply
{
    juce::String username;
    int rating = 0;
    int games = 0;
    bool provisional = true;
};

// The profile, or nullopt when any of its fields is bad.
std::optional<ProfileReply> readProfileReply (const juce::var& reply);

// Text without control characters, at most `maxLength` characters.
bool isCleanText (const juce::String& text, int maxLength);

// Origin and target square names, then optionally a promotion letter.
bool isCoordinateMoveText (const juce::String& text);

} // namespace tavrel
