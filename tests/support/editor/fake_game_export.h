#pragma once

// A game export the tests set to any state, counting what the export chip asks of it.

#include "editor/widgets/export_chip.h"

namespace tavrel::test
{

class FakeGameExport : public GameExport
{
public:
    State state = idle;
    float progress = 0.0f;
    bool locked = false;
    bool gameOnBoard = true;
    juce::String file;
    int exportsStarted = 0;

    bool exportGameAsWav() override
    {
        if (locked)
            return false;
        ++exportsStarted;
        state = running;
        progress = 0.0f;
        return true;
    }
    juce::String getExportedGameFile() override { return file; }
    bool isExportedGameOnBoard() const override { return gameOnBoard; }
    State exportState() const override { return state; }
    float exportProgress() const override { return progress; }
    bool exportsLocked() const override { return locked; }
};

} // namespace tavrel::test
