/*
 * Shows a game's sounds as rows on a centred card and turns a click on a row into a load, a morph
 * target, or a load followed by a save. refresh() copies the records and preset names from the
 * processor; painting and clicking take the rows from those copies, so new sounds appear only
 * after the next refresh(). The buttons and the heart in a row are drawn, not components, so
 * paintListBoxItem() and listBoxItemClicked() must agree on where they are. `loadedRow` ties the
 * parts together: a click sets it, refresh() moves it with its sound and a tab change clears it.
 */
#include "editor/overlays/sounds_panel.h"

#include "editor/look/drawing.h"
#include "editor/look/fonts.h"
#include "editor/theme/colour_themes.h"
#include "processor/tavrel_processor.h"
#include "processor/user_files/preset_files.h"

#include <optional>

namespace tavrel
{

namespace
{
    constexpr int cardWidth = 720, cardHeight = 640;

    // The heart at (cx, cy), about 19 wide.
    juce::Path heartPath (float cx, float cy)
    {
        // Both curves run between the bottom tip, 5.4 below the centre, and the notch, 2.1 above
        // it. Their control points mirror each other about cx, which keeps the halves symmetric.
        juce::Path heart;
        heart.startNewSubPath (cx, cy + 5.4f);
        heart.cubicTo (cx - 9.6f, cy - 0.6f, cx - 4.8f, cy - 7.8f, cx, cy - 2.1f);
        heart.cubicTo (cx + 4.8f, cy - 7.8f, cx + 9.6f, cy - 0.6f, cx, cy + 5.4f);
        heart.closeSubPath();
        return heart;
    }

    void paintRowButton (juce::Graphics& g, juce::Rectangle<float> area, juce::uint8 alpha, const juce::String& text)
    {
        g.setColour (juce::Colours::white.withAlpha (alpha));
        g.fillRoundedRectangle (area, 14.0f);
        g.setColour (uiColours().text);
        g.setFont (uiFont (11.5f, true));
        g.drawText (text, area, juce::Justification::centred, false);
    }
}

juce::String soundBadgeText (const SoundRecord& sound)
{
    if (sound.ply <= 0)
        return "Start";
    // The position is the one after the move: its mover is the side not to move, and a
    // black move has already counted the full move on. (A game may start with Black to
    // move, so the ply's parity says nothing.)
    const bool whiteMoved = sound.position.sideToMove < 0;
    // After White's first move the full move number is still 1, giving "1. e4"; after Black's
    // reply it is 2, so one is taken off: "1... e5". The floor of 1 covers a position whose count
    // starts too low.
    const int number = juce::jmax (1, sound.position.fullMoveNumber - (whiteMoved ? 0 : 1));
    return juce::String (number) + (whiteMoved ? ". " : "... ") + sound.san;
}

juce::String soundCountText (int count)
{
    return juce::String (count) + (count == 1 ? " sound" : " sounds") + "  /  newest first";
}

SoundsPanel::SoundsPanel (TavrelAudioProcessor& owner) : processor (owner)
{
    list.setRowHeight (52);
    setListColours();
    tabs.onSelect = [this] (int) {
        // Cleared before refresh(), which would otherwise look for the old tab's loaded sound in
        // the other game's list and could mark a match there.
        loadedRow = -1;
        refresh();
    };
    closeButton.onClick = [this] { setVisible (false); };
    addAndMakeVisible (tabs);
    addAndMakeVisible (list);
    addAndMakeVisible (closeButton);
}

SoundsPanel::~SoundsPanel()
{
    // The panel is the list's model, and the list is a member that is destroyed after this body
    // has run. Detaching it first keeps it from calling back into a panel that is partly gone.
    list.setModel (nullptr);
}

void SoundsPanel::setListColours()
{
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    list.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, uiColours().accent2.withAlpha ((juce::uint8) 153));
}

