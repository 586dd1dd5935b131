/*
 * Shows the preset files as a searchable list over the view, where a click loads a sound, makes it
 * the morph target or changes its star. A rescan reads the files into the full list, and the
 * filter copies the entries that match the tab, tags and search text into the shown list. Row
 * numbers in painting and clicks index that shown list, so it must be refilled and the list box
 * told whenever the filter changes. Tag chips and row buttons are painted, not child components,
 * so clicks are matched against the geometry they are drawn with. Owners must rescan before
 * showing the panel, as this also refreshes the theme colours and the loaded file.
 */
#include "editor/overlays/preset_browser.h"

#include "editor/look/drawing.h"
#include "editor/look/fonts.h"
#include "editor/look/notice_line.h"
#include "editor/theme/colour_themes.h"
#include "processor/tavrel_processor.h"
#include "processor/user_files/favourites.h"
#include "processor/user_files/preset_files.h"

#include <cmath>

namespace tavrel
{

namespace
{
    // The row painter's fixed text positions count on this height: the name takes 9 to 31 and the
    // caption below it 31 to 45.
    constexpr int rowHeight = 54;
    constexpr float chipHeight = 24.0f;

    // Chips are measured and drawn with this one font; using another in either place would make
    // the tags misfit their chips.
    juce::Font chipFont()
    {
        return uiFont (11.5f, true);
    }

    // Five points, the first straight up, outer and inner corners every 36 degrees.
    juce::Path starPath (juce::Point<float> centre)
    {
        juce::Path star;
        for (int corner = 0; corner < 10; ++corner)
        {
            const float radius = corner % 2 == 0 ? 9.0f : 4.0f;
            const float angle = juce::MathConstants<float>::pi * 0.2f * (float) corner;
            // Screen y grows downwards, so the cosine is subtracted: corner 0 lands 9 pixels
            // straight above the centre, and corner 1 about 2.4 right and 3.2 above.
            const juce::Point<float> point { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
            if (corner == 0)
                star.startNewSubPath (point);
            else
                star.lineTo (point);
        }
        // Joins the last inner corner to the first point; without it the outlined star would have
        // a gap.
        star.closeSubPath();
        return star;
    }

    // Only draws the look of a button. What a click there does is decided by rowZoneAt, so moving
    // a button means changing both.
    void paintRowButton (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 18));
        g.fillRoundedRectangle (area, 13.0f);
        g.setColour (uiColours().text);
        g.setFont (chipFont());
        g.drawText (text, area, juce::Justification::centred, false);
    }

    // The tags shown as pills at the right of a row: at most three, from the last, of the
    // tag list's words that are no family word.
    juce::StringArray pillTags (const PresetEntry& entry)
    {
        juce::StringArray pills;
        // A tag that is not in the list has index -1, so it is left out by the same test as the
        // family words, which come first in the list.
        for (int i = entry.tags.size(); --i >= 0 && pills.size() < 3;)
            if (getPresetTagList().indexOf (entry.tags[i]) >= presetFamilyTagCount)
                pills.add (entry.tags[i]);
        return pills;
    }
}

PresetBrowser::PresetBrowser (TavrelAudioProcessor& owner) : processor (owner)
{
    searchBox.setFont (uiFont (13.0f));
    searchBox.setColour (juce::TextEditor::backgroundColourId, juce::Colours::black.withAlpha ((juce::uint8) 76));
    searchBox.setColour (juce::TextEditor::outlineColourId, juce::Colours::white.withAlpha ((juce::uint8) 31));
    searchBox.setIndents (12, 7);
    applyThemeColours();
    // Every edit of the text filters again at once, from the entries already read; no file is
    // touched until the next rescan.
    searchBox.onTextChange = [this] { applyFilter(); };

    sourceTabs.onSelect = [this] (int) { applyFilter(); };

    list.setModel (this);
    list.setRowHeight (rowHeight);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);

    // Closing only hides the panel: the search text, tab and tags are still set when it is shown
    // again.
    closeButton.onClick = [this] { setVisible (false); };

    for (auto* child : std::initializer_list<juce::Component*> { &searchBox, &sourceTabs, &list, &closeButton })
        addAndMakeVisible (child);

    // An overlay: added hidden, covering the whole view.
    setVisible (false);
}

