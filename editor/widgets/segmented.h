#pragma once

// A segmented switch bound to a choice parameter, one segment per choice, with a thumb
// that glides to the chosen one. A click sets the parameter as one complete gesture; the
// switch itself follows the parameter, whoever changed it. Disabled, it rests: clicks do
// nothing, and it is drawn without its accents.

#include "editor/widgets/segment_row.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tavrel
{

class Segmented : public SegmentRow
{
public:
    // The labels in the parameter's choice order. Starts on the parameter's choice.
    Segmented (juce::RangedAudioParameter&, const juce::StringArray& labels);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void enablementChanged() override;

private:
    juce::ParameterAttachment attachment;
};

} // namespace tavrel
