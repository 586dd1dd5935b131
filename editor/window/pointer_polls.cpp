#include "editor/window/pointer_polls.h"

namespace tavrel
{

juce::Timer& desktopPointerPoll() noexcept
{
    return (juce::Timer&) juce::Desktop::getInstance();
}

namespace
{
    // As the mouse events last placed the pointer: asking the display where it is now
    // would cost a round trip with every refresh.
    bool pointerIsOver (const juce::Component& view)
    {
        for (const auto& source : juce::Desktop::getInstance().getMouseSources())
            if (auto* under = source.getComponentUnderMouse(); under == &view || view.isParentOf (under))
                return true;
        return false;
    }
}

void followPointer (juce::Component& view, std::optional<juce::TooltipWindow>& tooltips)
{
    const bool over = pointerIsOver (view);
    if (over && ! tooltips)
        tooltips.emplace (&view);
    else if (! over && tooltips)
        tooltips.reset();

    // The framework starts the poll again with every listener added and every mouse event.
    auto& poll = desktopPointerPoll();
    if (! over && poll.isTimerRunning() && juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0)
        poll.stopTimer();
}

} // namespace tavrel
