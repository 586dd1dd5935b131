#pragma once

// The small lit 3D chess piece that turns beside the playing strength: it spins slowly,
// faster with the audio level, and a new piece arrives with a burst of spin and a flash
// that swells the glow and the piece. It turns only while its owner ticks it, and is
// drawn again only once it has moved by a pixel, and then only where the piece was and
// is unless the glow changed too: in between, the last frame stands. It paints what lies
// under it with its glow and is opaque, so that nothing behind it paints with it.

#include "editor/art/piece_rendering.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tavrel
{

class PieceSpinner : public juce::Component
{
public:
    PieceSpinner();
    ~PieceSpinner() override;

    // Shows a piece type (held within 1..6); a new one spins up and flashes.
    void setPiece (int type);

    // One frame: the time since the last tick by `millisecondClock` (1/30 s for the
    // first, held within 0.005..0.1 s), then `advance`.
    void tick (float targetLevel);

    // Moves the animation on by a time step, with the level easing toward the target.
    void advance (float targetLevel, double seconds);

    // The clock `tick` reads, in milliseconds: the system's high-resolution counter, or a
    // fixed one that makes tests and pictures repeatable.
    std::function<double()> millisecondClock;

    int getPiece() const;
    double getAngle() const;   // radians, held within 0..2 pi
    float getBoost() const;
    float getFlash() const;
    float getLevel() const;

    void paint (juce::Graphics&) override;
    void moved() override;

private:
    struct State;
    std::unique_ptr<State> state;

    void paintFrame (juce::Graphics&);
};

} // namespace tavrel
