#pragma once

// Records the areas a component asks to repaint, its children's included: the framework
// hands each repaint of a visible component to its cached image before anything else,
// so a recorder in that place hears them all without a window. The component owns the
// recorder; a test paints it only after `detach`.

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tavrel::test
{

class RepaintRecorder : public juce::CachedComponentImage
{
public:
    // Makes the component visible and puts a new recorder on it.
    static RepaintRecorder& attach (juce::Component& watched)
    {
        auto* recorder = new RepaintRecorder();
        watched.setVisible (true);
        watched.setCachedComponentImage (recorder);
        recorder->areas.clear();
        return *recorder;
    }

    static void detach (juce::Component& watched) { watched.setCachedComponentImage (nullptr); }

    std::vector<juce::Rectangle<int>> areas;

    // Whether some recorded area holds the whole of `area`; whether one touches it.
    bool covered (juce::Rectangle<int> area) const
    {
        for (const auto& a : areas)
            if (a.contains (area))
                return true;
        return false;
    }

    bool touched (juce::Rectangle<int> area) const
    {
        for (const auto& a : areas)
            if (a.intersects (area))
                return true;
        return false;
    }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { areas.push_back ({ 0, 0, 1 << 20, 1 << 20 }); return true; }
    bool invalidate (const juce::Rectangle<int>& area) override { areas.push_back (area); return true; }
    void releaseResources() override {}

private:
    RepaintRecorder() = default;
};

} // namespace tavrel::test
