/*
 * Builds a table of expectations by hand: no naming rule is computed here, so a change to the
 * rules or to the dialog's wording has to be repeated in the rows. Two helpers spell out the long
 * names and the dialog's sentence, and the table puts them together afresh on every call. The row
 * for another case of a name holds only where a preset called `takenName` exists.
 */
#pragma once

// Every kind of name a user can type for a preset, with the name it is saved under and
// what the save dialog says before it saves. The processor's tests and the window's take
// the same rows.

#include <juce_core/juce_core.h>

#include <vector>

namespace tavrel::test
{

// The rows fill this by position, and three members share a type: swapping typed and saved would
// still compile.
struct TypedName
{
    const char* kind;
    // `note` is empty exactly where `saved` equals `typed`.
    juce::String typed, saved, note;
};

// `times` counts characters, not bytes: a two-byte character repeated 128 times takes 256 bytes.
inline juce::String repeated (const char* utf8, int times)
{
    return juce::String::repeatedString (juce::String::fromUTF8 (utf8), times);
}

// Several reasons come already joined with "; " in `why`.
inline juce::String savesAs (const juce::String& name, const juce::String& why)
{
    return "Saves as \"" + name + "\": " + why;
}

// "Taken" stands in for a preset already in the folder, which a name in another case meets.
inline const juce::String takenName = "Taken Bass";

inline std::vector<TypedName> typedNames()
{
    // A String rather than a bare literal, since rows join it to others with +.
    const auto dot = juce::String ("a dot at the start would hide the file");
    const auto unnamed = juce::String ("a preset needs a name");
    const auto piano = "\xf0\x9f\x8e\xb9";   // beyond the first plane: 4 bytes, 2 UTF-16 units
    // Two limits show in the long rows: 129 letters are cut to 128 characters, while 114 two-byte
    // and 57 four-byte characters both stop at 228 bytes. Characters are left out before device
    // names are looked for, so "CON:*?<>|" becomes "CON" and then "CON_"; the underscore goes
    // before the first dot, as in "lpt1_.Mix". The literal before "ber " is split because \x would
    // take the b and e as hex digits.
    return {
        { "plain", "Night Bass", "Night Bass", "" },
        { "a leading dot", ".hidden", "hidden", savesAs ("hidden", dot) },
        { "leading dots", "..hidden", "hidden", savesAs ("hidden", dot) },
        { "dots between blanks", " . .Dots", "Dots", savesAs ("Dots", dot) },
        { "only a dot", ".", "Untitled", savesAs ("Untitled", dot + "; " + unnamed) },
        { "only dots", "...", "Untitled", savesAs ("Untitled", dot + "; " + unnamed) },
        { "dots at the end", "Fade...", "Fade...", "" },
        { "a slash", "Dir/Slash Name", "DirSlash Name", savesAs ("DirSlash Name", "leaves out /") },
        { "a backslash", "Back\\Slash", "BackSlash", savesAs ("BackSlash", "leaves out \\") },
        { "Windows' reserved characters and device", "CON:*?<>|", "CON_",
          savesAs ("CON_", "leaves out : * ? < > |; CON is the name of a device on Windows") },
        { "a device name before a dot", "lpt1.Mix", "lpt1_.Mix", savesAs ("lpt1_.Mix", "lpt1 is the name of a device on Windows") },
        { "a device name with a superscript digit", juce::String::fromUTF8 ("com\xc2\xb3"), juce::String::fromUTF8 ("com\xc2\xb3_"),
          savesAs (juce::String::fromUTF8 ("com\xc2\xb3_"), juce::String::fromUTF8 ("com\xc2\xb3 is the name of a device on Windows")) },
        { "a device name in a longer word", "Console", "Console", "" },
        { "only characters a file name cannot hold", "\"*?<>|", "Untitled", savesAs ("Untitled", "leaves out \" * ? < > |; " + unnamed) },
        { "control characters", "Tab\tLine\r\nEnd", "Tab Line End", savesAs ("Tab Line End", "control characters become blanks") },
        { "blanks at the ends", "  Padded  ", "Padded", savesAs ("Padded", "no blanks at its ends") },
        { "empty", "", "Untitled", savesAs ("Untitled", unnamed) },
        { "only blanks", "   ", "Untitled", savesAs ("Untitled", unnamed) },
        { "129 characters", repeated ("a", 129), repeated ("a", 128), savesAs (repeated ("a", 128), "cut to fit a file name") },
        { "128 two-byte characters", repeated ("\xc3\xa9", 128), repeated ("\xc3\xa9", 114),
          savesAs (repeated ("\xc3\xa9", 114), "cut to fit a file name") },
        { "characters beyond the first plane", repeated (piano, 60), repeated (piano, 57),
          savesAs (repeated (piano, 57), "cut to fit a file name") },
        { "non-ASCII", juce::String::fromUTF8 ("Caf\xc3\xa9 \xc3\x9c" "ber ") + piano + " Keys",
          juce::String::fromUTF8 ("Caf\xc3\xa9 \xc3\x9c" "ber ") + piano + " Keys", "" },
        { "another case of a preset's name", takenName.toLowerCase(), takenName, savesAs (takenName, "a preset of that name is there") },
        { "the writer's temporary name", ".Night_temp0badf00d", "Night_temp0badf00d", savesAs ("Night_temp0badf00d", dot) },
    };
}

} // namespace tavrel::test
