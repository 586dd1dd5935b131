/*
 * Runs the page where a board position is turned into a sound, from parameter-bound controls and
 * buttons that call the processor to the texts painted over them. The constructor does the wiring;
 * after that update() stores each snapshot and passes its parts to the patch art and the grid,
 * while tick() moves the animations on. The painted title, chips and morph names come from the
 * stored snapshot, but the variation number and the morph amount are read from the parameters as
 * they are painted. The morph menu works in two stages: one method builds it from two lists, the
 * other reads the chosen item against those same lists.
 */
#include "editor/pages/random_page.h"

#include "editor/look/drawing.h"
#include "editor/look/fitted_title.h"
#include "editor/look/fonts.h"
#include "editor/look/notice_line.h"
#include "editor/look/window_menus.h"
#include "editor/pages/morph_target_menu.h"
#include "editor/theme/colour_themes.h"
#include "editor/widgets/value_formatters.h"
#include "processor/parameters/parameter_choices.h"
#include "processor/parameters/parameter_ids.h"
#include "processor/parameters/parameters.h"
#include "processor/tavrel_processor.h"
#include "processor/user_files/preset_files.h"

#include <cmath>

namespace tavrel
{

namespace
{
// The width the title is fitted to is 10 less than the box it is drawn in.
constexpr float titleWidth = 410.0f, largestTitle = 26.0f, smallestTitle = 14.0f;
// Leaves 6 units before the patch art, which starts at x = 446; the two must move together.
constexpr float chipRowEnd = 440.0f;

// The vibes as strokes: a clipped wave with saw-tooth grit, two saw-tooth cycles, a sine.
void drawVibeTile (juce::Graphics& g, int index, juce::Rectangle<float> area, juce::Colour colour)
{
    juce::Path path;
    for (int i = 0; i <= 80; ++i)
    {
        // `n` runs from 0 to 1 across the tile and `a` through two full turns, so each shape shows
        // two cycles.
        const float n = (float) i / 80.0f, a = 2.0f * juce::MathConstants<float>::twoPi * n;
        float f = 0.8f * std::sin (a);
        if (index == 0)
            f = juce::jlimit (-0.8f, 0.8f, 3.0f * std::sin (a)) + (std::fmod (16.0f * n, 1.0f) - 0.5f) * 0.25f;
        else if (index == 1)
            f = (2.0f * std::fmod (2.0f * n, 1.0f) - 1.0f) * 0.7f;
        // Screen y grows downwards, hence the minus. The largest `f` is 0.8 + 0.125 from the
        // clipped wave, which reaches about 0.42 of the height from the centre and so stays inside
        // the area.
        const juce::Point<float> point { area.getX() + n * area.getWidth(), area.getCentreY() - 0.45f * area.getHeight() * f };
        if (i == 0)
            path.startNewSubPath (point);
        else
            path.lineTo (point);
    }
    // The wide faint stroke goes down first and forms a glow around the narrow one on top.
    g.setColour (colour.withAlpha ((juce::uint8) 0x4C));
    g.strokePath (path, { 5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
    g.setColour (colour);
    g.strokePath (path, { 2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
}
} // namespace

juce::StringArray soundChipWords (const juce::String& categoryText, const juce::String& patchTags)
{
    juce::StringArray words;
    words.add (categoryText);
    // addTokens breaks at each single character it is given, so the separator is first turned into
    // one "|". Passing "  /  " directly would also split a tag such as "Dark Bell" at its space.
    words.addTokens (patchTags.replace ("  /  ", "|"), "|", {});
    // Trimming comes before the empty words are removed, so that a tag of spaces alone goes too,
    // and before the duplicates, so that stray spaces cannot hide a match. The duplicate check
    // respects case: "Stab" and "stab" would both stay.
    words.trim();
    words.removeEmptyStrings();
    // An instrument named like one of its sound's words ("Stab") shows once.
    words.removeDuplicates (false);
    return words;
}

juce::String variationText (int variation)
{
    return juce::String (variation + 1) + " / 8";
}

juce::String morphTargetLine (const juce::String& targetName)
{
    return "B   " + (targetName.isEmpty() ? juce::String ("not chosen") : targetName);
}

juce::String morphCaption (float morph, bool targetChosen)
{
    // Rounds to a whole percent, so 0.256 reads "26% B".
    return juce::String (juce::roundToInt (morph * 100.0f)) + "% B" + (targetChosen ? "" : "   /   choose B to morph");
}

RandomPage::RandomPage (TavrelAudioProcessor& owner)
    : processor (owner),
      vibeTiles (owner.values.parameter (ParamIds::vibe), textsOf (ParamChoices::vibe),
                 { "Gritty, driven and in your face. Built for hard trap.", "A bit of everything, from rage leads to dark keys.",
                   "Plugg bells, air pads and washed-out keys." },
                 drawVibeTile, 3),
      grid (owner.values.parameter (ParamIds::category)),
      evolveSwitch (owner.values.parameter (ParamIds::evolve), textsOf (ParamChoices::evolve)),
      mutationKnob (owner.parameters, ParamIds::mutation, "Mutation", formatPercent),
      boardKnob (owner.parameters, ParamIds::influence, "Board", formatPercent),
      patchArt (owner)
{
    // JUCE paints children in the order they were added, so the cards come first and lie behind
    // the controls placed on them.
    for (auto* child : std::initializer_list<juce::Component*> { &vibeCard, &diceCard, &soundTypeCard, &nowPlayingCard, &morphCard,
                                                                 &vibeTiles, &grid, &rerollButton, &lockButton, &previousVariation,
                                                                 &nextVariation, &mutationKnob, &boardKnob, &patchArt,
                                                                 &morphSlider, &chooseTargetButton, &evolveSwitch })
        addAndMakeVisible (child);

    // The attachment installs its own text functions on the slider, so it has to be made before
    // the two below replace them.
    morphAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.parameters, ParamIds::morph, morphSlider);
    morphSlider.setTooltip ("Blend from this sound (A) to sound B. Automate it in your DAW.");
    // The share of B in percent, as the knobs show it, both ways.
    morphSlider.textFromValueFunction = [] (double value) { return formatPercent (value); };
    // Drops everything but digits, point and minus before reading the number: "45 %" becomes 45
    // and then 0.45.
    morphSlider.valueFromTextFunction = [] (const juce::String& text)
    { return text.retainCharacters ("0123456789.-").getDoubleValue() / 100.0; };
    // Assigning the functions does not refresh the text already shown.
    morphSlider.updateText();
    morphCard.subtitle = "A to B";
    soundTypeCard.subtitle = "pick one or let the board decide";

    // The buttons are registered under "action:" names, the slider under its parameter's own ID.
    midiLearnHooks.push_back (makeMidiLearnHook (processor, rerollButton, "action:reroll", "Reroll"));
    midiLearnHooks.push_back (makeMidiLearnHook (processor, previousVariation, "action:prevVariation", "Previous variation"));
    midiLearnHooks.push_back (makeMidiLearnHook (processor, nextVariation, "action:nextVariation", "Next variation"));
    midiLearnHooks.push_back (makeMidiLearnHook (processor, lockButton, "action:lock", "Lock sound"));
    midiLearnHooks.push_back (makeMidiLearnHook (processor, morphSlider, ParamIds::morph, "Morph"));

    rerollButton.getProperties().set ("primary", true);
    rerollButton.onClick = [this] { processor.rerollSeed(); };
    evolveSwitch.setTooltip ("How far the sound travels with each move: Subtle keeps the instrument, Evolve rebuilds it, Wild goes anywhere");
    // The attachment writes the button's toggle state to the parameter, so a click has to flip
    // that state by itself.
    lockButton.setClickingTogglesState (true);
    lockAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.parameters, ParamIds::lock, lockButton);
    previousVariation.onClick = [this] { processor.stepVariation (-1); };
    nextVariation.onClick = [this] { processor.stepVariation (+1); };
    chooseTargetButton.onClick = [this] { showMorphTargetMenu(); };

    // Component IDs let a control be looked up from outside with findChildWithID.
    const std::initializer_list<std::pair<juce::Component*, const char*>> names {
        { &vibeTiles, "vibe" }, { &grid, "category" }, { &evolveSwitch, "evolve" }, { &rerollButton, "reroll" },
        { &lockButton, "lock" }, { &previousVariation, "previousVariation" }, { &nextVariation, "nextVariation" },
        { &chooseTargetButton, "chooseB" }, { &morphSlider, "morph" }, { &mutationKnob, "mutation" }, { &boardKnob, "board" },
        { &patchArt, "patchArt" }
    };
    for (const auto& [child, name] : names)
        child->setComponentID (name);
}

// Members go in reverse order of declaration: the MIDI hooks, then the attachments, then the
// controls these are tied to. Keep that order when adding members.
RandomPage::~RandomPage() = default;

void RandomPage::update (const UiSnapshot& newSnapshot)
{
    // A copy is kept because painting happens later, at a time of the window's choosing.
    snapshot = newSnapshot;
    patchArt.setSeed (snapshot.soundHash);
    // A move whose origin lies off the board is no move.
    if (juce::isPositiveAndBelow ((int) snapshot.lastMove.from, 64))
        patchArt.setPiece (snapshot.lastMove.piece);

    // The grid holds the marked cell itself and is told only when the cell changes.
    const int playing = categoryCellOf (snapshot.patch.archetype);
    if (playing != grid.playingIndex)
    {
        grid.playingIndex = playing;
        grid.repaint();
    }
    // The painted texts depend on the snapshot, so each new one needs a repaint of the page.
    repaint();
}

void RandomPage::tick()
{
    vibeTiles.tick();
    evolveSwitch.animate();
    patchArt.tick();
    grid.advancePulse();
}

bool RandomPage::isGliding() const
{
    // tick() also drives the patch art and the grid's pulse, but neither counts as gliding here.
    return vibeTiles.isEasing() || evolveSwitch.isGliding();
}

void RandomPage::showMorphTargetMenu()
{
    auto sounds = processor.getGameSounds (false);
    auto files = processor.getPresetFiles();
    // The menu answers after this method has returned, when the page may already be gone; the safe
    // pointer is null in that case.
    juce::Component::SafePointer<RandomPage> page (this);
    auto menu = buildMorphTargetMenu (sounds, files, processor.morphTargetValid());
    // The callback takes the lists over, so an item number still means the same entry if the
    // processor's sounds or the preset files change while the menu is open. The menu is built in
    // its own statement above, before the lists are moved from.
    showWindowMenu (std::move (menu), chooseTargetButton, [page, sounds = std::move (sounds), files = std::move (files)] (int item)
                    {
                        if (page != nullptr)
                            page->applyMorphTargetChoice (item, sounds, files);
                    });
}

void RandomPage::applyMorphTargetChoice (int item, const std::vector<SoundRecord>& gameSounds, const juce::Array<juce::File>& presetFiles)
{
    // The two fixed items are tested first, then the presets, then the game sounds. Each list
    // index is the item number less the first number of its range, and it is checked against the
    // list's size; an item that fits no branch leaves the target alone.
    if (item == morphCurrentSoundItem)
        processor.setMorphTarget (processor.getCurrentSound());
    else if (item == morphClearItem)
        processor.clearMorphTarget();
    else if (item >= firstPresetItem && juce::isPositiveAndBelow (item - firstPresetItem, presetFiles.size()))
    {
        // A preset that cannot be read changes nothing, and the notice line says why.
        const auto& file = presetFiles[item - firstPresetItem];
        SoundRecord sound;
        if (const auto read = readPresetSound (file, processor.values, sound); read.wasOk())
            processor.setMorphTarget (sound);
        else
            showNotice (*this, presetRefusalText (file, read));
    }
    else if (item >= firstGameSoundItem && juce::isPositiveAndBelow (item - firstGameSoundItem, (int) gameSounds.size()))
        processor.setMorphTarget (gameSounds[(size_t) (item - firstGameSoundItem)]);
}

void RandomPage::resized()
{
    // The layout is fixed, 1280 wide and 808 high, and does not look at the component's own size.
    // The paint methods below use the same coordinates for their texts, so a control moved here
    // needs its text moved there.
    vibeCard.setBounds (0, 0, 760, 236);
    vibeTiles.setBounds (14, 36, 732, 188);
    diceCard.setBounds (772, 0, 508, 236);
    rerollButton.setBounds (792, 40, 270, 48);
    lockButton.setBounds (792, 106, 130, 40);
    previousVariation.setBounds (932, 108, 32, 36);
    nextVariation.setBounds (1030, 108, 32, 36);
    mutationKnob.setBounds (1078, 36, 92, 110);
    boardKnob.setBounds (1172, 36, 92, 110);
    evolveSwitch.setBounds (792, 186, 472, 32);
    soundTypeCard.setBounds (0, 248, 1280, 404);
    grid.setBounds (14, 284, 1252, 356);
    nowPlayingCard.setBounds (0, 664, 620, 144);
    patchArt.setBounds (446, 676, 162, 120);
    morphCard.setBounds (632, 664, 648, 144);
    chooseTargetButton.setBounds (1150, 690, 114, 30);
    morphSlider.setBounds (648, 742, 616, 30);
}

// Painted over the children because the cards are children too and would cover anything drawn in
// paint().
void RandomPage::paintOverChildren (juce::Graphics& g)
{
    const auto& colours = uiColours();
    g.setColour (colours.text);
    g.setFont (uiFont (14.0f, true));
    // Fills the gap between the two arrow buttons: the left one ends at 932 + 32 = 964, and the
    // right one starts at 1030, 66 further on.
    g.drawText (variationText (processor.values.integer (ParamIds::variation)), juce::Rectangle<int> { 964, 108, 66, 36 },
                juce::Justification::centred, true);
    drawCaption (g, "Variation", { 932, 92, 130, 12 }, juce::Justification::centred, colours.text.withAlpha ((juce::uint8) 0x73), 7.5f);
    drawCaption (g, "Change per move", { 792, 168, 472, 14 }, juce::Justification::centredLeft,
                 colours.text.withAlpha ((juce::uint8) 0x80), 8.0f);
    paintTitleAndChips (g);
    paintMorphTexts (g);
}

void RandomPage::paintTitleAndChips (juce::Graphics& g) const
{
    const auto& colours = uiColours();
    // Upper case is applied before fitting, so the size is found for the text that is really
    // drawn.
    const auto title = snapshot.soundName.toUpperCase();
    drawTitleText (g, titleFont (fittedTitleHeight (title, largestTitle, smallestTitle, titleWidth)), title, { 20.0f, 690.0f, 420.0f, 44.0f },
                   juce::Justification::centredLeft, 10.0f);

    const auto font = uiFont (11.5f, true);
    g.setFont (font);
    float x = 20.0f;
    const auto words = soundChipWords (snapshot.categoryText, snapshot.fxText);
    for (int i = 0; i < words.size(); ++i)
    {
        // The chip is as wide as its text plus 11 on each side, and the next one starts 8 after
        // it.
        const juce::Rectangle<float> chip { x, 748.0f, font.getStringWidthFloat (words[i]) + 22.0f, 26.0f };
        // The first chip that does not fit ends the row, even if a later one is shorter. One
        // starting at 380 with a text 50 wide would end at 452, past 440, and is left out.
        if (chip.getRight() > chipRowEnd)
            break;
        // The filled chip is whichever word comes first: the category, or the first tag when the
        // category text is empty.
        if (i == 0)
        {
            g.setGradientFill ({ colours.accent2, chip.getX(), 0.0f, colours.accent, chip.getRight(), 0.0f, false });
            g.fillRoundedRectangle (chip, 13.0f);
        }
        else
        {
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x12));
            g.fillRoundedRectangle (chip, 13.0f);
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x24));
            g.drawRoundedRectangle (chip, 13.0f, 1.0f);
        }
        g.setColour (colours.text);
        g.drawText (words[i], chip, juce::Justification::centred, true);
        x = chip.getRight() + 8.0f;
    }
}