PresetBrowser::~PresetBrowser()
{
    // Detaches the model before the members are destroyed, so the list cannot ask this object for
    // rows while it is being taken down.
    list.setModel (nullptr);
}

// These colours are copied into the child widgets, so they stay as they were until this runs
// again; the painting code reads the theme afresh each time.
void PresetBrowser::applyThemeColours()
{
    const auto& colours = uiColours();
    searchBox.setTextToShowWhenEmpty ("Search sounds...", colours.text.withAlpha ((juce::uint8) 102));
    searchBox.setColour (juce::TextEditor::textColourId, colours.text);
    searchBox.setColour (juce::TextEditor::focusedOutlineColourId, colours.accent.withAlpha ((juce::uint8) 178));
    searchBox.setColour (juce::CaretComponent::caretColourId, colours.accent);
    list.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, colours.accent2.withAlpha ((juce::uint8) 153));
}

void PresetBrowser::rescan()
{
    // The owners rescan before showing: the theme may have changed since the last time.
    applyThemeColours();
    loadedFile = processor.getLoadedPresetFile();
    // A favourites file that cannot be read shows no star: the panel says why.
    const auto favourites = readFavouriteKeys();
    // The message is empty when the read went well, so a rescan also clears a refusal left from an
    // earlier click.
    refusal = favourites.read.getErrorMessage();
    allEntries.clear();
    for (const auto& file : processor.getPresetFiles())
        allEntries.push_back (readPresetEntry (file, favourites.keys));
    // The tab, tags and search text still apply to the new entries. This call must come last,
    // since it fills the shown rows from the list just built.
    applyFilter();
}

// Rebuilds the shown rows from scratch, in the order of the full list. They are copies, so a later
// change to an entry has to be made in both lists.
void PresetBrowser::applyFilter()
{
    const PresetFilter filter { sourceTabs.getSelectedIndex(), selectedTags, searchBox.getText() };
    shownEntries.clear();
    for (const auto& entry : allEntries)
        if (passesFilter (entry, filter))
            shownEntries.push_back (entry);
    // Makes the list box ask for the row count again; without it, it would go on working with the
    // old number of rows.
    list.updateContent();
    // The count, the chips and the "Nothing matches" line are painted by the panel itself, so it
    // is redrawn as well as the list.
    repaint();
}

// Lays the chips out from left to right, wrapping at the panel's inner edge. Painting and
// mouseDown both call it, so what is drawn is what can be clicked. The result is in tag list
// order, one chip per tag, and both callers use a chip's index to find its tag.
std::vector<juce::Rectangle<float>> PresetBrowser::tagChipBounds() const
{
    const auto font = chipFont();
    const float left = (float) panel.getX() + 24.0f, right = (float) panel.getRight() - 24.0f;
    juce::Point<float> cursor { left, (float) panel.getY() + 106.0f };
    std::vector<juce::Rectangle<float>> chips;
    for (const auto& tag : getPresetTagList())
    {
        const float width = font.getStringWidthFloat (tag) + 24.0f;
        // In a panel from 0 to 840 the chips run from 24 to 816: an 80 wide chip due at 740 would
        // end at 820, so it starts the next line at 24. Lines are 30 apart from 106 below the
        // panel's top, and the list starts at 176, which leaves room for two lines.
        if (cursor.x + width > right)
            cursor = { left, cursor.y + 30.0f };
        chips.emplace_back (cursor.x, cursor.y, width, chipHeight);
        cursor.x += width + 6.0f;
    }
    return chips;
}