void SoundsPanel::refresh()
{
    // The loaded row follows its sound as new sounds arrive at the top.
    const auto loaded = loadedRow >= 0 && loadedRow < (int) sounds.size() ? std::optional (sounds[(size_t) loadedRow])
                                                                          : std::nullopt;
    sounds = processor.getGameSounds (tabs.getSelectedIndex() == 1);
    // Reversed so that the newest sound comes first; the row numbers used in this class count in
    // this order.
    std::reverse (sounds.begin(), sounds.end());
    loadedRow = -1;
    // A sound is recognised by its ply and hash together. If row 0 was loaded and one new sound
    // arrives, the match is found at row 1. With nothing loaded the loop ends at once and the row
    // stays -1.
    for (size_t row = 0; loaded && row < sounds.size(); ++row)
        if (sounds[row].ply == loaded->ply && sounds[row].soundHash == loaded->soundHash)
        {
            loadedRow = (int) row;
            break;
        }

    presetNames = presetNamesOf (processor.getPresetFiles());
    setListColours();   // the theme may have changed since
    // updateContent() makes the list ask for the row count again, so it must follow the change to
    // `sounds`. The repaint is needed as well, because the rows can differ while their number
    // stays the same.
    list.updateContent();
    list.repaint();
    repaint();
}

void SoundsPanel::resized()
{
    // Kept as a member because paint() draws this rectangle and mouseDown() tests clicks against
    // it; the children are placed relative to its corner.
    card = { (getWidth() - cardWidth) / 2, (getHeight() - cardHeight) / 2, cardWidth, cardHeight };
    const int x = card.getX(), y = card.getY();
    tabs.setBounds (x + 24, y + 62, 260, 30);
    closeButton.setBounds (x + 616, y + 20, 80, 30);
    list.setBounds (x + 16, y + 106, 688, 490);
}

void SoundsPanel::paint (juce::Graphics& g)
{
    const auto& colours = uiColours();
    g.fillAll (darkened (colours.backgroundBottom, 2.0f / 3.0f).withAlpha ((juce::uint8) 191));

    const auto cardArea = card.toFloat();
    // A soft glow from four outlines, each 4 pixels further out and fainter: expansions 2, 6, 10,
    // 14 with alphas 0.06, 0.048, 0.036, 0.024. The corner radius grows by the same 4, so the
    // curves stay concentric.
    for (int i = 0; i < 4; ++i)
    {
        g.setColour (colours.accent2.withAlpha (0.06f - 0.012f * (float) i));
        g.drawRoundedRectangle (cardArea.expanded ((float) (4 * i + 2)), (float) (4 * i + 16), 3.0f);
    }
    drawCard (g, cardArea);

    const int x = card.getX(), y = card.getY();
    drawSparkle (g, { (float) x + 32.0f, (float) y + 36.0f }, 14.0f, colours.accent);
    drawTitleText (g, titleFont (22.0f), "GAME SOUNDS", { (float) x + 48.0f, (float) y + 18.0f, 400.0f, 36.0f },
                   juce::Justification::centredLeft, 8.0f);
    drawCaption (g, soundCountText ((int) sounds.size()), { x + 300, y + 70, 396, 14 }, juce::Justification::centredRight,
                 colours.text.withAlpha ((juce::uint8) 128), 8.0f);
    drawCaption (g, "Click a sound to load it (it locks, your game carries on).  B = morph target.  The heart saves it as a preset.",
                 { x + 24, y + 606, 672, 14 }, juce::Justification::centred, colours.text.withAlpha ((juce::uint8) 115), 7.5f);

    if (sounds.empty())
    {
        g.setColour (colours.text.withAlpha ((juce::uint8) 128));
        g.setFont (uiFont (13.0f));
        g.drawText (tabs.getSelectedIndex() == 1 ? "No finished game yet." : "Play some moves - every move makes a new sound.",
                    list.getBounds(), juce::Justification::centred, true);
    }
}

void SoundsPanel::mouseDown (const juce::MouseEvent& event)
{
    // Only a click on the dimmed surround closes the panel; one on an empty part of the card does
    // nothing.
    if (! card.contains (event.getPosition()))
        setVisible (false);
}

int SoundsPanel::getNumRows()
{
    return (int) sounds.size();
}

