/*
 * Turns the bytes of a server reply into checked values in two stages. A body first passes size,
 * encoding and structure checks, then the JSON parser, and comes out as an object or as a void
 * var. Typed readers then take single fields from that object, all looking them up through one
 * helper that treats null as missing. The strict readers report a bad value as nullopt, while the
 * lenient ones cut or clamp what they can. Text has its surrogate halves joined before it is
 * measured, cleaned or cut.
 */
#include "online/reply_reader.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace tavrel
{

// One pass over the bytes with a few counters and no recursion, so hostile nesting costs nothing
// here. It doesn't prove the text to be JSON: unclosed strings or mismatched brackets are left for
// the parser to refuse.
bool withinJsonLimits (const char* data, size_t size, int maxDepth)
{
    int depth = 0;
    int numberLength = 0;
    int exponentDigits = -1;   // -1: not in a number's exponent
    char openQuote = 0;   // the framework's reader takes single-quoted strings too
    const auto isDigit = [] (char c) { return c >= '0' && c <= '9'; };
    for (size_t i = 0; i < size; ++i)
    {
        const char c = data[i];
        if (openQuote != 0)
        {
            // In "a\"b" the second quote is stepped over, so the string ends at the third. A
            // backslash as the last byte just ends the loop.
            if (c == '\\')
                ++i;   // the escaped character cannot end the string
            else if (c == openQuote)
                openQuote = 0;
            continue;
        }

        // The framework's reader takes whatever follows a minus sign as the number's first
        // digit, so that a quote there starts a run of digits this scan would skip as a string.
        if (c == '-' && (i + 1 >= size || ! isDigit (data[i + 1])))
            return false;

        const bool digit = isDigit (c);
        // The e in true and false counts as an exponent mark too, which does no harm: the run is
        // one character long and the following comma or bracket ends it.
        const bool exponentMark = c == 'e' || c == 'E';
        const bool numberChar = digit || exponentMark || c == '-' || c == '+' || c == '.';
        // The run counts sign, point and exponent as well as digits: 12.5e-10 is 8 long with 2
        // exponent digits, while 1e1000 is refused at its fourth exponent digit.
        numberLength = numberChar ? numberLength + 1 : 0;
        if (numberLength > ReplyLimits::maxNumberLength)
            return false;
        // The framework's double reader overflows an int on a long exponent.
        if (exponentMark)
            exponentDigits = 0;
        else if (! numberChar)
            exponentDigits = -1;
        else if (digit && exponentDigits >= 0 && ++exponentDigits > ReplyLimits::maxExponentDigits)
            return false;

        if (c == '"' || c == '\'')
            openQuote = c;
        else if (c == '{' || c == '[')
        {
            // With a limit of 32, the 33rd bracket open at once is refused.
            if (++depth > maxDepth)
                return false;
        }
        else if (c == '}' || c == ']')
            --depth;
    }
    return true;
}

juce::var parseReplyBody (const char* data, size_t size)
{
    // The size limit also makes the casts to int below lossless.
    if (data == nullptr || size == 0 || size > ReplyLimits::maxBodyBytes)
        return {};
    // A zero byte would cut the text short; invalid UTF-8 is no text at all.
    if (std::memchr (data, 0, size) != nullptr || ! juce::CharPointer_UTF8::isValidString (data, (int) size))
        return {};
    // Has to come before the parse, since the parser recurses once per nesting level and deep
    // brackets could exhaust the stack.
    if (! withinJsonLimits (data, size, ReplyLimits::maxNesting))
        return {};

    juce::var parsed;
    // An array at the top level parses without error, so the result's type is checked as well.
    if (juce::JSON::parse (juce::String::fromUTF8 (data, (int) size), parsed).failed() || ! isJsonObject (parsed))
        return {};
    return parsed;
}

namespace
{
    bool isControlCharacter (juce::juce_wchar c)
    {
        // The ASCII control characters, delete with the C1 range after it, and Unicode's line and
        // paragraph separators, which can break a line as a newline does.
        return c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029;
    }
}

bool isCleanText (const juce::String& text, int maxLength)
{
    // Length counts characters, not bytes, so an accented letter uses up one.
    if (text.length() > maxLength)
        return false;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (isControlCharacter (*p))
            return false;
    return true;
}

juce::String cleanText (const juce::String& text, int maxLength)
{
    juce::String cleaned;
    // A UTF-8 character takes at most four bytes and a replacement space takes one, so the result
    // cannot outgrow this.
    cleaned.preallocateBytes ((size_t) juce::jmin (text.getNumBytesAsUTF8(), (size_t) maxLength * 4));
    int length = 0;
    // The cut comes before the trim, so leading spaces use up the limit: two spaces and "ab" cut
    // to 3 give "a".
    for (auto p = text.getCharPointer(); ! p.isEmpty() && length < maxLength; ++p, ++length)
        cleaned += isControlCharacter (*p) ? (juce::juce_wchar) ' ' : *p;
    return cleaned.trim();
}

bool isCoordinateMoveText (const juce::String& text)
{
    const int length = text.length();
    if (length != 4 && length != 5)
        return false;
    const auto fileAt = [&text] (int i) { return text[i] >= 'a' && text[i] <= 'h'; };
    const auto rankAt = [&text] (int i) { return text[i] >= '1' && text[i] <= '8'; };
    if (! (fileAt (0) && rankAt (1) && fileAt (2) && rankAt (3)))
        return false;
    // Only the shape is checked: "e2e4q" passes, although no pawn promotes there. Whether the move
    // is legal is for the board to say.
    return length == 4 || juce::String ("qrbnQRBN").containsChar (text[4]);
}

namespace
{
    // Gives null for a reply that is no object, a missing field and a JSON null alike, so callers
    // can't tell these apart. The pointer leads into the reply's own object and must not outlive
    // it.
    const juce::var* findField (const juce::var& reply, const char* field)
    {
        auto* object = reply.getDynamicObject();
        if (object == nullptr)
            return nullptr;
        const auto* value = object->getProperties().getVarPointer (juce::Identifier (field));
        return value == nullptr || value->isVoid() || value->isUndefined() ? nullptr : value;
    }
}

juce::String joinSurrogatePairs (const juce::String& text)
{
    const auto isHigh = [] (juce::juce_wchar c) { return c >= 0xd800 && c < 0xdc00; };
    const auto isLow = [] (juce::juce_wchar c) { return c >= 0xdc00 && c < 0xe000; };
    auto p = text.getCharPointer();
    while (! p.isEmpty() && ! isHigh (*p))
        ++p;
    // Without a high half there is nothing to join, and the text is returned as it is.
    if (p.isEmpty())
        return text;

    juce::String joined;
    joined.preallocateBytes (text.getNumBytesAsUTF8());
    for (p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // For d83c and dfb9 this is 0x10000 + (0x3c << 10) + 0x3b9 = 0x1f3b9. The low half is only
        // peeked at until it is known to fit, so a half without its partner is kept and the next
        // character gets its own turn.
        if (isHigh (c) && isLow (*p))
            joined += (juce::juce_wchar) (0x10000 + ((c - 0xd800) << 10) + (p.getAndAdvance() - 0xdc00));
        else
            joined += c;
    }
    return joined;
}

std::optional<juce::String> readText (const juce::var& reply, const char* field, int maxLength, const juce::String& fallback)
{
    const auto* value = findField (reply, field);
    if (value == nullptr)
        return fallback;
    if (! value->isString())
        return std::nullopt;
    // Joined before the length check, so that a pair counts as one character against the limit.
    auto text = joinSurrogatePairs (value->toString());
    if (! isCleanText (text, maxLength))
        return std::nullopt;
    return text;
}

std::optional<int> readInt (const juce::var& reply, const char* field, int minimum, int maximum, int fallback)
{
    const auto* value = findField (reply, field);
    if (value == nullptr)
        return fallback;
    if (value->isInt() || value->isInt64())
    {
        // Compared in 64 bits before narrowing: 4294967297 would otherwise turn into 1 and pass.
        const auto number = (juce::int64) *value;
        if (number < minimum || number > maximum)
            return std::nullopt;
        return (int) number;
    }
    if (value->isDouble())
    {
        // Checked before the conversion: a double outside int's range has no int value.
        const double number = *value;
        // A whole number written with a point is accepted: 1500.0 reads as 1500, but 1500.5 is
        // refused.
        if (! std::isfinite (number) || number != std::floor (number) || number < minimum || number > maximum)
            return std::nullopt;
        return (int) number;
    }
    return std::nullopt;
}

std::optional<bool> readBool (const juce::var& reply, const char* field, bool fallback)
{
    const auto* value = findField (reply, field);
    if (value == nullptr)
        return fallback;
    // Numbers and texts are not converted: 1 or "true" is a bad field here.
    if (! value->isBool())
        return std::nullopt;
    return (bool) *value;
}

std::optional<juce::String> readCleanedText (const juce::var& reply, const char* field, int maxLength)
{
    const auto* value = findField (reply, field);
    if (value == nullptr || ! value->isString())
        return std::nullopt;
    // Joining first keeps the cut from falling between the two halves of one character.
    return cleanText (joinSurrogatePairs (value->toString()), maxLength);
}

std::optional<int> readClampedInt (const juce::var& reply, const char* field, int minimum, int maximum)
{
    const auto* value = findField (reply, field);
    if (value == nullptr)
        return std::nullopt;
    juce::int64 number = 0;
    if (value->isInt() || value->isInt64())
        number = (juce::int64) *value;
    else if (value->isDouble())
    {
        const double d = *value;
        // The bound comes before the cast below, because converting a double that the integer type
        // cannot hold is undefined.
        if (! std::isfinite (d) || d != std::floor (d) || std::abs (d) > (double) std::numeric_limits<int>::max())
            return std::nullopt;
        number = (juce::int64) d;
    }
    else
        return std::nullopt;
    // Clamping is only for numbers that fit an int: with a maximum of 10000, 20000 becomes 10000,
    // but 5000000000 gives nullopt.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return (int) juce::jlimit ((juce::int64) minimum, (juce::int64) maximum, number);
}

// Has no fallback, so the caller can tell an explicit false from a field that said nothing.
std::optional<bool> readOptionalBool (const juce::var& reply, const char* field)
{
    const auto* value = findField (reply, field);
    if (value == nullptr || ! value->isBool())
        return std::nullopt;
    return (bool) *value;
}

std::optional<juce::StringArray> readMoveList (const juce::var& reply, const char* field)
{
    const auto* value = findField (reply, field);
    if (value == nullptr)
        return juce::StringArray();
    const auto* list = value->getArray();
    // The count is checked before anything is copied, which bounds both the loop and the new list.
    if (list == nullptr || list->size() > ReplyLimits::maxMoves)
        return std::nullopt;

    juce::StringArray moves;
    for (const auto& item : *list)
    {
        // One bad entry refuses the whole list: skipping it would move every later ply to the
        // wrong side and position.
        if (! item.isString() || ! isCoordinateMoveText (item.toString()))
            return std::nullopt;
        moves.add (item.toString());
    }
    return moves;
}

std::optional<ProfileReply> readProfileReply (const juce::var& reply)
{
    constexpr int highestRating = 10000, mostGames = 10000000;
    const auto username = readText (reply, "username", TextCaps::name);
    const auto rating = readInt (reply, "rating", 0, highestRating);
    const auto games = readInt (reply, "games", 0, mostGames);
    const auto provisional = readBool (reply, "provisional", true);
    // The object check matters because the readers give their fallbacks for a reply that is no
    // object: a void var would otherwise pass as an unnamed profile with rating 0. An empty object
    // does pass that way.
    if (! isJsonObject (reply) || ! username || ! rating || ! games || ! provisional)
        return std::nullopt;
    return ProfileReply { *username, *rating, *games, *provisional };
}

} // namespace tavrel
