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
    constexpr float settledShare = 0.001f;
}

float whiteShareForScore (int score) noexcept
{
    if (std::abs (score) >= mateThreshold)
        return score > 0 ? 1.0f : 0.0f;
    return 0.5f + 0.5f * std::tanh ((float) score / 450.0f);
}

juce::String evalScoreText (int score)
{
    const int magnitude = std::abs (score);
    if (magnitude < mateThreshold)
        return juce::String ((double) magnitude / 100.0, 1);
    const int pliesToMate = mateScoreValue - magnitude;
    if (pliesToMate <= 0)
        return "#";
    return "M" + juce::String ((pliesToMate + 1) / 2);
}

bool evalTextAtTop (int score, bool flipped) noexcept
{
    return (score > 0 && flipped) || (score < 0 && ! flipped);
}

EvalBar::EvalBar() = default;

void EvalBar::setPosition (const ChessPosition& position, int status, int plyCount)
{
    evaluator.setPosition (position, status, plyCount);
}

void EvalBar::animate()
{
    targetShare = whiteShareForScore (evaluator.getScore());
    if (std::abs (targetShare - shownShare) <= settledShare)
        return;
    shownShare += (targetShare - shownShare) * easing;
    repaint();
}

void EvalBar::paint (juce::Graphics& g)
{
    const auto& theme = getCurrentTheme();
    const float width = juce::jmax (0.0f, (float) getWidth() - 1.0f);
    const float height = juce::jmax (0.0f, (float) getHeight() - 1.0f);
    const juce::Rectangle<float> pill { 0.5f, 0.5f, width, height };
    const float radius = width / 2.0f;

    {
        juce::Graphics::ScopedSaveState clipped (g);
        juce::Path outline;
        outline.addRoundedRectangle (pill, radius);
        g.reduceClipRegion (outline);
        g.setColour (theme.blackPieceShade);
        g.fillRect (pill);

        const float share = juce::jmax (0.0f, height * shownShare);
        const float top = flipped ? 0.5f : height + 0.5f - share;
        g.setGradientFill ({ theme.whitePieceLight, 0.5f, 0.0f, theme.whitePieceShade, width + 0.5f, 0.0f, false });
        g.fillRect (juce::Rectangle<float> { 0.5f, top, width, share });

        const float boundary = flipped ? top + share : top;
        g.setColour (theme.accent.withAlpha ((juce::uint8) 204));
        g.fillRect (juce::Rectangle<float> { 0.5f, boundary - 1.0f, width, 2.0f });
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 64));
        g.fillRect (juce::Rectangle<float> { 0.5f, height / 2.0f, width, 1.0f });
    }
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 36));
    g.drawRoundedRectangle (pill, radius, 1.0f);

    const int score = evaluator.getScore();
    const float textY = evalTextAtTop (score, flipped) ? 3.5f : height + 0.5f - 16.0f;
    g.setColour (score >= 0 ? theme.whitePieceInk : theme.text);
    g.setFont (uiFont (8.5f, true));
    g.drawText (evalScoreText (score), juce::Rectangle<float> { -3.5f, textY, width + 8.0f, 12.0f },
                juce::Justification::centred, false);
}

} // namespace tavrel
