/*
 * Checks XML text in one pass from front to back, without recursion and without building a tree. A
 * scanner holds the text and the position `at`, which its methods move forward over what they
 * accept. A false result ends the check, with `at` left wherever it stopped, so each scanner
 * serves one scan. scan() takes elements only, to a limited depth; scanWhole() also takes text,
 * comments, instructions and CDATA. Both read tags and attribute values through the same methods.
 */
#include "processor/state/plain_xml.h"

#include <array>
#include <vector>

namespace tavrel
{

namespace
{
    // Keeps only a view of the text, and the names it stores are views into it too, so the text
    // must outlive the scanner.
    class PlainXmlScanner
    {
    public:
        explicit PlainXmlScanner (std::string_view textToScan) : text (textToScan) {}

        bool scan (int maxDepth)
        {
            skipBlanks();
            if (startsWith ("<?xml"))
            {
                const auto end = text.find ("?>", at);
                if (end == std::string_view::npos)
                    return false;
                at = end + 2;
                skipBlanks();
            }

            // Open elements by name, innermost last; the root closes the document.
            std::array<std::string_view, maxOpenElements> open {};
            int depth = 0;
            // The body runs at least once, so a document without an element fails. Text between
            // elements fails as well, because each pass must find "<" after the blanks.
            do
            {
                skipBlanks();
                if (! take ('<'))
                    return false;
                if (take ('/'))
                {
                    // The depth test comes first: an end tag with nothing open would otherwise
                    // index before the array.
                    if (depth == 0 || name() != open[(size_t) depth - 1])
                        return false;
                    skipBlanks();
                    if (! take ('>'))
                        return false;
                    --depth;
                    // In a do loop this jumps to the condition, so closing the root ends the loop.
                    continue;
                }

                const auto tag = name();
                bool selfClosed = false;
                if (tag.empty() || ! attributes (selfClosed))
                    return false;
                if (! selfClosed)
                {
                    // The second limit is the size of `open`: a maxDepth above 64 acts as 64.
                    if (depth >= maxDepth || depth >= maxOpenElements)
                        return false;
                    open[(size_t) depth++] = tag;
                }
                else if (depth == 0)
                {
                    break;
                }
            }
            while (depth > 0);

            skipBlanks();
            // Anything but blanks after the root, such as a second element, leaves `at` short of
            // the end.
            return at == text.size();
        }

        // A whole document: comments and processing instructions (the declaration among
        // them) around one element, which holds elements, text, comments, instructions
        // and CDATA at any depth, each closed, and closed in order.
        bool scanWhole()
        {
            if (! misc())
                return false;
            std::vector<std::string_view> open;
            // Each pass takes one start tag and then the content behind it. For <a>x<b/></a>, the
            // first pass opens a and stops before <b/>; the second takes <b/> without opening it,
            // then closes a, which empties `open` and ends the loop.
            do
            {
                if (! take ('<'))
                    return false;
                const auto tag = name();
                bool selfClosed = false;
                // A "<!" that starts no comment or CDATA, such as a document type declaration,
                // gives an empty name here and is refused.
                if (tag.empty() || ! attributes (selfClosed))
                    return false;
                if (! selfClosed)
                    open.push_back (tag);
                if (! contentUpToStartTag (open))
                    return false;
            }
            while (! open.empty());
            return misc() && at == text.size();
        }

    private:
        static constexpr int maxOpenElements = 64;

        std::string_view text;
        size_t at = 0;

        // The zero returned at the end of the text is no blank, quote or digit, so callers need no
        // end check of their own.
        char peek() const noexcept { return at < text.size() ? text[at] : '\0'; }

        bool take (char c) noexcept
        {
            if (at >= text.size() || text[at] != c)
                return false;
            ++at;
            return true;
        }

        // `at` never exceeds text.size(); substr() would throw beyond it.
        bool startsWith (std::string_view prefix) const noexcept { return text.substr (at).starts_with (prefix); }

        // Moves past the first `end` from here; false when the text ends before one.
        bool skipPast (std::string_view end) noexcept
        {
            const auto found = text.find (end, at);
            if (found == std::string_view::npos)
                return false;
            at = found + end.size();
            return true;
        }

        // Blanks, comments and processing instructions, each closed.
        bool misc() noexcept
        {
            for (;;)
            {
                skipBlanks();
                if (startsWith ("<!--"))
                {
                    // Passing the opening first keeps its dashes from serving as the closing ones:
                    // "<!-->" alone is unfinished.
                    at += 4;
                    if (! skipPast ("-->"))
                        return false;
                }
                else if (startsWith ("<?"))
                {
                    at += 2;
                    if (name().empty() || ! skipPast ("?>"))
                        return false;
                }
                else
                {
                    return true;
                }
            }
        }

        // The content of the open elements up to the next start tag's "<" (true, with the
        // "<" not taken) or until the last of them is closed (true, `open` empty). False
        // when the text ends first or holds what no content may.
        bool contentUpToStartTag (std::vector<std::string_view>& open)
        {
            while (! open.empty())
            {
                if (! characterData())
                    return false;
                if (startsWith ("</"))
                {
                    at += 2;
                    // `open` is not empty inside this loop, so back() is valid.
                    if (name() != open.back())
                        return false;
                    skipBlanks();
                    if (! take ('>'))
                        return false;
                    open.pop_back();
                }
                else if (startsWith ("<!--") || startsWith ("<?"))
                {
                    if (! misc())
                        return false;
                }
                else if (startsWith ("<![CDATA["))
                {
                    at += 9;
                    if (! skipPast ("]]>"))
                        return false;
                }
                else
                {
                    return true;
                }
            }
            return true;
        }

