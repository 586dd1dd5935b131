#pragma once

// A one-shot move sound, started for each committed chess move. Its synthesis is not
// built yet: a started sound ends silently at its first render.

#include "sound/patch_edits.h"
#include "synth/move_sound_event.h"

#include <cstdint>

namespace tavrel
{

class MoveSoundVoice
{
public:
    void start (const MoveSoundEvent& newEvent, float, const EngineControls&, std::uint32_t newSerial) noexcept
    {
        event = newEvent;
        serial = newSerial;
        active = true;
    }

    // Adds n samples into left and right; reads the engine's smoothed board features.
    void render (float*, float*, int, const EngineControls&, float, float, float) noexcept { active = false; }

    void silence() noexcept { active = false; }

    bool isActive() const noexcept { return active; }
    std::uint32_t getSerial() const noexcept { return serial; }

private:
    bool active = false;
    std::uint32_t serial = 0;
    MoveSoundEvent event;
};

} // namespace tavrel
