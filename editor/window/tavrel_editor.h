#pragma once

// The plug-in's window: it owns the instrument's two views, the full view and the compact
// view, and shows the one the processor's `compactView` chooses. The window is the shown
// view's base canvas times a scale between 0.55 and 1.4; the view lays itself out on its
// canvas and is drawn through a scaling transform. The view, the scale and whether the
// full view's sound panels are hidden live in the processor, so they outlast the window
// and are saved with the plug-in's state. Message thread only.

#include "editor/keyboard/typed_notes.h"
#include "editor/look/standalone_look.h"
#include "editor/window/compact_view.h"
#include "editor/window/main_view.h"
#include "editor/window/window_size.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>

namespace tavrel
{

class TavrelAudioProcessor;

class TavrelEditor : public juce::AudioProcessorEditor
{
public:
    explicit TavrelEditor (TavrelAudioProcessor&);
    ~TavrelEditor() override;

    // Shows the view the processor chooses and sizes the window from its canvas and the
    // processor's scale (held within the window's range). The standalone program's window
    // then keeps to the usable area of its screen.
    void applyLayout();

    // Each gives a view its callback into the window: a new scale, the compact view asked
    // for, a change of the full view's height, the full view asked for.
    void connectScaleChange();
    void connectCompactRequest();
    void connectLayoutChange();
    void connectFullViewRequest();

    // The canvas the window shows now.
    BaseSize currentBaseSize() const noexcept;

    // The usable area (without task bars and docks) of the screen a window with these
    // outer bounds is on: the desktop's, unless a test puts in a screen of its own.
    std::function<juce::Rectangle<int> (juce::Rectangle<int>)> usableScreenArea = usableAreaOfDesktop;
    static juce::Rectangle<int> usableAreaOfDesktop (juce::Rectangle<int> window);

    MainView& getMainView() noexcept { return mainView; }
    CompactView& getCompactView() noexcept { return compactView; }

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void resized() override;

private:
    TavrelAudioProcessor& processor;
    MainView mainView;
    CompactView compactView;
    // The standalone program plays typed notes (a plug-in leaves typing to its host), and
    // its own windows, made by the framework's wrapper, take the theme's look.
    std::optional<TypedNotes> typedNotes;
    std::optional<StandaloneLook> standaloneLook;

    // While applyLayout sizes the window, the size it sets is not a choice of the user's
    // to keep. Afterwards a resize to that same size (a host echoing it back, or the user
    // dragging the corner back to it) gives back the scale the layout used, so switching
    // views never loses a pixel to the truncated width.
    bool applyingLayout = false;
    juce::Rectangle<int> laidOutBounds;
    float laidOutScale = 0.0f;

    static TavrelAudioProcessor& withSavedTheme (TavrelAudioProcessor&);
    bool isStandalone() const noexcept;
    Keys& shownKeyboard() noexcept;
    // The scale at which the window fits on its screen, and where it goes there.
    struct ScreenPlace
    {
        float scale = 0.0f;
        std::optional<juce::Point<int>> topLeft;
    };
    ScreenPlace placeOnScreen (BaseSize, float scale) const;
    void selectSoftwareRenderer();
    void scaleShownView();
};

} // namespace tavrel
