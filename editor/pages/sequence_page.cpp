/*
 * Keeps a page of parameter-bound groove and loop controls, with their displays, in step by two
 * routes. update() compares a new snapshot with the one held, stores it and copies what the
 * displays need into their public fields; tick() reads the rhythm step from the processor between
 * snapshots and moves the playheads. Knob texts and painted captions read the stored snapshot when
 * they are drawn, so they are as fresh as the last update(). The layout uses fixed coordinates,
 * which the captions painted over the children rely on too.
 */
#include "editor/pages/sequence_page.h"

#include "editor/look/fonts.h"
#include "editor/pages/rhythm_mask.h"
#include "editor/pages/rhythm_tiles.h"
#include "editor/theme/colour_themes.h"
#include "editor/widgets/value_formatters.h"
#include "processor/parameters/parameter_choices.h"
#include "processor/parameters/parameter_gestures.h"
#include "processor/parameters/parameter_ids.h"
#include "processor/parameters/parameters.h"
#include "processor/tavrel_processor.h"

namespace tavrel
{

namespace
{
    // The last of the seven tiles, counted from 0. update() marks it as playing while the rhythm
    // is off, so it has to move if a tile is added.
    constexpr int offTile = 6;
    constexpr int loopSource = 0;

    // Rows stand in the order of the Knob enum below, because the constructor makes knob i from
    // row i and then finds it again by its enum name. The count has to match the knobs array in
    // the class.
    constexpr std::array<KnobRow, 5> knobRows { {
        { "Hits", ParamIds::hits, "How many steps play. Board lets the position decide." },
        { "Rotate", ParamIds::rotate, "Shifts the pattern around the bar" },
        { "Gate length", ParamIds::gate, "How long each hit lasts" },
        { "Swing", ParamIds::swing, "Pushes every second step late for bounce" },
        { "Depth", ParamIds::rhythm, nullptr },
    } };
    enum Knob { hitsKnob, rotateKnob, gateKnob, swingKnob, depthKnob };

    // Either sign is enough: the snapshot's text or the mode in its patch. The wheel, the curve
    // and the playing tile take their off state from this one answer.
    bool rhythmIsOff (const UiSnapshot& snapshot)
    {
        return snapshot.rhythmText == "Off" || snapshot.patch.rhythmMode == rhythmOff;
    }
}

// The loop switch and its length are not in the list, so handing the groove back leaves the loop
// as it was.
const std::array<const char*, 7> SequencePage::boardParameters {
    ParamIds::hits, ParamIds::rotate, ParamIds::gate, ParamIds::swing, ParamIds::rhythmMode, ParamIds::rhythmRate, ParamIds::arpMode
};

juce::String loopCaption (const LoopPhrase& phrase)
{
    return keyText (phrase.rootKey, phrase.scaleIndex) + "  /  " + juce::String (phrase.count) + " notes";
}

SequencePage::SequencePage (TavrelAudioProcessor& owner)
    : processor (owner),
      tiles (owner.values.parameter (ParamIds::rhythmMode), textsOf (ParamChoices::rhythmMode),
             { "Board picks the groove", "Tempo-locked stabs", "Sidechain ducking", "Filter opens and closes",
               "Bounces left / right", "Arpeggiates held notes", "Plays straight" },
             drawRhythmTile, 7),
      rateSwitch (owner.values.parameter (ParamIds::rhythmRate), textsOf (ParamChoices::rhythmRate)),
      arpSwitch (owner.values.parameter (ParamIds::arpMode), { "Auto", "Up", "Down", "Up/Dn", "Random", "Played" }),
      loopBarsSwitch (owner.values.parameter (ParamIds::loopBars), textsOf (ParamChoices::loopBars)),
      phraseView (owner),
      midiChip (owner, loopSource),
      wavChip (owner, loopSource)
{
    // Depth is the one knob with a formatter. The other four get an empty one, since a text
    // override further down writes their values.
    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i] = makeKnob (processor.parameters, knobRows[i], i == depthKnob ? LabeledKnob::Formatter (formatPercent) : LabeledKnob::Formatter());

