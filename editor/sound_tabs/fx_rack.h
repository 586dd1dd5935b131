#pragma once

// The master effect chain as five cards side by side (Distortion, Chorus, Delay, Reverb,
// Dynamics), each with its on/off switch, an animated glyph of what the effect does to
// the current sound, and its knobs; the Reverb card also holds "Freeze". The full view
// shows it as the sound panels' "FX" tab and the edit page embeds one of its own.

#include "editor/sound_tabs/fx_glyph.h"
#include "editor/widgets/labeled_knob.h"
#include "editor/widgets/panel.h"
#include "editor/widgets/power_toggle.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <vector>

namespace tavrel
{

class TavrelAudioProcessor;
struct UiSnapshot;
struct FxSectionSpec;

class FxRack : public juce::Component
{
public:
    explicit FxRack (TavrelAudioProcessor&);
    ~FxRack() override;

    // One effect's card and controls.
    struct Section
    {
        Section (juce::AudioProcessorValueTreeState&, const FxSectionSpec&);

        Panel card;
        PowerToggle toggle;
        FxGlyph glyph;
        std::vector<std::unique_ptr<LabeledKnob>> knobs;
        const int weight;
        const std::atomic<float>* const onValue;   // null when the tree lacks the parameter
        const std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> toggleAttachment;
    };

    // Shows the sound's effect values and which effects are on; the knobs redraw their
    // texts, which follow the sound.
    void update (const UiSnapshot&);

    // One animation frame of every glyph.
    void tick();

    const std::vector<std::unique_ptr<Section>>& getSections() const { return sections; }
    juce::TextButton& getFreezeButton() { return freezeButton; }

    void resized() override;

private:
    juce::TextButton freezeButton { "Freeze" };
    std::vector<std::unique_ptr<Section>> sections;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> freezeAttachment;
};

} // namespace tavrel
