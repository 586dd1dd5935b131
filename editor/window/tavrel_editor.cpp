#include "editor/window/tavrel_editor.h"

#include "editor/theme/colour_themes.h"
#include "processor/state/view_settings.h"
#include "processor/tavrel_processor.h"

namespace tavrel
{

// The first window of the process makes the saved theme current before any view is built.
TavrelAudioProcessor& TavrelEditor::withSavedTheme (TavrelAudioProcessor& owner)
{
    loadSavedTheme();
    return owner;
}

TavrelEditor::TavrelEditor (TavrelAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      processor (withSavedTheme (owner)),
      mainView (owner),
      compactView (owner)
{
    if (isStandalone())
    {
        typedNotes.emplace ([this]() -> juce::MidiKeyboardComponent& { return shownKeyboard(); });
        standaloneLook.emplace();
    }
    addAndMakeVisible (mainView);
    addAndMakeVisible (compactView);
    setResizable (true, true);
    connectScaleChange();
    connectCompactRequest();
    connectLayoutChange();
    connectFullViewRequest();
    applyLayout();
}

TavrelEditor::~TavrelEditor() = default;

void TavrelEditor::connectScaleChange()
{
    mainView.onScaleChange = [this] (float scale)
    {
        processor.setUiScale (scale);
        applyLayout();
    };
}

void TavrelEditor::connectCompactRequest()
{
    mainView.onCompactView = [this]
    {
        processor.setCompactView (true);
        applyLayout();
    };
}

void TavrelEditor::connectLayoutChange()
{
    mainView.onLayoutChange = [this] { applyLayout(); };
}

void TavrelEditor::connectFullViewRequest()
{
    compactView.onFullView = [this]
    {
        processor.setCompactView (false);
        applyLayout();
    };
}

bool TavrelEditor::isStandalone() const noexcept
{
    return processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
}

Keys& TavrelEditor::shownKeyboard() noexcept
{
    return processor.isCompactView() ? compactView.getKeyboard() : mainView.getKeyboard();
}

BaseSize TavrelEditor::currentBaseSize() const noexcept
{
    return baseSizeFor (processor.isCompactView(), mainView.getCurrentPage(), mainView.arePanelsCollapsed());
}

void TavrelEditor::applyLayout()
{
    const auto base = currentBaseSize();
    const bool compact = processor.isCompactView();
    mainView.setVisible (! compact);
    compactView.setVisible (compact);

    const auto onScreen = placeOnScreen (base, windowUiScale (processor.getUiScale()));
    const juce::ScopedValueSetter<bool> laying (applyingLayout, true);
    const auto limits = windowLimits (base);
    setResizeLimits (limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight);
    if (auto* constrainer = getConstrainer())
        constrainer->setFixedAspectRatio ((double) base.width / (double) base.height);

    // One size only is asked for: a window manager answering a size asked for first, a
    // larger one, after the window took the final one, left the window at it.
    laidOutScale = onScreen.scale;
    laidOutBounds = windowBounds (base, laidOutScale);
    setSize (laidOutBounds.getWidth(), laidOutBounds.getHeight());
    if (onScreen.topLeft)
        getTopLevelComponent()->setTopLeftPosition (*onScreen.topLeft);
    processor.setUiScale (laidOutScale);
    // The size may not have changed, and the view must follow the final width.
    resized();
}

// The standalone program's window stays on its screen when a view switch, a page or a
// new scale makes it larger: moved in, and scaled down within the window's range where it
// cannot fit. A host places a plug-in's window.
TavrelEditor::ScreenPlace TavrelEditor::placeOnScreen (BaseSize base, float scale) const
{
    if (! isStandalone())
        return { scale, {} };
    auto* window = getTopLevelComponent();
    auto* peer = window->getPeer();
    if (peer == nullptr || ! usableScreenArea)
        return { scale, {} };
    const auto frameSize = peer->getFrameSizeIfPresent();
    const auto border = frameSize ? *frameSize : juce::BorderSize<int>();
    const auto outer = border.addedTo (window->getScreenBounds());
    const auto usable = usableScreenArea (outer);
    if (usable.isEmpty())
        return { scale, {} };

    const juce::Point<int> frame { outer.getWidth() - getWidth(), outer.getHeight() - getHeight() };
    const auto placement = placeWindowInside (base, scale, frame, outer, usable);
    const auto topLeft = placement.outer.getTopLeft() + juce::Point<int> (border.getLeft(), border.getTop());
    if (topLeft == window->getScreenPosition())
        return { placement.scale, {} };
    return { placement.scale, topLeft };
}

juce::Rectangle<int> TavrelEditor::usableAreaOfDesktop (juce::Rectangle<int> window)
{
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window))
        return display->userArea;
    return {};
}

void TavrelEditor::resized()
{
    // A size the host or the user chose becomes the scale to keep.
    if (! applyingLayout)
        processor.setUiScale (getLocalBounds() == laidOutBounds ? laidOutScale
                                                                : (float) getWidth() / (float) currentBaseSize().width);
    scaleShownView();
}

// Only the shown view follows; the hidden one keeps its last transform and bounds.
void TavrelEditor::scaleShownView()
{
    const auto base = currentBaseSize();
    const float scale = (float) getWidth() / (float) base.width;
    auto& shown = processor.isCompactView() ? static_cast<juce::Component&> (compactView)
                                            : static_cast<juce::Component&> (mainView);
    shown.setTransform (juce::AffineTransform::scale (scale));
    shown.setBounds (0, 0, base.width, base.height);
}

void TavrelEditor::visibilityChanged()
{
    selectSoftwareRenderer();
}

void TavrelEditor::parentHierarchyChanged()
{
    selectSoftwareRenderer();
    if (typedNotes)
        typedNotes->listenToWindowOf (*this);
}

void TavrelEditor::selectSoftwareRenderer()
{
    auto* peer = getPeer();
    if (peer == nullptr)
        return;
    const auto engines = peer->getAvailableRenderingEngines();
    for (int i = 0; i < engines.size(); ++i)
        if (engines[i].containsIgnoreCase ("software") && i != peer->getCurrentRenderingEngine())
            peer->setCurrentRenderingEngine (i);
}

} // namespace tavrel
