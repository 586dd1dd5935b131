#include "processor/user_files/preset_text.h"

#include "chess/notation.h"
#include "processor/state/plain_xml.h"
#include "processor/support/number_text.h"

namespace tavrel
{

namespace
{
    constexpr const char* rootTag = "TavrelPreset";

    // An attribute's text without what is no Unicode. The parser makes a character of any
    // numeric reference, even one beyond Unicode ("&#x50000000;", or digits running into
    // other text), and stores it in bytes that decode to something else, even to the end
    // of the text: the framework's string operations then copy past what they allocate.
    // So every value is taken through here, walked only by decoding, before anything else.
    juce::String attributeText (const juce::XmlElement& xml, const char* id)
    {
        const auto text = xml.getStringAttribute (id);
        juce::String valid;
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
            if (const auto c = p.getAndAdvance(); c > 0 && c <= 0x10ffff)
                valid += c;
        return valid;
    }
}

juce::Result parsePresetText (const juce::String& text, const juce::String& fileName, PresetContents& out)
{
    // A file cut short, or otherwise not whole, is refused whole: the parser would hand
    // back what it read of it as if it were complete. Only whole documents reach the
    // parser, so it never meets a document type or an unfinished reference either.
    if (! isWholeXml (text.toStdString()))
        return juce::Result::fail (text.containsIgnoreCase (juce::String ("<") + rootTag) ? damagedPresetText : notAPresetText);

    // Only the root element and its attributes are parsed: a preset has nothing inside it,
    // and the parser can loop forever on some content (text around a processing instruction).
    const auto xml = juce::XmlDocument (text).getDocumentElement (true);
    if (xml == nullptr || ! xml->hasTagName (rootTag))
        return juce::Result::fail (notAPresetText);

    PresetContents read;
    if (! positionFromFen (read.position, attributeText (*xml, "fen").toStdString()))
        return juce::Result::fail (badPositionText);

    read.hasName = xml->hasAttribute ("name");
    read.name = read.hasName ? attributeText (*xml, "name") : juce::File (fileName).getFileNameWithoutExtension();
    read.tags = attributeText (*xml, "tags");
    for (size_t i = 0; i < PresetParameterIds.size(); ++i)
    {
        const auto* id = PresetParameterIds[i];
        if (! xml->hasAttribute (id))
            continue;
        read.values[i] = floatIn (attributeText (*xml, id));
    }
    out = std::move (read);
    return juce::Result::ok();
}

juce::String makePresetText (const juce::String& name, const juce::String& tags, const ChessPosition& position,
                             const std::array<float, 80>& values)
{
    juce::XmlElement preset (rootTag);
    preset.setAttribute ("name", name);
    preset.setAttribute ("tags", tags);
    // The move counters are never read back and play no part in a sound: written as a
    // fresh game's, so that saving a loaded preset gives the same file again.
    auto counted = position;
    counted.halfMoveClock = 0;
    counted.fullMoveNumber = 1;
    preset.setAttribute ("fen", juce::String (positionToFen (counted)));
    for (size_t i = 0; i < PresetParameterIds.size(); ++i)
        preset.setAttribute (PresetParameterIds[i], (double) values[i]);
    return preset.toString();
}

} // namespace tavrel
