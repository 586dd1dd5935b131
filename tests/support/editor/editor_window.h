#pragma once

// The plug-in's window on the test display as a wrapper holds it: the editor of a new
// processor of one wrapper type, in a window with a title bar, on a screen whose usable
// area the test gives.

#include "editor/window/tavrel_editor.h"
#include "processor/tavrel_processor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace tavrel::test
{

struct EditorWindow
{
    EditorWindow (juce::AudioProcessor::WrapperType wrapper, juce::Rectangle<int> usableScreen, bool compactView,
                  juce::Point<int> topLeft)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
        processor = std::make_unique<TavrelAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        processor->published.compactView = compactView;
        editor.reset (dynamic_cast<TavrelEditor*> (processor->createEditor()));
        editor->usableScreenArea = [usableScreen] (juce::Rectangle<int>) { return usableScreen; };
        window.setContentNonOwned (editor.get(), true);
        window.setTopLeftPosition (topLeft);
        window.addToDesktop();
        window.setVisible (true);
    }

    ~EditorWindow() { window.clearContentComponent(); }

    std::unique_ptr<TavrelAudioProcessor> processor;
    std::unique_ptr<TavrelEditor> editor;
    juce::DocumentWindow window { "Tavrel", juce::Colours::black, juce::DocumentWindow::closeButton };
};

} // namespace tavrel::test
