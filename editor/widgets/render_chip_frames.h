#pragma once

// What a chip that renders a file and then offers it ("Drag WAV") keeps between its
// owner's frames: whether the finished render's file is still on the disk, so that a file
// deleted by hand stops being offered, and what the chip showed, so that it repaints every
// frame while the render runs and once on any other change. The disk is asked every half
// second of frames and when the pointer comes to the chip, never while painting.

#include <juce_core/juce_core.h>

#include <utility>

namespace tavrel
{

class RenderChipFrames
{
public:
    // Once a frame. `finished`: the render has finished; `isOnDisk` asks the disk.
    template <typename AskDisk>
    void followFile (bool finished, AskDisk&& isOnDisk)
    {
        if (! finished)
            fileThere = true;   // a new render's file is there when it ends
        else if (++framesSinceLook >= framesBetweenLooks)
            lookForFile (isOnDisk);
    }

    template <typename AskDisk>
    void lookForFile (AskDisk&& isOnDisk)
    {
        framesSinceLook = 0;
        fileThere = isOnDisk();
    }

    bool isFileThere() const noexcept { return fileThere; }

    // Whether the chip, showing `text` in `state` now, must repaint: always while
    // `running`, else when either changed since the last frame.
    bool showsAnew (int state, bool running, juce::String text)
    {
        if (! running && state == shownState && text == shownText)
            return false;
        shownState = state;
        shownText = std::move (text);
        return true;
    }

private:
    static constexpr int framesBetweenLooks = 30;
    bool fileThere = true;
    int framesSinceLook = 0;
    int shownState = 0;
    juce::String shownText;
};

} // namespace tavrel
