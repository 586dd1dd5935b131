#pragma once

// A row of equal tabs with a selection indicator that glides to a new tab: an accent
// underline under caption labels, or an accent pill behind the selected label. A click
// on another tab selects it and reports it through `onSelect`; a click on the selected
// one, through `onReselect`.

#include "editor/widgets/segment_row.h"

#include <functional>

namespace tavrel
{

class TabStrip : public SegmentRow
{
public:
    enum Style
    {
        underline = 0,
        pills = 1
    };

    TabStrip (const juce::StringArray& labels, Style);

    const Style style;

    // Called with the new index when the user clicks another tab.
    std::function<void (int)> onSelect;
    // Called with its index when the user clicks the tab already selected: for a choice
    // that takes effect again, such as a size the window has since left.
    std::function<void (int)> onReselect;

    // Selects a tab (-1: none) without calling `onSelect`, as when the selection follows
    // the processor's state; repaints.
    void setSelectedIndex (int index);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    void paintPills (juce::Graphics&, float tabWidth, float position);
    void paintUnderline (juce::Graphics&, float tabWidth, float position);
};

} // namespace tavrel
