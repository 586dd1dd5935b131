#pragma once

// What a chip that renders a file and then offers it ("Drag WAV") keeps between its
// owner's frames: whether the finished render was made from what the user still has (the
// game on the board, the loop, the notes played) and whether its file is still on the
// disk, so that a render of something gone or a file deleted by hand stops being offered,
// and what the chip showed, so that it repaints every frame while the render runs and once
// on any other change. The processor is asked every frame, the disk every half second of
// frames and when the pointer comes to the chip; neither while painting.

#include <juce_core/juce_core.h>

#include <utility>

namespace tavrel
{

class RenderChipFrames
{
public:
    // Once a frame. `finished`: the render has finished; `current`: what it was made from
    // is still the user's; `isOnDisk` asks the disk.
    template <typename AskDisk>
    void followFile (bool finished, bool current, AskDisk&& isOnDisk)
    {
        madeFromCurrent = current;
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

    // Whether a finished render is offered: made from what the user has, its file there.
    bool offersFile() const noexcept { return madeFromCurrent && fileThere; }

    // Whether the last render, finished or failed, was of what the user has now.
    bool isOfCurrent() const noexcept { return madeFromCurrent; }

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
    bool madeFromCurrent = true;
    bool fileThere = true;
    int framesSinceLook = 0;
    int shownState = 0;
    juce::String shownText;
};

} // namespace tavrel