        // Text up to `end`: complete references, Unicode in UTF-8, no zero byte, and in
        // character data (not in attribute values) no "]]>".
        bool textUpTo (char end, bool inCharacterData)
        {
            while (at < text.size() && text[at] != end)
            {
                const auto byte = (unsigned char) text[at];
                if (byte == '&')
                {
                    if (! reference())
                        return false;
                }
                else if (byte >= 0x80)
                {
                    if (! character())
                        return false;
                }
                else if (byte == 0 || (inCharacterData && startsWith ("]]>")))
                {
                    return false;
                }
                else
                {
                    ++at;
                }
            }
            // False when the text ran out. `end` itself is not taken; that is left to the caller.
            return at < text.size();
        }

        bool characterData() { return textUpTo ('<', true); }

        void skipBlanks() noexcept
        {
            while (peek() == ' ' || peek() == '\t' || peek() == '\r' || peek() == '\n')
                ++at;
        }

        static bool isNameCharacter (char c) noexcept
        {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                || c == '_' || c == '-' || c == ':' || c == '.';
        }

        // Empty when no name character stands here, which the callers treat as a failure or a
        // mismatch.
        std::string_view name() noexcept
        {
            const auto start = at;
            while (at < text.size() && isNameCharacter (text[at]))
                ++at;
            return text.substr (start, at - start);
        }

        // The attributes of a start tag up to its ">" or "/>".
        bool attributes (bool& selfClosed)
        {
            for (;;)
            {
                skipBlanks();
                if (take ('>'))
                    return true;
                if (startsWith ("/>"))
                {
                    at += 2;
                    selfClosed = true;
                    return true;
                }
                if (name().empty())
                    return false;
                skipBlanks();
                if (! take ('='))
                    return false;
                skipBlanks();
                if (! quotedValue())
                    return false;
            }
        }

        bool quotedValue()
        {
            // The value ends at the same kind of quote that opened it, so the other kind may stand
            // inside.
            const char quote = peek();
            if (quote != '"' && quote != '\'')
                return false;
            ++at;
            return textUpTo (quote, false) && take (quote);
        }

        // A character of more than one byte, passed over when it is UTF-8 in its shortest
        // form and names a Unicode scalar value (no surrogate, nothing beyond U+10FFFF).
        bool character() noexcept
        {
            const auto lead = (unsigned char) text[at];
            // The lead byte gives the length: 0xC3 means 2, 0xE2 means 3 and 0xF0 means 4. A
            // continuation byte (0x80 to 0xBF) cannot lead and gives 0, as does 0xF8 or above.
            const int length = lead >= 0xf8 ? 0 : (lead >= 0xf0 ? 4 : (lead >= 0xe0 ? 3 : (lead >= 0xc0 ? 2 : 0)));
            if (length == 0 || at + (size_t) length > text.size())
                return false;
            // Keeps the lead's payload bits, then adds six per following byte: E2 82 AC starts
            // with 2, becomes 0x82 and ends as 0x20AC.
            long code = lead & (0x7f >> length);
            for (int i = 1; i < length; ++i)
            {
                const auto next = (unsigned char) text[at + (size_t) i];
                if ((next & 0xc0) != 0x80)
                    return false;
                code = (code << 6) | (next & 0x3f);
            }
            // Indexed by length, the smallest code that needs that many bytes. C1 81 decodes to
            // 0x41, below 0x80, and is refused as too long a form.
            constexpr long shortest[] { 0, 0, 0x80, 0x800, 0x10000 };
            if (code < shortest[length] || isOutsideUnicode (code))
                return false;
            at += (size_t) length;
            return true;
        }

        static bool isOutsideUnicode (long code) noexcept
        {
            return code < 1 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff);
        }

        // A reference at "&", passed over when it is one the parser reads safely.
        bool reference()
        {
            ++at;
            // The names include the semicolon, so "&ampx" matches none of them.
            for (const std::string_view named : { "amp;", "lt;", "gt;", "quot;", "apos;" })
            {
                if (startsWith (named))
                {
                    at += named.size();
                    return true;
                }
            }
            if (! take ('#'))
                return false;

            const bool hexadecimal = take ('x');
            const int base = hexadecimal ? 16 : 10;
            // Enough for the highest code point, 10FFFF in hexadecimal or 1114111 in decimal.
            // Leading zeros count as digits too.
            const size_t maxDigits = hexadecimal ? 6 : 7;
            long code = 0;
            size_t digits = 0;
            // Reads at most one digit more than allowed, which is how too long a number shows in
            // the check below. Stopping there also keeps `code` within a 32-bit long.
            for (; digits <= maxDigits; ++digits, ++at)
            {
                const int digit = digitValue (peek(), base);
                if (digit < 0)
                    break;
                code = code * base + digit;
            }
            // For "&#x41;" two digits give 65 and the semicolon completes it; "&#;" fails for
            // having no digits.
            return digits > 0 && digits <= maxDigits && ! isOutsideUnicode (code) && take (';');
        }

        static int digitValue (char c, int base) noexcept
        {
            if (c >= '0' && c <= '9')
                return c - '0';
            if (base == 16 && c >= 'a' && c <= 'f')
                return c - 'a' + 10;
            if (base == 16 && c >= 'A' && c <= 'F')
                return c - 'A' + 10;
            return -1;
        }
    };
}

bool isPlainXml (std::string_view text, int maxDepth)
{
    return PlainXmlScanner (text).scan (maxDepth);
}

bool isWholeXml (std::string_view text)
{
    // No depth limit applies here: the list of open elements grows with the nesting.
    return PlainXmlScanner (text).scanWhole();
}

} // namespace tavrel