void SoundsPanel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool)
{
    // A ListBox may ask to paint rows past the end of the data, so the index is checked before
    // use.
    if (row < 0 || row >= (int) sounds.size())
        return;
    const auto& sound = sounds[(size_t) row];
    const auto& colours = uiColours();
    const bool loaded = row == loadedRow;
    const float W = (float) width;
    // The gaps around the row's background are taken off here and floored at 0 for very small
    // rows. At the row height of 52, h is 46 and cy is 26, the middle of the row.
    const float w = juce::jmax (0.0f, W - 8.0f), h = juce::jmax (0.0f, (float) height - 6.0f);
    const float cy = h / 2.0f + 3.0f;

    const juce::Rectangle<float> background { 4.0f, 3.0f, w, h };
    if (loaded)
        g.setGradientFill ({ colours.accent2.withAlpha ((juce::uint8) 115), 4.0f, 0.0f,
                             colours.accent.withAlpha ((juce::uint8) 76), w + 4.0f, 0.0f, false });
    else
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (row % 2 == 1 ? 8 : 13)));
    g.fillRoundedRectangle (background, 10.0f);

    const juce::Rectangle<float> badge { 14.0f, cy - 14.0f, 76.0f, 28.0f };
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 76));
    g.fillRoundedRectangle (badge, 8.0f);
    g.setColour (colours.accentSoft);
    g.setFont (uiFont (11.0f, true));
    g.drawText (soundBadgeText (sound), badge, juce::Justification::centred, true);

    g.setColour (loaded ? juce::Colours::white : colours.text);
    g.setFont (uiFont (15.0f, true));
    g.drawText (sound.name, juce::Rectangle<float> (104.0f, 9.0f, w - 230.0f, 22.0f), juce::Justification::centredLeft, true);
    drawCaption (g, sound.category, { 104, 30, 300, 14 }, juce::Justification::centredLeft,
                 loaded ? juce::Colours::white.withAlpha ((juce::uint8) 204) : colours.accent.withAlpha ((juce::uint8) 217), 8.0f);

    // These places are measured from the right edge, as the click zones are. "B" covers W - 164 to
    // W - 124 and the load button W - 116 to W - 52; move them together with the limits in
    // listBoxItemClicked().
    paintRowButton (g, { W - 164.0f, cy - 14.0f, 40.0f, 28.0f }, 18, "B");
    paintRowButton (g, { W - 116.0f, cy - 14.0f, 64.0f, 28.0f }, loaded ? 51 : 18, loaded ? "Loaded" : "Load");

    const auto heart = heartPath (W - 30.0f, cy);
    // The test is by name alone, so two sounds of the same name both show a filled heart once one
    // preset has it.
    if (presetNames.contains (sound.name))
    {
        g.setColour (colours.accent);
        g.fillPath (heart);
    }
    else
    {
        g.setColour (colours.text.withAlpha ((juce::uint8) 153));
        g.strokePath (heart, juce::PathStrokeType (1.4f));
    }
}

void SoundsPanel::listBoxItemClicked (int row, const juce::MouseEvent& event)
{
    if (row < 0 || row >= (int) sounds.size())
        return;
    // A copy, not a reference: it stays valid even if refresh() replaces `sounds` while the click
    // is being handled.
    const auto sound = sounds[(size_t) row];
    const float x = event.position.x, rowWidth = (float) list.getVisibleRowWidth();

    // In a row 680 wide the heart zone is x above 632 and the "B" zone lies between 512 and 564.
    // Anywhere else, including the badge and the name, loads the sound.
    if (x > rowWidth - 48.0f)
    {
        processor.loadSound (sound);
        loadedRow = row;
        saveAsPreset (sound.name);
    }
    else if (x > rowWidth - 168.0f && x < rowWidth - 116.0f)
    {
        // `loadedRow` is left alone, since a morph target does not replace the loaded sound.
        processor.setMorphTarget (sound);
    }
    else
    {
        processor.loadSound (sound);
        loadedRow = row;
    }
    list.repaint();
    repaint();
}

void SoundsPanel::saveAsPreset (const juce::String& name)
{
    // Saved once the load's own parameter changes have gone through, so the preset holds
    // the loaded sound.
    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<SoundsPanel> (this), name] {
        if (safeThis != nullptr && safeThis->onSaveAsPreset)
            safeThis->onSaveAsPreset (name);
    });
}

} // namespace tavrel