PresetBrowser::RowZone PresetBrowser::rowZoneAt (int x, int rowWidth)
{
    // The star is drawn around x 26 with a radius of 9, so this strip covers it with a little room
    // to spare.
    if (x < 40)
        return RowZone::star;
    // The "B" button as drawn: 40 wide, ending 104 before the row's right edge.
    if (x >= rowWidth - 144 && x < rowWidth - 104)
        return RowZone::morphTarget;
    // The rest of the row loads the preset, not just the drawn "Load" button. In a row 800 wide, x
    // from 656 to 695 is "B", and 696 already loads.
    return RowZone::load;
}

void PresetBrowser::resized()
{
    // The panel keeps 12 pixels free on each side of a small view and stops growing at 840 x 700:
    // a view of 800 x 600 gives 776 x 576, placed at 12, 12.
    const int w = std::min (getWidth() - 24, 840), h = std::min (getHeight() - 24, 700);
    panel = { (getWidth() - w) / 2, (getHeight() - h) / 2, w, h };
    const int x = panel.getX(), y = panel.getY();
    closeButton.setBounds (x + w - 104, y + 20, 80, 30);
    searchBox.setBounds (x + 24, y + 64, 300, 32);
    sourceTabs.setBounds (x + 336, y + 64, w - 360, 32);
    // The list ends 40 pixels above the panel's bottom, which leaves the strip where the hint or
    // the refusal is painted.
    list.setBounds (x + 16, y + 176, w - 32, h - 216);
}

void PresetBrowser::paint (juce::Graphics& g)
{
    const auto& colours = uiColours();
    // The view beneath is dimmed with the theme's own background colour at two thirds brightness,
    // about three quarters opaque, so it still shows through.
    const auto dim = colours.backgroundBottom;
    g.fillAll (juce::Colour ((juce::uint8) (dim.getRed() * 2 / 3), (juce::uint8) (dim.getGreen() * 2 / 3),
                             (juce::uint8) (dim.getBlue() * 2 / 3), (juce::uint8) 191));

    const auto area = panel.toFloat();
    // One strength per outline of the glow, fading outwards: the four lie 2, 6, 10 and 14 pixels
    // outside the card.
    constexpr std::array<juce::uint8, 4> glowAlphas { 15, 12, 9, 6 };
    for (int i = 0; i < 4; ++i)
    {
        g.setColour (colours.accent2.withAlpha (glowAlphas[(size_t) i]));
        g.drawRoundedRectangle (area.expanded (4.0f * (float) i + 2.0f), 4.0f * (float) i + 16.0f, 3.0f);
    }

    const int x = panel.getX(), y = panel.getY(), w = panel.getWidth(), h = panel.getHeight();
    drawCard (g, area);
    drawSparkle (g, { (float) x + 32.0f, (float) y + 36.0f }, 14.0f, colours.accent);
    drawTitleText (g, titleFont (22.0f), "PRESETS", juce::Rectangle<float> ((float) x + 48.0f, (float) y + 18.0f, 400.0f, 36.0f),
                   juce::Justification::centredLeft, 8.0f);
    drawCaption (g, juce::String ((int) shownEntries.size()) + " of " + juce::String ((int) allEntries.size()),
                 { x + 300, y + 28, w - 420, 14 }, juce::Justification::centredRight,
                 colours.text.withAlpha ((juce::uint8) 128), 8.0f);

    const auto chips = tagChipBounds();
    g.setFont (chipFont());
    for (size_t j = 0; j < chips.size(); ++j)
    {
        const auto& tag = getPresetTagList()[(int) j];
        const auto chip = chips[j];
        // The family words are the first entries of the tag list, so the index alone tells them
        // apart; they get a stronger outline and the plain text colour.
        const bool family = (int) j < presetFamilyTagCount;
        if (selectedTags.contains (tag))
        {
            g.setGradientFill (juce::ColourGradient::horizontal (colours.accent2, colours.accent, chip));
            g.fillRoundedRectangle (chip, 12.0f);
            drawGloss (g, chip, 12.0f);
            g.setColour (juce::Colours::white);
        }
        else
        {
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 13));
            g.fillRoundedRectangle (chip, 12.0f);
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (family ? 41 : 26)));
            g.drawRoundedRectangle (chip, 12.0f, 1.0f);
            g.setColour (family ? colours.text : colours.accentSoft);
        }
        g.drawText (tag, chip, juce::Justification::centred, true);
    }

    // The refusal takes the place of the usual hint and stays until a load, a morph target click
    // or a rescan replaces it.
    if (refusal.isNotEmpty())
    {
        g.setColour (colours.accent);
        g.setFont (uiFont (13.0f, true));
        g.drawText (refusal, juce::Rectangle<int> (x + 24, y + h - 36, w - 48, 22), juce::Justification::centred, true);
    }
    else
    {
        drawCaption (g, "Click to load (it stays open so you can audition).  Star = favourite.  B = morph target.",
                     { x + 24, y + h - 32, w - 48, 14 }, juce::Justification::centred,
                     colours.text.withAlpha ((juce::uint8) 115), 7.5f);
    }

    if (shownEntries.empty())
    {
        g.setColour (colours.text.withAlpha ((juce::uint8) 128));
        g.setFont (uiFont (13.0f));
        g.drawText ("Nothing matches - clear the search or tags.", list.getBounds(), juce::Justification::centred, true);
    }
}

