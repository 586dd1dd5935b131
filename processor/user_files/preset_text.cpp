#include "processor/user_files/preset_text.h"

#include "chess/notation.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tavrel
{

namespace
{
    constexpr const char* rootTag = "TavrelPreset";

    // An attribute's number: a text that is no number reads as 0, as it always has; one
    // that is not finite, or beyond a float, is nothing.
    std::optional<float> numberOf (const juce::String& attribute)
    {
        const auto text = attribute.trim().toStdString();
        const char* begin = text.data() + (text.starts_with ('+') ? 1 : 0);
        double value = 0.0;
        const auto [end, error] = std::from_chars (begin, text.data() + text.size(), value);
        if (error == std::errc::invalid_argument)
            return 0.0f;
        if (error != std::errc() || ! std::isfinite (value) || std::abs (value) > (double) std::numeric_limits<float>::max())
            return std::nullopt;
        return (float) value;
    }
}

juce::Result parsePresetText (const juce::String& text, const juce::String& fileName, PresetContents& out)
{
    const auto xml = juce::parseXML (text);
    if (xml == nullptr || ! xml->hasTagName (rootTag))
        return juce::Result::fail ("Not a Tavrel preset: " + fileName);

    PresetContents read;
    if (! positionFromFen (read.position, xml->getStringAttribute ("fen").toStdString()))
        return juce::Result::fail ("The preset has no valid position: " + fileName);

    read.hasName = xml->hasAttribute ("name");
    read.name = read.hasName ? xml->getStringAttribute ("name") : juce::File (fileName).getFileNameWithoutExtension();
    read.tags = xml->getStringAttribute ("tags");
    for (size_t i = 0; i < PresetParameterIds.size(); ++i)
    {
        const auto* id = PresetParameterIds[i];
        if (! xml->hasAttribute (id))
            continue;
        read.values[i] = numberOf (xml->getStringAttribute (id));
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
