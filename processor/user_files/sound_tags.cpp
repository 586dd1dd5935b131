#include "processor/user_files/sound_tags.h"

#include <cmath>

namespace tavrel
{

namespace
{
    // The family of the instrument the category text names; none for any other text.
    const char* familyOfCategory (const juce::String& categoryText)
    {
        for (int index = 0; index < numArchetypes; ++index)
            if (categoryText == archetypeNames[(size_t) index])
                return archetypeFamilyName (index);
        return nullptr;
    }
}

juce::String soundTags (const UiSnapshot& snapshot)
{
    const auto& patch = snapshot.patch;
    juce::StringArray words;

    if (const auto* family = familyOfCategory (snapshot.categoryText))
        words.add (family);

    words.add (patch.drive + patch.fxDrive > 0.65f ? "Hard" : "Smooth");

    // The cutoff the filter ends up at: the board's influence moves it by octaves.
    const float cutoff = std::exp2 (patch.filterOffset) * patch.cutoff;
    if (cutoff > 6500.0f)
        words.add ("Bright");
    else if (cutoff < 2600.0f)
        words.add ("Dark");

    if (patch.width > 0.75f || patch.unison >= 5)
        words.add ("Wide");
    if (patch.rhythmMode != rhythmOff && ! snapshot.rhythmText.startsWith ("Off"))
        words.add ("Rhythmic");
    if (patch.mono)
        words.add ("Mono");

    return words.joinIntoString (",");
}

} // namespace tavrel
