#pragma once

// Checks on XML text that the framework's parser does not make. The parser recurses
// once per level of nesting, can loop forever on text around a processing instruction,
// reads past the end of an unfinished character reference, makes characters beyond
// Unicode of numeric ones, and hands back what it read of a document cut short as if it
// were whole. The state reader takes only the one plain shape its writer writes; the
// preset reader takes any whole document.

#include <string_view>

namespace tavrel
{

// True when `text` is, after an optional XML declaration, one element holding only
// elements, at most `maxDepth` deep, with blanks between them; names are ASCII; attribute
// values are quoted UTF-8 in its shortest form, with only the five named references and
// numeric ones, all naming Unicode characters other than NUL; every end tag names its
// start tag.
bool isPlainXml (std::string_view text, int maxDepth);

// True when `text` is one whole document: comments and processing instructions (the XML
// declaration among them) and blanks around one element, which may hold elements, text,
// comments, instructions and CDATA at any depth; every tag, attribute value, reference,
// comment and section is finished, and every end tag names its start tag. Names and
// values are read as for isPlainXml. A file cut short anywhere before its last ">" is
// never whole.
bool isWholeXml (std::string_view text);

} // namespace tavrel
