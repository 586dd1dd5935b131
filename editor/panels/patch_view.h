#pragma once

// The title line of the Patch card: the playing sound's name in capitals, as large as
// fits. When the name changes, the new one rises 8 pixels into place while its glow
// fades, in about half a second of the full view's frames.

#include "processor/snapshot/ui_snapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

class PatchView : public juce::Component
{
public:
    PatchView();

    // Takes the sound's name from a new snapshot; a changed name starts the flash.
    void update (const UiSnapshot&);

    // One frame: the flash fades by 0.035.
    void tick();

    float getNameFlash() const noexcept { return nameFlash; }

    void paint (juce::Graphics&) override;

private:
    juce::String soundName;
    float nameFlash = 0.0f;   // 1 right after a change, down to 0
};

// The title font size at which a name in capitals fits a width less 4 pixels: the
// largest of 30 down to 17, or 16 when none fits.
float patchNameFontSize (const juce::String& capitals, float width);

} // namespace tavrel
