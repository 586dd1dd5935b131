/*
 * Creates the controls for what held keys play and places them in one of two arrangements fixed at
 * construction. Both arrangements create the same members; the compact one leaves the cards, the
 * play mode selector, the roll and the WAV chip out of the visible children. Selectors, knobs and
 * toggles work through parameters, while the new melody button calls the processor directly. The
 * owner calls tick once a frame to step the animations, follow the render and, in the full
 * arrangement, refresh the roll and the capture count.
 */
#include "editor/sound_tabs/melody_panel.h"

#include "editor/look/fonts.h"
#include "editor/theme/colour_themes.h"
#include "editor/widgets/value_formatters.h"
#include "processor/parameters/parameter_choices.h"
#include "processor/parameters/parameter_ids.h"
#include "processor/parameters/parameters.h"
#include "processor/tavrel_processor.h"

namespace tavrel
{

namespace
{
    // The order here is the knobs' order from left to right in both arrangements, and the number
    // of rows has to match the size of the knobs array, since the constructor indexes the two
    // together.
    constexpr std::array<KnobRow, 6> knobRows { {
        { "Density", ParamIds::melDensity, "Sparse, room for a vocal ... busy" },
        { "Range", ParamIds::melRange, "Small steps ... wide leaps" },
        { "Triplets", ParamIds::melTriplets, "How often a beat becomes a triplet or a roll" },
        { "Octaves", ParamIds::melOctave, "Octave pings on the accents" },
        { "Ghost notes", ParamIds::melGhost, "Soft in-between notes" },
        { "Swing", ParamIds::melSwing, "Pushes the off-beat 16ths late" },
    } };

    // Where the capture count is drawn, and what its change repaints.
    const juce::Rectangle<int> countNumberArea { 1100, 40, 166, 26 };
    const juce::Rectangle<int> countCaptionArea { 1100, 64, 166, 14 };
    // Spans y 38 to 82, enough for the number and its caption, and stops short of the MIDI chip at
    // 84, so a new count does not redraw the chips.
    const juce::Rectangle<int> countRepaintArea { 1100, 38, 166, 44 };
}

MelodyPanel::MelodyPanel (TavrelAudioProcessor& owner, bool compactView)
    : processor (owner),
      compact (compactView),
      playModeSelector (owner.values.parameter (ParamIds::playMode), textsOf (ParamChoices::playMode)),
      barsSelector (owner.values.parameter (ParamIds::melBars), textsOf (ParamChoices::melBars)),
      roll (owner),
      midiChip (owner, DragOutChip::captureSource),
      wavChip (owner, DragOutChip::captureSource)
{
    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i] = makeKnob (processor.parameters, knobRows[i], formatPercent);

    // The cards are added before the controls because later children lie in front; added
    // afterwards, they would cover the controls and take their clicks.
    if (! compact)
        for (auto* card : { &holdCard, &feelCard, &melodyCard, &captureCard })
            addAndMakeVisible (card);
    for (auto* control : std::initializer_list<juce::Component*> { &barsSelector, &newMelodyButton, &lockButton, &fillsButton, &rootButton })
        addAndMakeVisible (control);
    for (auto& knob : knobs)
        addAndMakeVisible (*knob);
    addAndMakeVisible (midiChip);
    if (! compact)
        for (auto* control : std::initializer_list<juce::Component*> { &playModeSelector, &roll, &wavChip })
            addAndMakeVisible (control);

    holdCard.subtitle = "hold a key, it plays";
    melodyCard.subtitle = "written by the position";
    captureCard.subtitle = "last 8 bars";

    const std::array<std::pair<juce::TextButton*, const char*>, 3> toggles {
        { { &lockButton, ParamIds::melLock }, { &fillsButton, ParamIds::melFills }, { &rootButton, ParamIds::melRoot } }
    };
    for (size_t i = 0; i < toggles.size(); ++i)
    {
        // A TextButton does not flip its toggle state on a click by default, and the attachment
        // passes that state to the parameter, so without this line a click would change nothing.
        toggles[i].first->setClickingTogglesState (true);
        buttonAttachments[i] = std::make_unique<ButtonAttachment> (processor.parameters, toggles[i].second, *toggles[i].first);
    }

    if (compact)
    {
        // The compact buttons are only 58 to 64 pixels wide, too narrow for the full captions;
        // "Fills" is short enough to stay.
        newMelodyButton.setButtonText ("New");
        lockButton.setButtonText ("Lock");
        rootButton.setButtonText ("Root 1st");
    }

