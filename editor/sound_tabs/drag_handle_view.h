#pragma once

// What the envelope editor and the filter curve share: handles drawn on a curve, each
// moving up to two parameters as the mouse drags it. Drags are relative: a move across
// the whole view changes a parameter by 1.3 of its range, from where it was at the
// press, inside one change gesture that ends with the release. A double click puts the
// handle's parameters back to their defaults.
//
// The curve shows the sound as the synthesizer plays it, which the owner passes in on
// each snapshot, so a drag shows once the next snapshot arrives.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tavrel
{

// The parameters one handle moves: across and up. Either may be missing; a handle with
// neither is inert (drawn as a plain dot, never grabbed).
struct EnvelopeHandle
{
    juce::RangedAudioParameter* horizontal = nullptr;
    juce::RangedAudioParameter* vertical = nullptr;

    bool isInert() const noexcept { return horizontal == nullptr && vertical == nullptr; }
};

// A handle of the tree's parameters; an empty or unknown identifier leaves that side empty.
EnvelopeHandle makeEnvelopeHandle (juce::AudioProcessorValueTreeState&, const juce::String& horizontalId,
                                   const juce::String& verticalId);

class DragHandleView : public juce::Component
{
public:
    // A view that goes while a handle is held ends the drag's gestures.
    ~DragHandleView() override;

    // Takes the handles over, in the order of the curve's handle positions.
    void setHandles (std::vector<EnvelopeHandle>);

    const std::vector<EnvelopeHandle>& getHandles() const { return handles; }
    int getDragIndex() const { return dragIndex; }
    int getHoverIndex() const { return hoverIndex; }

    // Where the curve puts its handles at the current size and values.
    virtual std::vector<juce::Point<float>> handlePositions() const = 0;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

protected:
    // The envelope grabs the handle nearest the press; the filter curve has one handle
    // and grabs it wherever the press lands.
    enum class Grab
    {
        nearestHandle,
        onlyHandle
    };

    explicit DragHandleView (Grab);

    // The handles' rings (lit while hovered or dragged) and a dot on every position.
    void paintHandles (juce::Graphics&) const;

private:
    const Grab grab;
    std::vector<EnvelopeHandle> handles;
    int dragIndex = -1;
    int hoverIndex = -1;
    juce::Point<float> dragStart;
    float startHorizontal = 0.0f, startVertical = 0.0f;

    // The handle nearest the point, closer than the radius, among those that move something.
    int handleNear (juce::Point<float>, float radius) const;
    int handleToGrab (juce::Point<float>) const;
    void endDrag();
};

} // namespace tavrel
