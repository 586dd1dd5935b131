#include "sound/scales.h"

#include <cmath>

namespace tavrel
{

namespace
{
    // Eight slots for the scale gene, so Minor and Minor Pent. are twice as likely.
    constexpr std::array<int, 8> geneScaleMap { 0, 0, 1, 2, 3, 4, 4, 5 };

    constexpr int pitchClass (int note) noexcept
    {
        return (note % 12 + 12) % 12;
    }

    // truncate (frac (gene x spread) x slots), kept in 0..slots - 1 even for a non-finite gene.
    int geneSlot (float gene, float spread, int slots) noexcept
    {
        const float a = gene * spread;
        const float slot = (a - std::floor (a)) * (float) slots;
        return (int) std::fmin (std::fmax (slot, 0.0f), (float) (slots - 1));
    }
}

bool isInScale (int note, int root, int scale) noexcept
{
    const auto& entry = scaleAt (scale);
    const int interval = pitchClass (pitchClass (note) - pitchClass (root));
    for (int i = 0; i < entry.size; ++i)
        if (entry.intervals[(size_t) i] == interval)
            return true;
    return false;
}

void keyAndScaleFromGenes (const SoundDesign& design, int& key, int& scale) noexcept
{
    key = geneSlot (design.genesBoth[16], 7.3f, 12);
    scale = geneScaleMap[(size_t) geneSlot (design.genesBoth[17], 5.1f, 8)];
}

int snapToScale (int note, int root, int scale) noexcept
{
    // Beyond these bounds every candidate clamps to the same end of the MIDI range;
    // bounding the note first keeps note +- i from overflowing.
    note = std::clamp (note, -12, 139);
    for (int i = 0; i <= 6; ++i)
    {
        if (isInScale (note - i, root, scale))
            return std::clamp (note - i, 0, 127);
        if (isInScale (note + i, root, scale))
            return std::clamp (note + i, 0, 127);
    }
    return std::clamp (note, 0, 127);
}

} // namespace tavrel