void RandomPage::paintMorphTexts (juce::Graphics& g) const
{
    const auto& colours = uiColours();
    const float morph = processor.values[ParamIds::morph];
    const bool chosen = snapshot.morphTargetName.isNotEmpty();
    g.setFont (uiFont (14.0f, true));
    // The two names trade brightness as the morph moves: at 0.25, A has an alpha of 0.9 and B of
    // 0.7. Neither drops below 0.6, so both stay readable.
    g.setColour (colours.text.withAlpha (0.6f + 0.4f * (1.0f - morph)));
    g.drawText ("A   " + snapshot.soundName, juce::Rectangle<int> { 650, 694, 240, 22 }, juce::Justification::centredLeft, true);
    // With no target chosen, B keeps a fixed fainter tone whatever the morph amount.
    g.setColour (chosen ? colours.text.withAlpha (0.6f + 0.4f * morph) : colours.text.withAlpha ((juce::uint8) 0x66));
    g.drawText (morphTargetLine (snapshot.morphTargetName), juce::Rectangle<int> { 900, 694, 240, 22 },
                juce::Justification::centredLeft, true);
    drawCaption (g, morphCaption (morph, chosen), { 648, 776, 616, 14 }, juce::Justification::centred,
                 colours.text.withAlpha ((juce::uint8) 0x80), 7.5f);
}

} // namespace tavrel
