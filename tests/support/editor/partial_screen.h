#pragma once

// A screen that a component paints only where it asked to be repainted, as a window does:
// a step records the areas the component (its children included) asks for and paints
// them over the picture kept from before. Compared with a whole paint afterwards, it
// shows whether anything changed outside those areas: a drawing left behind where it was,
// or a change nobody asked to show.

#include "tests/support/editor/editor_harness.h"
#include "tests/support/editor/repaint_recorder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace tavrel::test
{

class PartialScreen
{
public:
    PartialScreen (juce::Component& painted, float pixelScale)
        : component (painted), scale (pixelScale), screen (paintComponent (painted, pixelScale))
    {
    }

    // Runs `step`, paints what it asked to repaint and returns those areas, in the
    // component's coordinates.
    std::vector<juce::Rectangle<int>> step (const std::function<void()>& change)
    {
        auto& recorder = RepaintRecorder::attach (component);
        change();
        auto areas = recorder.areas;
        RepaintRecorder::detach (component);
        for (auto& area : areas)
        {
            area = area.getIntersection (component.getLocalBounds());
            if (area.isEmpty())
                continue;
            juce::Graphics g (screen);
            g.reduceClipRegion ((area.toFloat() * scale).getSmallestIntegerContainer());
            g.addTransform (juce::AffineTransform::scale (scale));
            component.paintEntireComponent (g, true);
        }
        std::erase_if (areas, [] (const auto& area) { return area.isEmpty(); });
        return areas;
    }

    // Whether the screen shows exactly what a whole paint draws now.
    ::testing::AssertionResult showsWholePaint() const
    {
        const auto whole = paintComponent (component, scale);
        const juce::Image::BitmapData kept (screen, juce::Image::BitmapData::readOnly),
            fresh (whole, juce::Image::BitmapData::readOnly);
        juce::Rectangle<int> stale;
        for (int y = 0; y < whole.getHeight(); ++y)
            for (int x = 0; x < whole.getWidth(); ++x)
                if (differ (kept.getPixelColour (x, y), fresh.getPixelColour (x, y)))
                    stale = stale.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : stale.getUnion ({ x, y, 1, 1 });
        if (stale.isEmpty())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "pixels changed outside the areas repainted, within "
                                             << (stale.toFloat() / scale).getSmallestIntegerContainer().toString();
    }

private:
    juce::Component& component;

    // The renderer may blend a pixel a few levels apart where a clip cuts a smoothed edge;
    // a drawing left behind or missing differs by far more.
    static bool differ (juce::Colour a, juce::Colour b)
    {
        constexpr int levels = 4;
        return std::abs (a.getRed() - b.getRed()) > levels || std::abs (a.getGreen() - b.getGreen()) > levels
            || std::abs (a.getBlue() - b.getBlue()) > levels;
    }

    const float scale;
    juce::Image screen;
};

} // namespace tavrel::test