    // Cards are added before the controls: later children lie in front, so the other order would
    // hide the controls behind the cards.
    for (auto* card : { &grooveCard, &modeCard, &shapeCard, &barCard, &rateCard, &loopCard })
        addAndMakeVisible (card);
    for (auto* child : std::initializer_list<juce::Component*> { &wheel, &tiles, &curve, &rateSwitch, &arpSwitch, &loopBarsSwitch })
        addAndMakeVisible (child);
    for (auto& knob : knobs)
        addAndMakeVisible (*knob);
    for (auto* child : std::initializer_list<juce::Component*> { &backToBoardButton, &newLoopButton, &loopToggle, &phraseView, &midiChip, &wavChip })
        addAndMakeVisible (child);

    // The attachment is declared after the toggle in the class, so it is destroyed first and can
    // still detach from a living button.
    loopAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.parameters, ParamIds::loop, loopToggle);
    loopToggle.setTooltip ("Play the loop (in time with your project)");
    newLoopButton.onClick = [this] { processor.regenerateLoop(); };
    newLoopButton.setTooltip ("A new phrase from the same position");
    midiLearnHooks.push_back (makeMidiLearnHook (processor, loopToggle, juce::String (midiActionPrefix) + "loop", "Loop on / off"));
    midiLearnHooks.push_back (makeMidiLearnHook (processor, newLoopButton, juce::String (midiActionPrefix) + "regenerate", "New loop"));
    grooveCard.subtitle = "locked to your project tempo";

    // The hits are counted in the snapshot's mask, not taken from the parameter, whose 0 means
    // that the board decides. With five hits in 16 steps the text is "Board (5)" at 0 and "5 of
    // 16" otherwise.
    knobs[hitsKnob]->setTextOverride ([this] {
        const int steps = snapshot.patch.steps;
        const int hits = countHits ((std::uint32_t) snapshot.patch.rhythmMask, steps);
        if (processor.values.integer (ParamIds::hits) == 0)
            return "Board (" + juce::String (hits) + ")";
        return juce::String (hits) + " of " + juce::String (steps);
    });
    // Value 0 is taken by "Board", so the stored number is one more than the shift shown: 1 reads
    // "+0 steps" and 4 reads "+3 steps".
    knobs[rotateKnob]->setTextOverride ([this] {
        const int rotation = processor.values.integer (ParamIds::rotate);
        return rotation == 0 ? juce::String ("Board") : "+" + juce::String (rotation - 1) + " steps";
    });
    // The percentage is the gate in force, from the snapshot. The parameter just decides the
    // prefix: at 0.02 or less a gate of 0.5 reads "Board 50%", above that "50%".
    knobs[gateKnob]->setTextOverride ([this] {
        const auto percent = juce::String (juce::roundToInt (snapshot.patch.gate * 100.0f)) + "%";
        return processor.values[ParamIds::gate] <= 0.02f ? "Board " + percent : percent;
    });
    // Shown on a scale that starts at 50%, the even split: 0 reads 50%, 0.32 reads 66% and 1 reads
    // 100%.
    knobs[swingKnob]->setTextOverride ([this] {
        return juce::String (juce::roundToInt (processor.values[ParamIds::swing] * 50.0f + 50.0f)) + "%";
    });

    backToBoardButton.setTooltip ("Hand the groove back to the board");
    backToBoardButton.onClick = [this] { handBackToBoard(); };
}

SequencePage::~SequencePage() = default;

void SequencePage::handBackToBoard()
{
    resetToDefaults (processor.parameters, boardParameters);
}

void SequencePage::update (const UiSnapshot& next)
{
    // Both comparisons need the old snapshot, so they come before it is overwritten below. Without
    // one held, they count as changed and the first texts get painted.
    const bool grooveChanged = ! hasSnapshot || next.rhythmText != snapshot.rhythmText;
    const auto caption = loopCaption (next.loop);
    const bool captionChanged = ! hasSnapshot || caption != loopCaption (snapshot.loop);
    snapshot = next;
    hasSnapshot = true;

    const auto& patch = snapshot.patch;
    const bool off = rhythmIsOff (snapshot);
    const auto mask = (std::uint32_t) patch.rhythmMask;
    if (mask != wheel.mask || patch.steps != wheel.steps || off != wheel.off)
    {
        wheel.mask = mask;
        wheel.steps = patch.steps;
        wheel.off = off;
        wheel.repaint();
    }

    curve.mode = patch.rhythmMode;
    // Anything below two steps becomes one, so the curve is not handed a zero or negative count.
    curve.steps = patch.steps < 2 ? 1 : patch.steps;
    curve.mask = mask;
    curve.gate = patch.gate;
    curve.swing = patch.swing;
    curve.rateIndex = patch.rhythmRate;
    // The knob scales the depth the patch asks for: 0.5 on the knob and 0.8 in the patch give 0.4.
    // The knob is read live, the patch from the snapshot.
    curve.depth = juce::jlimit (0.0f, 1.0f, processor.values[ParamIds::rhythm] * patch.rhythmDepth);
    curve.off = off;
    curve.repaint();

    // Tile 0 is the board's choice and not a mode, so mode 0 lights tile 1, mode 1 tile 2 and so
    // on.
    const int playing = off ? offTile : patch.rhythmMode + 1;
    if (playing != tiles.playingIndex)
    {
        tiles.playingIndex = playing;
        tiles.repaint();
    }

    // Knob texts depend on the snapshot, which can change while the knob's own value stands still,
    // so they are repainted here.
    for (auto& knob : knobs)
        knob->repaint();

    phraseView.phrase = snapshot.loop;
    phraseView.repaint();

    if (grooveChanged)
        repaint (grooveTextArea);
    if (captionChanged)
        repaint (loopCaptionArea);
}

