/*
 * Steers which sound is generated by limiting the instruments, drawing a new seed or stepping
 * through the variations.
 */
#include "processor/tavrel_processor.h"
#include "sound/archetypes.h"

#include <bit>

namespace tavrel
{

void TavrelAudioProcessor::setCategoryMask (std::uint64_t mask)
{
    mask &= allArchetypesMask;
    published.categoryMask = mask;
    // A single allowed instrument also becomes the "category" choice, one above its bit: mask
    // 0b100 gives 3. Other masks give 0.
    const int implied = std::popcount (mask) == 1 ? std::countr_zero (mask) + 1 : 0;

    published.settingCategoryFromMask = true;
    published.categoryMaskTime = (std::int32_t) juce::Time::getMillisecondCounter();
    published.categoryFromMask = implied;
    values.setFromProcessor (ParamIds::category, (float) implied);
    published.settingCategoryFromMask = false;
    requests.soundChangeRequest = true;
    requestUpdate();
}

void TavrelAudioProcessor::rerollSeed()
{
    thread_local juce::Random random;
    values.setFromProcessor (ParamIds::seed, (float) random.nextInt (10000));
}

void TavrelAudioProcessor::stepVariation (int delta)
{
    const int variation = values.integer (ParamIds::variation);
    // Wraps both ways within 0 to 7: from 0, a delta of -1 leaves -1 after the first remainder,
    // and adding 8 makes it 7.
    values.setFromProcessor (ParamIds::variation, (float) (((variation + delta) % 8 + 8) % 8));
}

} // namespace tavrel
