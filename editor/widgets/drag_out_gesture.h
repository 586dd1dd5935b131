#pragma once

// The gesture of a chip that hands a file to the host by a drag and acts on a click (the
// game's export chip, the MIDI and WAV chips): a press that moves far enough is no click,
// and one that moves further hands the file out at most once. Every press starts a new
// gesture, so a drag the desktop kept (whose release never came back) cannot swallow the
// next click.

namespace tavrel
{

class DragOutGesture
{
public:
    // Distances in whole pixels from the press: from `noClickDistance` on, the release is
    // no click; from `dragDistance` on, the chip may hand its file out.
    constexpr DragOutGesture (int noClickDistance, int dragDistance) noexcept
        : noClickFrom (noClickDistance), dragFrom (dragDistance)
    {
    }

    // A press: a new gesture.
    void press() noexcept
    {
        moved = false;
        handedOut = false;
    }

    // The mouse is `distance` pixels from the press. Far enough for a drag, `handOut` is
    // asked to hand the file out until it returns true: it has had its one try this gesture.
    template <typename HandOut>
    void dragTo (int distance, HandOut&& handOut)
    {
        moved = moved || distance >= noClickFrom;
        if (! handedOut && distance >= dragFrom)
            handedOut = handOut();
    }

    // Whether the release ends a click: the mouse stayed near the press and nothing was
    // handed out.
    bool releaseIsClick() const noexcept { return ! moved && ! handedOut; }

private:
    int noClickFrom, dragFrom;
    bool moved = false;
    bool handedOut = false;
};

} // namespace tavrel
