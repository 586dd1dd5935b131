#pragma once

// The one shape of XML the state reader hands to the framework's parser: elements with
// quoted attributes and nothing else, nested a few levels at most. The parser recurses
// once per level of nesting, can loop forever on text around a processing instruction,
// reads past the end of an unfinished character reference and makes characters beyond
// Unicode of numeric ones; a text of this shape meets none of that, and the state writer
// never writes any other.

#include <string_view>

namespace tavrel
{

// True when `text` is, after an optional XML declaration, one element holding only
// elements, at most `maxDepth` deep, with blanks between them; names are ASCII; attribute
// values are quoted UTF-8 in its shortest form, with only the five named references and
// numeric ones, all naming Unicode characters other than NUL; every end tag names its
// start tag.
bool isPlainXml (std::string_view text, int maxDepth);

} // namespace tavrel
