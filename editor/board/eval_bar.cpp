/*
 * Draws a vertical bar split between White and Black by the evaluator's score, with the score on a
 * tag. setPosition() hands the evaluator a position, animate() reads its score and moves
 * shownShare a step towards the matching share, and paint() draws that share. The tag takes the
 * score straight from the evaluator, so the number changes at once while the fill glides after it.
 */
#include "editor/board/eval_bar.h"

#include "editor/look/fonts.h"
#include "editor/theme/colour_themes.h"

#include <cmath>
#include <cstdlib>

namespace tavrel
{

namespace
{
    // Scores beyond this are mates.
    constexpr int mateThreshold = 90000;
    constexpr float easing = 0.12f;
    // Each step closes a fixed part of the gap and never quite reaches the target, so a gap this
    // small counts as arrived and repainting ends.
    constexpr float settledShare = 0.001f;
    // How far the component reaches beyond the bar on each side.
    constexpr int scoreOverhang = 5;
}

float whiteShareForScore (int score) noexcept
{
    if (std::abs (score) >= mateThreshold)
        return score > 0 ? 1.0f : 0.0f;
    // Steep near equality and flat far out: 0 gives 0.5, 450 about 0.88 and -450 about 0.12.
    return 0.5f + 0.5f * std::tanh ((float) score / 450.0f);
}

juce::String evalScoreText (int score)
{
    // The sign is dropped, as the tag's place and colour tell the side: -250 reads "2.5".
    const int magnitude = std::abs (score);
    if (magnitude < mateThreshold)
        return juce::String ((double) magnitude / 100.0, 1);
    const int pliesToMate = mateScoreValue - magnitude;
    if (pliesToMate <= 0)
        return "#";
    // Plies become the mating side's moves, rounded up: 3 plies give M2.
    return "M" + juce::String ((pliesToMate + 1) / 2);
}

bool evalTextAtTop (int score, bool flipped) noexcept
{
    // The tag stands at the leading side's end, and White's end is the top only on a flipped
    // board. A score of 0 goes to the bottom either way.
    return (score > 0 && flipped) || (score < 0 && ! flipped);
}

EvalBar::EvalBar() = default;

juce::Rectangle<int> EvalBar::boundsAround (juce::Rectangle<int> bar) noexcept
{
    return bar.expanded (scoreOverhang, 0);
}

juce::Rectangle<int> EvalBar::barArea() const noexcept
{
    return getLocalBounds().reduced (scoreOverhang, 0);
}

void EvalBar::setPosition (const ChessPosition& position, int status, int plyCount)
{
    evaluator.setPosition (position, status, plyCount);
}

void EvalBar::animate()
{
    const int score = evaluator.getScore();
    // The text can change while the share stands still, as between two mate scores, so it needs a
    // repaint of its own.
    if (score != shownScore)
    {
        shownScore = score;
        repaint();
    }
    targetShare = whiteShareForScore (score);
    if (std::abs (targetShare - shownShare) <= settledShare)
        return;
    shownShare += (targetShare - shownShare) * easing;
    repaint();
}

bool EvalBar::isEasing() const noexcept
{
    // Asks the evaluator rather than targetShare, which is stale until the next animate().
    return std::abs (whiteShareForScore (evaluator.getScore()) - shownShare) > settledShare;
}

void EvalBar::paint (juce::Graphics& g)
{
    const auto& theme = getCurrentTheme();
    const auto bar = barArea().toFloat();
    const float width = juce::jmax (0.0f, bar.getWidth() - 1.0f);
    const float height = juce::jmax (0.0f, bar.getHeight() - 1.0f);
    const juce::Rectangle<float> pill { bar.getX() + 0.5f, 0.5f, width, height };
    const float radius = width / 2.0f;

    {
        juce::Graphics::ScopedSaveState clipped (g);
        juce::Path outline;
        outline.addRoundedRectangle (pill, radius);
        g.reduceClipRegion (outline);
        g.setColour (theme.blackPieceShade);
        g.fillRect (pill);

        const float share = juce::jmax (0.0f, height * shownShare);
        // White fills from the bottom, or from the top when flipped: unflipped, a height of 200
        // and a share of 0.75 put the top edge at 50.5.
        const float top = flipped ? 0.5f : height + 0.5f - share;
        g.setGradientFill ({ theme.whitePieceLight, pill.getX(), 0.0f, theme.whitePieceShade, pill.getRight(), 0.0f, false });
        g.fillRect (pill.withY (top).withHeight (share));

        const float boundary = flipped ? top + share : top;
        g.setColour (theme.accent.withAlpha ((juce::uint8) 204));
        g.fillRect (pill.withY (boundary - 1.0f).withHeight (2.0f));
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 64));
        g.fillRect (pill.withY (height / 2.0f).withHeight (1.0f));
    }
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 36));
    g.drawRoundedRectangle (pill, radius, 1.0f);

    // The score on a tag at least as wide as the bar, in the colour of the share it
    // stands on, reaching beyond the bar when the text is wider.
    const int score = evaluator.getScore();
    const auto text = evalScoreText (score);
    const auto font = uiFont (8.5f, true);
    const float textY = evalTextAtTop (score, flipped) ? 3.5f : height + 0.5f - 16.0f;
    const float tagWidth = juce::jlimit (width, (float) getWidth(), font.getStringWidthFloat (text) + 4.0f);
    const auto tag = juce::Rectangle<float> (tagWidth, 12.0f).withCentre ({ pill.getCentreX(), textY + 6.0f });
    if (score >= 0)
        g.setGradientFill ({ theme.whitePieceLight, tag.getX(), 0.0f, theme.whitePieceShade, tag.getRight(), 0.0f, false });
    else
        g.setColour (theme.blackPieceShade);
    g.fillRoundedRectangle (tag, 6.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 36));
    g.drawRoundedRectangle (tag, 6.0f, 1.0f);

    g.setColour (score >= 0 ? theme.whitePieceInk : theme.text);
    g.setFont (font);
    g.drawFittedText (text, tag.toNearestInt(), juce::Justification::centred, 1, 0.7f);
}

} // namespace tavrel
