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
        processor.published.uiScale = scale;
        applyLayout();
    };
}

void TavrelEditor::connectCompactRequest()
{
    mainView.onCompactView = [this]
    {
        processor.published.compactView = true;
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
        processor.published.compactView = false;
        applyLayout();
    };
}

BaseSize TavrelEditor::currentBaseSize() const noexcept
{
    return baseSizeFor (processor.published.compactView.load(), mainView.getCurrentPage(), mainView.arePanelsCollapsed());
}

void TavrelEditor::applyLayout()
{
    const auto base = currentBaseSize();
    const bool compact = processor.published.compactView.load();
    mainView.setVisible (! compact);
    compactView.setVisible (compact);

    const float scale = windowUiScale (processor.published.uiScale.load());
    const juce::ScopedValueSetter<bool> laying (applyingLayout, true);
    const auto limits = windowLimits (base);
    setResizeLimits (limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight);
    if (auto* constrainer = getConstrainer())
        constrainer->setFixedAspectRatio ((double) base.width / (double) base.height);

    laidOutBounds = windowBounds (base, scale);
    setSize (laidOutBounds.getWidth(), laidOutBounds.getHeight());
    processor.published.uiScale = scale;
    // The size may not have changed, and the view must follow the final width.
    resized();
}

void TavrelEditor::resized()
{
    // A size the host or the user chose becomes the scale to keep.
    if (! applyingLayout && getLocalBounds() != laidOutBounds)
        processor.published.uiScale = (float) getWidth() / (float) currentBaseSize().width;
    scaleShownView();
}

// Only the shown view follows; the hidden one keeps its last transform and bounds.
void TavrelEditor::scaleShownView()
{
    const auto base = currentBaseSize();
    const float scale = (float) getWidth() / (float) base.width;
    auto& shown = processor.published.compactView.load() ? static_cast<juce::Component&> (compactView)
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