int PresetBrowser::getNumRows()
{
    return (int) shownEntries.size();
}

void PresetBrowser::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool)
{
    // The list box may ask for rows past the end to fill its empty space, so this check has to
    // come before the entry is read.
    if (! juce::isPositiveAndBelow (row, (int) shownEntries.size()))
        return;
    const auto& entry = shownEntries[(size_t) row];
    // The loaded preset's row is drawn as chosen, not the list's selection.
    const bool loaded = entry.file == loadedFile;
    const auto& colours = uiColours();
    // The card's right edge, 4 pixels inside the row. The buttons and pills are placed back from
    // it, so they follow the row's width.
    const float r = (float) width - 4.0f, cy = (float) height / 2.0f;

    // A very narrow row would give a negative size; it is held at zero.
    const juce::Rectangle<float> card (4.0f, 3.0f, (float) std::max (width - 8, 0), (float) std::max (height - 6, 0));
    if (loaded)
        g.setGradientFill ({ colours.accent.withAlpha ((juce::uint8) 76), 4.0f, 0.0f,
                             colours.accent2.withAlpha ((juce::uint8) 115), r, 0.0f, false });
    else
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (row % 2 == 0 ? 13 : 8)));
    g.fillRoundedRectangle (card, 10.0f);

    const auto star = starPath ({ 26.0f, cy });
    if (entry.isFavourite)
    {
        g.setColour (colours.accent);
        g.fillPath (star);
    }
    else
    {
        g.setColour (colours.text.withAlpha ((juce::uint8) 115));
        g.strokePath (star, juce::PathStrokeType (1.3f));
    }

    g.setColour (loaded ? juce::Colours::white : colours.text);
    g.setFont (uiFont (15.0f, true));
    // In a row 800 wide the name ends at 460 and is shortened there, while the pills grow
    // leftwards from 640; that leaves 180 pixels for the pills.
    g.drawText (entry.name, juce::Rectangle<int> (48, 9, width - 388, 22), juce::Justification::centredLeft, true);

    const auto subtitle = (entry.badgeTag.isEmpty() ? juce::String() : entry.badgeTag + "  /  ")
                        + (entry.isFactory ? "Factory" : "Yours");
    drawCaption (g, subtitle, { 48, 31, 300, 14 }, juce::Justification::centredLeft,
                 loaded ? juce::Colours::white : colours.accent.withAlpha ((juce::uint8) 204), 8.0f);

    const auto pillFont = uiFont (10.0f, true);
    g.setFont (pillFont);
    float x = r - 152.0f;
    for (const auto& tag : pillTags (entry))
    {
        const float pillWidth = pillFont.getStringWidthFloat (tag) + 16.0f;
        // Each pill is placed to the left of the one before, with 4 pixels between them, so the
        // first tag collected stands furthest right.
        x -= pillWidth + 4.0f;
        const juce::Rectangle<float> pill (x, cy - 10.0f, pillWidth, 20.0f);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 18));
        g.fillRoundedRectangle (pill, 10.0f);
        g.setColour (colours.accentSoft);
        g.drawText (tag, pill, juce::Justification::centred, false);
    }

    // With the card's edge at width - 4, this spans width - 144 to width - 104, the same range
    // rowZoneAt tests.
    paintRowButton (g, "B", { r - 140.0f, cy - 13.0f, 40.0f, 26.0f });
    paintRowButton (g, "Load", { r - 92.0f, cy - 13.0f, 80.0f, 26.0f });
}