void SequencePage::tick()
{
    // Read once for both displays, so the wheel and the curve show the same step within a frame.
    const int step = processor.getRhythmStep();
    if (wheel.followStep (step))
        wheel.repaint();
    if (curve.followStep (step))
        curve.repaint();

    tiles.tick();
    for (auto* row : { &rateSwitch, &arpSwitch, &loopBarsSwitch })
        row->animate();

    phraseView.follow();
    wavChip.followRender();
}

bool SequencePage::isGliding() const
{
    return wheel.isMoving() || curve.isMoving() || tiles.isEasing() || rateSwitch.isGliding() || arpSwitch.isGliding()
        || loopBarsSwitch.isGliding();
}

// Positions are absolute for a page of 1280 by 808 and ignore the component's real size. The five
// knobs are 153 wide from x 498, so the last ends at 1263, inside the card's edge at 1280. A
// control moved here may need its caption moved in paintOverChildren().
void SequencePage::resized()
{
    grooveCard.setBounds (0, 0, 470, 452);
    wheel.setBounds (35, 44, 400, 400);
    modeCard.setBounds (482, 0, 798, 236);
    tiles.setBounds (494, 36, 774, 190);
    shapeCard.setBounds (482, 248, 798, 204);
    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i]->setBounds (498 + 153 * (int) i, 290, 153, 112);
    backToBoardButton.setBounds (1124, 258, 140, 26);
    barCard.setBounds (0, 464, 1280, 150);
    curve.setBounds (16, 498, 1248, 104);
    rateCard.setBounds (0, 626, 470, 182);
    rateSwitch.setBounds (18, 664, 434, 34);
    arpSwitch.setBounds (18, 728, 434, 34);
    loopCard.setBounds (482, 626, 798, 182);
    loopToggle.setBounds (1228, 634, 36, 18);
    loopBarsSwitch.setBounds (498, 662, 150, 28);
    newLoopButton.setBounds (656, 662, 100, 28);
    midiChip.setBounds (764, 662, 84, 28);
    wavChip.setBounds (856, 662, 96, 28);
    phraseView.setBounds (498, 698, 766, 98);
}

// The cards are children and would cover anything drawn in paint(), so the page's texts go on top
// of them. The fixed captions come first because they need no snapshot; the groove name and loop
// caption do.
void SequencePage::paintOverChildren (juce::Graphics& g)
{
    const auto& colours = uiColours();
    const auto caption = [&] (const char* text, juce::Rectangle<int> area, juce::uint8 alpha) {
        drawCaption (g, text, area, juce::Justification::centredLeft, colours.text.withAlpha (alpha), 7.5f);
    };
    caption ("Steps", { 18, 650, 200, 12 }, 0x73);
    caption ("Arp order (Arp mode)", { 18, 714, 300, 12 }, 0x73);
    caption ("Tempo-synced. Auto lets the board decide.", { 18, 772, 434, 12 }, 0x66);
    if (! hasSnapshot)
        return;

    g.setColour (colours.text);
    g.setFont (uiFont (13.0f, true));
    g.drawText (snapshot.rhythmText, grooveTextArea, juce::Justification::centredRight, true);
    drawCaption (g, loopCaption (snapshot.loop), loopCaptionArea, juce::Justification::centredRight, colours.accentSoft, 8.0f);
}

} // namespace tavrel
