/*
 * Paints the parent and then the siblings behind a component, clipped to that component's bounds.
 */
#include "editor/look/what_lies_under.h"

namespace tavrel
{

void paintWhatLiesUnder (juce::Graphics& g, juce::Component& component)
{
    auto* parent = component.getParentComponent();
    if (parent == nullptr)
        return;
    const auto area = component.getBounds();
    const juce::Graphics::ScopedSaveState saved (g);
    // From here on coordinates are the parent's: for a component at (30, 20), the parent's (30,
    // 20) lands on the component's (0, 0).
    g.setOrigin (-area.getPosition());
    if (! g.reduceClipRegion (area))
        return;
    parent->paint (g);
    for (auto* sibling : parent->getChildren())
    {
        // Children are listed back to front, so the rest stand in front of the component.
        if (sibling == &component)
            break;
        if (! sibling->isVisible() || ! sibling->getBounds().intersects (area))
            continue;
        const juce::Graphics::ScopedSaveState siblingOnly (g);
        g.setOrigin (sibling->getPosition());
        if (g.reduceClipRegion (sibling->getLocalBounds()))
            sibling->paintEntireComponent (g, false);
    }
}

} // namespace tavrel
