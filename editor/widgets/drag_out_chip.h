#pragma once

// What the MIDI and WAV chips share: a pill over one of the instrument's exports, the
// capture (the last 8 bars played) or the loop, that hands a file to the host by a drag
// and acts on a click. A press that moves more than 4 pixels is a drag: it may hand a
// file out once, and its release is never a click.

#include "editor/widgets/desktop_actions.h"
#include "editor/widgets/drag_out_gesture.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

class TavrelAudioProcessor;

class DragOutChip : public juce::Component, public juce::SettableTooltipClient
{
public:
    // The source of the capture; any other number means the loop.
    static constexpr int captureSource = 1;

    // The desktop the chip reveals files in and drags them out to; tests put their own in.
    DesktopActions desktop = systemDesktopActions();

    // A rated online game keeps its sounds: nothing may be exported.
    bool exportsLocked() const noexcept;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

protected:
    DragOutChip (TavrelAudioProcessor&, int source);

    TavrelAudioProcessor& processor;
    const int source;

    // A drag beyond the slack, until it returns true: it has had its one try this gesture.
    virtual bool dragStarted() = 0;
    // A release that was no drag.
    virtual void clicked (const juce::MouseEvent&) = 0;

    // Hands the file to the desktop, or reveals it, when the path names an existing file.
    void dragOut (const juce::String& path);
    void reveal (const juce::String& path);

    // The pill, its hover shade, and its outline with a text over whatever the chip drew
    // between the two.
    juce::Rectangle<float> pill() const;
    float pillCorner() const;
    void paintPillBackground (juce::Graphics&);
    void paintPillText (juce::Graphics&, const juce::String& text);

private:
    // A press that moves more than 4 pixels is a drag.
    DragOutGesture gesture { 5, 5 };
};

// The file a path names, or none when it is empty, relative, missing or a folder.
juce::File existingFile (const juce::String& path);

} // namespace tavrel
