/*
 * Converts a sound record to an XML element and back. The text fields and the ply become
 * attributes of their own, while the key values are joined into one text with a comma after each
 * and are told apart by their place in it. Reading takes the position first, since it alone
 * decides whether the element is accepted.
 */
#include "processor/state/stored_sound.h"

#include "chess/notation.h"
#include "processor/state/stored_game.h"
#include "processor/support/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace tavrel
{

juce::String withFourDecimals (float value)
{
    // A float's significand has 24 bits and 10^4 < 2^14, so the magnitude times 10^4 is
    // exact in a double and rounding it rounds the decimal value itself. From 2^24 on a
    // float is whole, and its digits are written exactly.
    const double magnitude = std::abs ((double) value);
    juce::String text;
    if (magnitude < 0x1p24)
    {
        // Worked in whole ten-thousandths: 0.03125 becomes 312.5, rounds to 313 and is written as
        // "0.0313". Without the padding it would read "0.313".
        const auto tenThousandths = (std::uint64_t) std::round (magnitude * 10000.0);
        text << juce::String (tenThousandths / 10000) << '.' << juce::String (tenThousandths % 10000).paddedLeft ('0', 4);
        // The sign depends on the rounded number too, so -0.00001 is written as "0.0000".
        if (value < 0.0f && tenThousandths != 0)
            text = "-" + text;
    }
    else
    {
        // The largest float has 39 digits before the point; with the sign, the point and four
        // decimals that makes 45 characters, which fit.
        char digits[64];
        const auto written = std::to_chars (digits, digits + sizeof (digits), (double) value, std::chars_format::fixed, 4);
        text = juce::String (digits, (size_t) (written.ptr - digits));
    }
    return text;
}

juce::XmlElement writeSound (const SoundRecord& record, const char* tag)
{
    juce::XmlElement element (tag);
    element.setAttribute ("fen", juce::String (positionToFen (record.position)));
    element.setAttribute ("name", record.name);
    element.setAttribute ("category", record.category);
    element.setAttribute ("san", record.san);
    element.setAttribute ("ply", record.ply);
    juce::String params;
    for (const float value : record.keyValues)
        params << withFourDecimals (value) << ',';
    element.setAttribute ("params", params);
    return element;
}

bool readSound (const juce::XmlElement& element, SoundRecord& out)
{
    if (! readStoredPosition (out.position, element.getStringAttribute ("fen")))
        return false;
    out.name = element.getStringAttribute ("name");
    out.category = element.getStringAttribute ("category");
    out.san = element.getStringAttribute ("san");
    out.ply = clampedInteger (numberIn (element.getStringAttribute ("ply")).value_or (0.0), 0, maxRecordedPlies);

    const auto params = element.getStringAttribute ("params");
    int start = 0;
    for (size_t i = 0; i < out.keyValues.size() && start < params.length(); ++i)
    {
        int end = params.indexOfChar (start, ',');
        if (end < 0)
            end = params.length();
        if (const auto value = floatIn (params.substring (start, end)))
            out.keyValues[i] = *value;
        // When no comma was left, end is the text's length and start now lies beyond it, which
        // ends the loop. After a final comma start equals the length, so no extra value is read.
        start = end + 1;
    }
    return true;
}

} // namespace tavrel