    newMelodyButton.onClick = [this] { processor.regenerateMelody(); };
    newMelodyButton.setTooltip ("Write a new melody for this position");
    lockButton.setTooltip ("Keep this melody while moves keep changing the sound");
    fillsButton.setTooltip ("Captures, checks and brilliant moves answer with a one-beat fill");
    rootButton.setTooltip ("The arp (and melody) always starts on the lowest note of the chord in your piano roll "
                           "(or the one key you hold), so it stays in your project's key");
    playModeSelector.setTooltip ("Hold a key: Melody plays a melody from it, Arp plays a trap arp, Chords plays a full "
                                 "chord. All in time and in key; the position writes the pattern.");
    barsSelector.setTooltip ("How long the melody is before it repeats");
}

// The chips go first, then the roll, the knobs, the attachments, the buttons, the
// selectors and the cards: the members' reverse order.
MelodyPanel::~MelodyPanel() = default;

int MelodyPanel::capturedNotes() const noexcept
{
    // The limit is applied while the count is still unsigned, so a very large count cannot turn
    // negative in the cast. Halving rounds down: 7 events show as 3 notes, and the shown count
    // cannot exceed half the ring's size.
    return (int) juce::jmin (processor.getCapturedEvents(), (std::uint32_t) CaptureRing::size) / 2;
}

void MelodyPanel::tick()
{
    playModeSelector.animate();
    barsSelector.animate();

    if (! compact)
    {
        roll.refresh();
        // The stored count starts at -1, which no real count equals, so the first tick repaints.
        // Later ticks repaint only when the halved count moves, not on each event.
        if (const int notes = capturedNotes(); notes != shownNoteCount)
        {
            shownNoteCount = notes;
            repaint (countRepaintArea);
        }
    }

    // A capture render moves its progress bar, and its end shows.
    wavChip.followRender();
}

bool MelodyPanel::isGliding() const
{
    // The roll is left out when compact because tick does not refresh it there, so its playing
    // state would mean nothing.
    return playModeSelector.isGliding() || barsSelector.isGliding() || (! compact && roll.isPlaying());
}

void MelodyPanel::resized()
{
    if (compact)
    {
        const int w = getWidth();
        barsSelector.setBounds (0, 0, 118, 24);
        rootButton.setBounds (122, 0, 64, 24);
        newMelodyButton.setBounds (190, 0, 58, 24);
        lockButton.setBounds (252, 0, 58, 24);
        fillsButton.setBounds (314, 0, 58, 24);
        // The chip takes what is left of the row after x = 376, and shrinks to nothing in a
        // narrower panel.
        midiChip.setBounds (376, 0, juce::jmax (w - 376, 0), 24);
        // Rounded down: a width of 520 gives six knobs of 86 and leaves 4 pixels free on the
        // right.
        const int knobWidth = w / (int) knobs.size();
        for (size_t i = 0; i < knobs.size(); ++i)
            knobs[i]->setBounds ((int) i * knobWidth, 28, knobWidth, juce::jmax (getHeight() - 28, 0));
        return;
    }

    // The full arrangement uses fixed positions for an area of 1280 by 176 and does not look at
    // the actual size. The count areas at the top of the file are fixed in the same coordinates,
    // so moving the capture card means moving them too.
    holdCard.setBounds (0, 0, 292, 176);
    playModeSelector.setBounds (16, 40, 260, 30);
    barsSelector.setBounds (16, 80, 158, 28);
    rootButton.setBounds (180, 80, 96, 28);
    newMelodyButton.setBounds (16, 120, 92, 32);
    lockButton.setBounds (114, 120, 92, 32);
    fillsButton.setBounds (212, 120, 64, 32);
    feelCard.setBounds (300, 0, 470, 176);
    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i]->setBounds (312 + 74 * (int) i, 44, 74, 118);
    melodyCard.setBounds (778, 0, 300, 176);
    roll.setBounds (792, 38, 272, 124);
    captureCard.setBounds (1086, 0, 194, 176);
    midiChip.setBounds (1100, 84, 166, 30);
    wavChip.setBounds (1100, 122, 166, 30);
}

// The count is painted here and not in paint() because captureCard is a child covering that area,
// and children are drawn over their parent's own painting.
void MelodyPanel::paintOverChildren (juce::Graphics& g)
{
    if (compact)
        return;
    const auto& colours = uiColours();
    const int notes = capturedNotes();
    g.setColour (colours.text);
    g.setFont (uiFont (22.0f, true));
    g.drawText (juce::String (notes), countNumberArea, juce::Justification::centredLeft, true);
    drawCaption (g, notes == 1 ? "note played, ready to drag" : "notes played, ready to drag", countCaptionArea,
                 juce::Justification::centredLeft, colours.text.withAlpha ((juce::uint8) 128), 7.5f);
}

} // namespace tavrel
