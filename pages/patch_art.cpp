/*
 * Paints one card that depends only on the bounds: seed, piece and ticks are accepted without
 * being kept.
 */
#include "pages/patch_art.h"

#include "editor/window/placeholder_card.h"

namespace tavrel
{

PatchArt::PatchArt (TavrelAudioProcessor&) {}

void PatchArt::setSeed (std::uint64_t) {}

void PatchArt::setPiece (int) {}

void PatchArt::tick() {}

void PatchArt::paint (juce::Graphics& g)
{
    drawPlaceholderCard (g, getLocalBounds(), "PatchArt");
}

} // namespace tavrel
