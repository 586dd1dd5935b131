/*
 * Outside a game against a person, a beat picks the strip of the side to move, cuts it down to the
 * band around its edges and asks the view to repaint that band; nothing is drawn or remembered
 * here.
 */
#include "editor/window/turn_pulse.h"

#include "online/online_client.h"
#include "processor/tavrel_processor.h"

namespace tavrel
{

juce::RectangleList<int> stripOutlineBand (juce::Rectangle<int> strip)
{
    // Tested before growing: an empty strip expanded by a pixel would no longer be empty and would
    // give a band to repaint.
    if (strip.isEmpty())
        return {};
    juce::RectangleList<int> band (strip.expanded (1));
    band.subtract (strip.reduced (stripContentInset));
    return band;
}

juce::Rectangle<int> stripToMove (juce::Rectangle<int> top, juce::Rectangle<int> bottom, const UiSnapshot& snapshot,
                                  bool boardFlipped)
{
    if (snapshot.status != ongoing)
        return {};
    // With humanSide at -1 and the board flipped, both sides of the comparison are true and the
    // user sits at the bottom; unflipped, the same user sits at the top.
    const bool userAtBottom = boardFlipped == (snapshot.humanSide < 0);
    const bool userToMove = snapshot.position.sideToMove == snapshot.humanSide;
    return userToMove == userAtBottom ? bottom : top;
}

void repaintTurnPulse (juce::Component& view, juce::Rectangle<int> top, juce::Rectangle<int> bottom,
                       TavrelAudioProcessor& processor, const UiSnapshot& snapshot, bool boardFlipped)
{
    const bool againstPerson = processor.published.onlineGame.load()
                            || processor.getOnlineClient().getPhase() == OnlinePhase::Finished;
    if (againstPerson)
    {
        view.repaint (top.expanded (2));
        view.repaint (bottom.expanded (2));
        return;
    }
    for (const auto& area : stripOutlineBand (stripToMove (top, bottom, snapshot, boardFlipped)))
        view.repaint (area);
}

} // namespace tavrel
