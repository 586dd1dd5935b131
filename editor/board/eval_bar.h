#pragma once

// The narrow bar beside the board that shows who stands better: White's share of the bar,
// eased toward the latest evaluation, with the score written at the better side's end.
// The positions are scored on the bar's own thread (PositionEvaluator); the bar itself
// lives on the message thread.

#include "chess/position.h"
#include "editor/board/position_evaluator.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

// White's share of the bar for a score from White's view: a smooth curve for ordinary
// scores, all or nothing for mates.
float whiteShareForScore (int score) noexcept;

// The score as the bar writes it, without a sign: pawns with one decimal ("1.3"), "#" for
// a mate on the board, "M" and the moves to mate for a mate ahead.
juce::String evalScoreText (int score);

// Whether the score is written at the bar's top: the better side's end (White's share
// grows from the bottom, or from the top when flipped); an even score at the bottom.
bool evalTextAtTop (int score, bool flipped) noexcept;

// The bar stands in the middle of its component, which reaches a few pixels beyond it
// on each side: a score is often wider than the bar ("18.6", even "0.0"), and is written
// whole on a tag of the colour it stands on.
class EvalBar : public juce::Component
{
public:
    EvalBar ();

    // The component's bounds for a bar at `bar` in its parent.
    static juce::Rectangle<int> boundsAround (juce::Rectangle<int> bar) noexcept;

    // The bar inside the component.
    juce::Rectangle<int> barArea() const noexcept;

    // The game's position, as each new snapshot brings it.
    void setPosition (const ChessPosition&, int status, int plyCount);

    // One frame of the bar's easing toward the latest evaluation; the bar repaints when its
    // share moves or its score changes.
    void animate();

    // Whether the bar is still on its way to the latest evaluation: the next frames move it.
    bool isEasing() const noexcept;

    // White's share at the top: the owning view copies its board's `flipped`.
    bool flipped = false;

    int getScore() const noexcept { return evaluator.getScore(); }
    float getShownShare() const noexcept { return shownShare; }
    bool isSettled() const noexcept { return evaluator.isSettled(); }

    void paint (juce::Graphics&) override;

private:
    PositionEvaluator evaluator;
    float shownShare = 0.5f;
    float targetShare = 0.5f;
    // The score the last frame saw. A mate that follows the mate announced ("M1", then "#")
    // leaves the share full and changes only the text, so the share alone cannot tell.
    int shownScore = 0;
};

} // namespace tavrel