// Finds what was clicked from the x position in the row. The star branch returns early and reports
// on its own; the other two leave their outcome for the common end, which puts it on the panel's
// bottom line.
void PresetBrowser::listBoxItemClicked (int row, const juce::MouseEvent& event)
{
    if (! juce::isPositiveAndBelow (row, (int) shownEntries.size()))
        return;
    const auto file = shownEntries[(size_t) row].file;
    juce::Result outcome = juce::Result::ok();
    switch (rowZoneAt (event.x, list.getVisibleRowWidth()))
    {
        case RowZone::star:
            // Why a star could not be changed goes on the window's notice line, in front
            // of the browser; the panel keeps what it said.
            if (const auto toggled = toggleFavourite (row); toggled.failed())
                showNotice (*this, toggled.getErrorMessage());
            return;
        case RowZone::morphTarget:
        {
            SoundRecord sound;
            outcome = readPresetSound (file, processor.values, sound);
            // The morph target is replaced only by a sound that was read in full success; after a
            // failed read the processor keeps the one it had.
            if (outcome.wasOk())
                processor.setMorphTarget (sound);
            break;
        }
        case RowZone::load:
            outcome = processor.loadPresetFile (file);
            // The highlight moves only after a successful load, so a refused file leaves the
            // earlier row marked.
            if (outcome.wasOk())
                loadedFile = file;
            break;
    }
    // Success has an empty message, so a load or morph target that works also takes away the
    // refusal of an earlier one.
    refusal = outcome.getErrorMessage();
    list.repaint();
    repaint (panel);
}

juce::Result PresetBrowser::toggleFavourite (int row)
{
    const auto file = shownEntries[(size_t) row].file;
    // A star that could not be written keeps its old look: it shows what the file says.
    if (const auto toggled = tavrel::toggleFavourite (file); toggled.failed())
        return toggled;

    // Worked out once, before the loop below changes the very entry it is read from, so both lists
    // get the same value.
    const bool favourite = ! shownEntries[(size_t) row].isFavourite;
    // The shown rows are copies: changing only them would bring the old star back at the next
    // filtering, and changing only the full list would leave the row looking as before.
    for (auto* entries : { &allEntries, &shownEntries })
        for (auto& entry : *entries)
            if (entry.file == file)
                entry.isFavourite = favourite;

    // With this tab chosen the rows are filtered again, so the row numbers may shift and the whole
    // list is redrawn. Otherwise the shown list stays as it is, the row number still holds and
    // redrawing one row is enough.
    if (sourceTabs.getSelectedIndex() == 3)
        applyFilter();
    else
        list.repaintRow (row);
    return juce::Result::ok();
}

void PresetBrowser::toggleTag (const juce::String& tag)
{
    if (selectedTags.contains (tag))
        selectedTags.removeString (tag);
    else
        selectedTags.add (tag);
    applyFilter();
}

// Gets the clicks that no child component takes: one outside the panel closes the browser, one on
// a chip switches its tag, and one elsewhere on the panel does nothing.
void PresetBrowser::mouseDown (const juce::MouseEvent& event)
{
    if (! panel.contains (event.getPosition()))
    {
        setVisible (false);
        return;
    }
    const auto chips = tagChipBounds();
    for (size_t j = 0; j < chips.size(); ++j)
        if (chips[j].contains (event.position))
        {
            // The chip's index is its place in the tag list. Chips do not overlap, so the first
            // hit is the only one and the search can stop.
            toggleTag (getPresetTagList()[(int) j]);
            return;
        }
}

} // namespace tavrel
