/*
 * Lets the mouse drag handles that each move up to two parameters, one per axis. The points from
 * handlePositions are matched to the handles by index, both for finding one and for painting. A
 * press picks a handle, notes its values and opens a change gesture for each distinct parameter;
 * dragging sets values measured from that press, and endDrag closes the gestures. endDrag also
 * runs before a new press, before the handles are replaced and on destruction, so that no gesture
 * is left open. A dragIndex of -1 means no drag.
 */
#include "editor/sound_tabs/drag_handle_view.h"

#include "editor/theme/colour_themes.h"
#include "processor/parameters/parameter_gestures.h"

namespace tavrel
{

namespace
{
    // A press reaches farther than the hover: at 20 pixels the pointer shows no hand, yet the
    // press still takes the handle.
    constexpr float pressRadius = 22.0f;
    constexpr float hoverRadius = 18.0f;
    constexpr float dragScale = 1.3f;   // a move across the whole view covers 1.3 of the range

    // The distinct parameters of a handle, so a handle that moves one parameter both ways
    // opens a single gesture.
    std::vector<juce::RangedAudioParameter*> parametersOf (const EnvelopeHandle& handle)
    {
        std::vector<juce::RangedAudioParameter*> result;
        if (handle.horizontal != nullptr)
            result.push_back (handle.horizontal);
        if (handle.vertical != nullptr && handle.vertical != handle.horizontal)
            result.push_back (handle.vertical);
        return result;
    }
}

EnvelopeHandle makeEnvelopeHandle (juce::AudioProcessorValueTreeState& tree, const juce::String& horizontalId,
                                   const juce::String& verticalId)
{
    // An empty id leaves that axis without a parameter, and movement along it then changes
    // nothing.
    return { horizontalId.isEmpty() ? nullptr : tree.getParameter (horizontalId),
             verticalId.isEmpty() ? nullptr : tree.getParameter (verticalId) };
}

DragHandleView::DragHandleView (Grab grabRule) : grab (grabRule)
{
}

DragHandleView::~DragHandleView()
{
    endDrag();
}

void DragHandleView::setHandles (std::vector<EnvelopeHandle> newHandles)
{
    // Must come before the swap: endDrag looks the dragged handle up by index, and in the new list
    // that index could name other parameters.
    endDrag();
    handles = std::move (newHandles);
    hoverIndex = -1;
    repaint();
}

int DragHandleView::handleNear (juce::Point<float> point, float radius) const
{
    const auto positions = handlePositions();
    int nearest = -1;
    // Starting at the radius makes it an exclusive limit; of two handles equally near, the earlier
    // one wins.
    float nearestDistance = radius;
    for (size_t i = 0; i < positions.size() && i < handles.size(); ++i)
    {
        const float distance = positions[i].getDistanceFrom (point);
        if (! handles[i].isInert() && distance < nearestDistance)
        {
            nearest = (int) i;
            nearestDistance = distance;
        }
    }
    return nearest;
}

int DragHandleView::handleToGrab (juce::Point<float> point) const
{
    // Under this rule a press anywhere in the view takes the first handle, however far away it is.
    if (grab == Grab::onlyHandle)
        return ! handles.empty() && ! handles.front().isInert() ? 0 : -1;
    return handleNear (point, pressRadius);
}

void DragHandleView::mouseMove (const juce::MouseEvent& event)
{
    const int index = handleNear (event.position, hoverRadius);
    // A hand over a handle: the system's pointing hand, as the framework draws its own
    // dragging hand on Linux from a picture whose decoder reads before its buffer.
    setMouseCursor (index >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    if (index == hoverIndex)
        return;
    hoverIndex = index;
    repaint();
}

void DragHandleView::mouseExit (const juce::MouseEvent&)
{
    hoverIndex = -1;
    repaint();
}

void DragHandleView::mouseDown (const juce::MouseEvent& event)
{
    endDrag();
    dragIndex = handleToGrab (event.position);
    if (dragIndex >= 0)
    {
        const auto& handle = handles[(size_t) dragIndex];
        // Measuring from the press keeps a handle caught off its centre from jumping, and lets a
        // drag past the end of the range come back without drift.
        dragStart = event.position;
        startHorizontal = handle.horizontal != nullptr ? handle.horizontal->getValue() : 0.0f;
        startVertical = handle.vertical != nullptr ? handle.vertical->getValue() : 0.0f;
        for (auto* parameter : parametersOf (handle))
            parameter->beginChangeGesture();
    }
    repaint();
}

void DragHandleView::mouseDrag (const juce::MouseEvent& event)
{
    if (dragIndex < 0)
        return;
    const auto& handle = handles[(size_t) dragIndex];
    // At least 1, so that a view without size does not divide by zero.
    const float w = (float) juce::jmax (1, getWidth()), h = (float) juce::jmax (1, getHeight());
    const auto moved = event.position - dragStart;
    // In a view 200 wide, 50 pixels to the right add 50 / 200 * 1.3 = 0.325: from 0.5 to 0.825,
    // while from 0.8 the value stops at 1.
    if (handle.horizontal != nullptr)
        handle.horizontal->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, startHorizontal + moved.x / w * dragScale));
    // Subtracted because y grows downwards, so dragging up raises the value.
    if (handle.vertical != nullptr)
        handle.vertical->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, startVertical - moved.y / h * dragScale));
    repaint();
}

void DragHandleView::mouseUp (const juce::MouseEvent&)
{
    endDrag();
    repaint();
}

void DragHandleView::endDrag()
{
    if (dragIndex >= 0 && dragIndex < (int) handles.size())
        for (auto* parameter : parametersOf (handles[(size_t) dragIndex]))
            parameter->endChangeGesture();
    // Cleared so that a second call finds nothing to close and each gesture ends once.
    dragIndex = -1;
}

void DragHandleView::mouseDoubleClick (const juce::MouseEvent& event)
{
    // Chosen by the same rule as a press, so a double click resets the handle that a drag from
    // there would move.
    const int index = handleToGrab (event.position);
    if (index < 0)
        return;
    for (auto* parameter : parametersOf (handles[(size_t) index]))
        resetToDefault (*parameter);
    repaint();
}

void DragHandleView::paintHandles (juce::Graphics& g) const
{
    const auto accent = uiColours().accent;
    const auto positions = handlePositions();
    for (size_t i = 0; i < positions.size(); ++i)
    {
        const auto p = positions[i];
        // An inert handle, or a point with no handle to match, gets only the white dot, without
        // the ring.
        if (i < handles.size() && ! handles[i].isInert())
        {
            const bool lit = (int) i == hoverIndex || (int) i == dragIndex;
            if (lit)
            {
                g.setColour (accent.withAlpha ((juce::uint8) 0x40));
                g.fillEllipse (juce::Rectangle<float> (22.0f, 22.0f).withCentre (p));
            }
            const float ring = lit ? 13.0f : 11.0f;
            g.setColour (accent);
            g.drawEllipse (juce::Rectangle<float> (ring, ring).withCentre (p), 1.5f);
        }
        g.setColour (juce::Colours::white);
        g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre (p));
    }
}

} // namespace tavrel
