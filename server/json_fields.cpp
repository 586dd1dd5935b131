/*
 * Reads request fields that may be missing or of another type, and turns JSON and player texts
 * into strings to send or keep. The readers look a key up with find, which gives end() for a body
 * that is no object, so such a body acts like one without the field.
 */
#include "server/json_fields.h"

#include <cmath>
#include <cstdint>

namespace tavrel::server
{

std::string dumpJson (const json& value)
{
    return value.dump (-1, ' ', false, json::error_handler_t::replace);
}

std::string textField (const json& body, const char* key, const std::string& fallback)
{
    const auto it = body.find (key);
    return it != body.end() && it->is_string() ? it->get<std::string>() : fallback;
}

bool boolField (const json& body, const char* key, bool fallback)
{
    const auto it = body.find (key);
    return it != body.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// On false, out keeps its old value, so a caller can set a default first, as state does with
// chatSince.
bool hasIntField (const json& body, const char* key, long long& out)
{
    const auto it = body.find (key);
    if (it == body.end())
        return false;
    if (it->is_number_integer())
    {
        out = it->get<long long>();
        return true;
    }
    if (it->is_number_unsigned())
    {
        const auto value = it->get<unsigned long long>();
        if (value > (unsigned long long) INT32_MAX)
            return false;
        out = (long long) value;
        return true;
    }
    if (it->is_number_float())
    {
        // A whole float counts too: 12.0 gives 12, while 12.5 is refused. The bound keeps the cast
        // in range.
        const double value = it->get<double>();
        if (! std::isfinite (value) || std::floor (value) != value || std::fabs (value) > 1.0e9)
            return false;
        out = (long long) value;
        return true;
    }
    return false;
}

std::string trimmedAndCut (const std::string& text, size_t limit)
{
    const auto isSpace = [] (unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    size_t begin = 0, end = text.size();
    while (begin < end && isSpace ((unsigned char) text[begin])) ++begin;
    while (end > begin && isSpace ((unsigned char) text[end - 1])) --end;
    std::string out;
    size_t characters = 0;
    for (size_t i = begin; i < end; ++i)
    {
        const auto c = (unsigned char) text[i];
        // Continuation bytes (10xxxxxx) are not counted, so the cut never splits a character: with
        // limit 1, a two-byte letter is kept whole and the next lead byte ends the loop. A space
        // left at the cut is trimmed below.
        if ((c & 0xC0) != 0x80 && characters++ == limit)
            break;
        out += (char) c;
    }
    while (! out.empty() && isSpace ((unsigned char) out.back())) out.pop_back();
    return out;
}

} // namespace tavrel::server
