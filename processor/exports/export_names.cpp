#include "processor/exports/export_names.h"

#include "platform/platform.h"
#include "processor/exports/loop_render.h"

#include <algorithm>
#include <array>

namespace tavrel
{

namespace
{
    constexpr std::array<const char*, 12> keyNames { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    constexpr std::array<const char*, 6> scaleNames { "minor", "harmonic minor", "dorian", "phrygian", "minor pent.", "major" };

    constexpr int longestName = 128;

    juce::String tempoText (double tempo)
    {
        return juce::String (juce::roundToInt (tempo)) + "bpm";
    }

    // Without the characters no file name may hold on the systems a host runs on (the
    // framework's own rule would also drop the sharp of a key such as "G#"), control
    // characters, and the blanks and dots Windows drops from a name's end.
    juce::String fileSafeName (const juce::String& name)
    {
        juce::String safe;
        for (const auto c : name.removeCharacters ("\"<>:|?*\\/"))
            if (c >= 0x20 && c != 0x7F)
                safe << juce::String::charToString (c);
        safe = safe.substring (0, longestName).trim();
        while (safe.endsWithChar ('.'))
            safe = safe.dropLastCharacters (1).trimEnd();
        return safe.isEmpty() ? juce::String ("Tavrel") : safe;
    }
}

juce::File exportsFolder()
{
    return tavrelUserFolder().getChildFile ("Exports");
}

juce::File uniqueExportFile (const juce::File& folder, const juce::String& name, const juce::String& extension)
{
    return folder.getNonexistentChildFile (fileSafeName (name), extension, true);
}

juce::String gameWavName (const juce::String& openingName, juce::Time when)
{
    return "Tavrel - " + (openingName.isEmpty() ? juce::String ("Game") : openingName) + " - " + when.formatted ("%Y-%m-%d %H%M");
}

juce::String loopWavName (const juce::String& soundName, double tempo)
{
    return "Tavrel Loop - " + soundName + " - " + tempoText (tempo);
}

juce::String midiFileName (int source, const juce::String& soundName, const LoopPhrase& phrase, double tempo)
{
    const auto* key = keyNames[(size_t) std::clamp (phrase.rootKey, 0, 11)];
    const auto* scale = scaleNames[(size_t) std::clamp (phrase.scaleIndex, 0, 5)];
    return juce::String (source == playedNotesSource ? "Tavrel Capture - " : "Tavrel Loop - ") + soundName + " - " + key + " " + scale
         + " - " + tempoText (tempo);
}

} // namespace tavrel
