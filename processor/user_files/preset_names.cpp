#include "processor/user_files/preset_names.h"

#include "processor/user_files/preset_text.h"

#include <array>

namespace tavrel
{

namespace
{
    // The characters the framework's legal file names have always left out: the names of
    // presets saved before keep meaning the same files.
    constexpr const char* leftOutCharacters = "\"#@,;:<>*^|?\\/";

    // The longest name in characters; in bytes, what a file name of 255 bytes leaves once
    // the writer's temporary name adds its 27 (".", "_temp", 8 hex digits, the extension).
    constexpr int longestNameCharacters = 128;
    constexpr size_t longestNameBytes = 255 - 27;

    constexpr std::array<const char*, 30> windowsDeviceNames {
        "CON", "PRN", "AUX", "NUL",
        "COM0", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8", "COM9",
        "LPT0", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9",
        "COM\xc2\xb9", "COM\xc2\xb2", "COM\xc2\xb3", "LPT\xc2\xb9", "LPT\xc2\xb2", "LPT\xc2\xb3"
    };

    bool isControl (juce::juce_wchar c)
    {
        return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029;
    }

    // Windows takes the part before the first dot, blanks after it aside, for the device.
    juce::String deviceNameIn (const juce::String& name)
    {
        const auto stem = name.upToFirstOccurrenceOf (".", false, false).trimEnd();
        for (const auto* device : windowsDeviceNames)
            if (stem.equalsIgnoreCase (juce::String::fromUTF8 (device)))
                return stem;
        return {};
    }

    // Cut from the end, character by character, until it fits; no blank is left at its end.
    juce::String cutToFit (juce::String name)
    {
        while (name.length() > longestNameCharacters || name.getNumBytesAsUTF8() > longestNameBytes)
            name = name.dropLastCharacters (1);
        return name.trimEnd();
    }
}

juce::String presetNameOf (const juce::File& preset)
{
    return preset.getFileNameWithoutExtension();
}

LegalPresetName legalPresetName (const juce::String& typed)
{
    LegalPresetName legal;
    auto& changes = legal.changes;

    // A run of control characters (a tab or a line end pasted in) parts words as a blank.
    juce::String kept, leftOut;
    bool controls = false, inControls = false;
    for (const auto c : typed)
    {
        const bool control = isControl (c);
        if (control && ! inControls)
            kept << " ";
        controls = controls || control;
        inControls = control;
        if (control)
            continue;
        if (juce::String (leftOutCharacters).containsChar (c))
        {
            if (! leftOut.containsChar (c))
                leftOut << (leftOut.isEmpty() ? "" : " ") << juce::String::charToString (c);
        }
        else
            kept << juce::String::charToString (c);
    }
    if (leftOut.isNotEmpty())
        changes.add ("leaves out " + leftOut);
    if (controls)
        changes.add ("control characters become blanks");

    // Blanks at either end, and dots at the start however many blanks stand between them.
    auto name = kept.trim();
    bool dots = false;
    while (name.startsWithChar ('.'))
    {
        dots = true;
        name = name.trimCharactersAtStart (".").trim();
    }
    if (dots)
        changes.add ("a dot at the start would hide the file");
    else if (name != kept && name.isNotEmpty())
        changes.add ("no blanks at its ends");

    if (const auto cut = cutToFit (name); cut != name)
    {
        changes.add ("cut to fit a file name");
        name = cut;
    }
    if (const auto device = deviceNameIn (name); device.isNotEmpty())
    {
        changes.add (device + " is the name of a device on Windows");
        name = cutToFit (device + "_" + name.substring (device.length()));
    }
    if (name.isEmpty())
    {
        changes.add ("a preset needs a name");
        name = "Untitled";
    }
    legal.name = name;
    return legal;
}

juce::File presetFileFor (const juce::File& folder, const juce::String& typed)
{
    const auto fileName = legalPresetName (typed).name + presetExtension;
    juce::File sameButCase;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + presetExtension))
    {
        if (file.getFileName() == fileName)
            return file;
        if (sameButCase == juce::File() && file.getFileName().equalsIgnoreCase (fileName))
            sameButCase = file;
    }
    return sameButCase != juce::File() ? sameButCase : folder.getChildFile (fileName);
}

juce::String savedNameNote (const juce::File& folder, const juce::String& typed)
{
    auto legal = legalPresetName (typed);
    const auto saved = presetNameOf (presetFileFor (folder, typed));
    if (saved == typed)
        return {};
    if (saved != legal.name)
        legal.changes.add ("a preset of that name is there");
    return "Saves as \"" + saved + "\": " + legal.changes.joinIntoString ("; ");
}

} // namespace tavrel
