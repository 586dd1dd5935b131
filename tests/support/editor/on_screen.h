#pragma once

// The fixture of the tests that drive widgets and views in a window on the test display:
// a processor, its parameters by ID and a controller moved as MIDI would move it.

#include "processor/tavrel_processor.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace tavrel::test
{

class OnScreen : public ::testing::Test
{
protected:
    std::unique_ptr<TavrelAudioProcessor> processor = std::make_unique<TavrelAudioProcessor>();

    juce::RangedAudioParameter& parameter (const char* id) { return *processor->parameters.getParameter (id); }
    float realValue (const char* id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }

    void moveController (int number, int value)
    {
        processor->handleMidiCcEvent ({ ControllerEventKind::controller, (std::uint8_t) number, (std::uint8_t) value });
    }

    static juce::Point<float> centreOf (const juce::Component& c) { return c.getBounds().getCentre().toFloat(); }
};

} // namespace tavrel::test
