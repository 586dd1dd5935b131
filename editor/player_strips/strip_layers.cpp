/*
 * Keeps each player row in two layers: a frame drawn afresh at every paint, and contents held as
 * an image, so that the breathing outline costs only a thin repaint. repaintTurnPulse marks the
 * areas, and PlayerStripLayers::draw then paints the strips the clip touches. stripContentKey
 * folds what the views know into one number, by which draw tells whether the images are stale.
 * Repainting and drawing both ask stripsShowAPerson, and in such a game both pass over the layers.
 */
#include "editor/player_strips/strip_layers.h"

#include "editor/look/drawing.h"
#include "editor/look/repaint_areas.h"
#include "editor/player_strips/player_strip.h"
#include "online/online_client.h"
#include "processor/tavrel_processor.h"

#include <cmath>

namespace tavrel
{

namespace
{
    // How far into a strip its outline's band reaches: the outline and its rounded corners.
    constexpr int outlineBandDepth = 3;
}

juce::RectangleList<int> stripOutlineBand (juce::Rectangle<int> strip)
{
    return outlineBand (strip, outlineBandDepth);
}

juce::Rectangle<int> stripToMove (juce::Rectangle<int> top, juce::Rectangle<int> bottom, const UiSnapshot& snapshot,
                                  bool boardFlipped)
{
    // With humanSide 1 and no flip, false == false puts the user at the bottom; flipping the board
    // alone puts them on top.
    const bool userAtBottom = boardFlipped == (snapshot.humanSide < 0);
    if (isSideToMove (snapshot, snapshot.humanSide))
        return userAtBottom ? bottom : top;
    if (isSideToMove (snapshot, -snapshot.humanSide))
        return userAtBottom ? top : bottom;
    return {};
}

bool stripsShowAPerson (TavrelAudioProcessor& processor)
{
    return processor.isOnlineGameRunning() || processor.getOnlineClient().getPhase() == OnlinePhase::Finished;
}

void repaintTurnPulse (juce::Component& view, juce::Rectangle<int> top, juce::Rectangle<int> bottom,
                       TavrelAudioProcessor& processor, const UiSnapshot& snapshot, bool boardFlipped)
{
    if (stripsShowAPerson (processor))
    {
        view.repaint (top.expanded (2));
        view.repaint (bottom.expanded (2));
        return;
    }
    for (const auto& area : stripOutlineBand (stripToMove (top, bottom, snapshot, boardFlipped)))
        view.repaint (area);
}

std::uint64_t stripContentKey (const UiSnapshot& snapshot, std::uint64_t fingerprint, bool boardFlipped, int claimSeconds) noexcept
{
    // Order counts in this hash. Each step can be undone modulo 2^64, so with the other parts
    // equal, different fingerprints give different keys.
    std::uint64_t key = fingerprint;
    for (const auto part : { (std::uint64_t) (std::uint32_t) snapshot.uiVersion, (std::uint64_t) boardFlipped,
                             (std::uint64_t) (std::uint32_t) claimSeconds })
        key = (key ^ part) * 1099511628211ull;
    return key;
}

void PlayerStripLayers::draw (juce::Graphics& g, juce::Rectangle<int> top, juce::Rectangle<int> bottom,
                              TavrelAudioProcessor& processor, const UiSnapshot& snapshot, bool boardFlipped, double seconds,
                              std::uint64_t contentKey)
{
    // A breath takes about 1.26 s (2 pi / 5); a finished game holds the pulse at 0.
    const float pulse = snapshot.status != ongoing ? 0.0f : 0.5f + 0.5f * (float) std::sin (5.0 * seconds);
    if (stripsShowAPerson (processor))
    {
        drawPlayerStrips (g, top, bottom, processor, snapshot, boardFlipped, seconds);
        drawnKey = 0;   // drawn live, kept nowhere
        return;
    }
    if (contentKey != drawnKey)
    {
        // The key is recorded at once, so both images must be marked now, even if the clip below
        // skips one strip.
        drawnKey = contentKey;
        topContents.markStale();
        bottomContents.markStale();
    }

    const bool userAtBottom = boardFlipped == (snapshot.humanSide < 0);
    // The opponent's strip first, as drawPlayerStrips draws them.
    for (const bool user : { false, true })
    {
        const auto strip = user == userAtBottom ? bottom : top;
        if (! isRepainted (g, strip.expanded (1)))
            continue;
        drawPlayerStripFrame (g, strip, snapshot, user, pulse);
        // The images belong to places, not players, so a flip has to change the key.
        auto& contents = strip == top ? topContents : bottomContents;
        contents.draw (g, strip, [&] (juce::Graphics& image)
        {
            // The contents are drawn in view coordinates: a strip at (10, 400) is shifted by (-10,
            // -400) to start at the image's corner.
            image.addTransform (juce::AffineTransform::translation ((float) -strip.getX(), (float) -strip.getY()));
            drawPlayerStripContents (image, strip, processor, snapshot, user);
        });
    }
}

} // namespace tavrel
