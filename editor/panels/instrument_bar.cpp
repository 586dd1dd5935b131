/*
 * Lays out, paints and handles a block of chips with which the user picks a set of instrument
 * categories, held as a bit mask. The processor owns the mask; shownMask is the copy last painted,
 * renewed by refreshMask and by clicks. Chip ids say what a chip means, whereas chipBounds,
 * hoverChip and chipAt work with positions in chipIds, so an index has to go through chipIds
 * before it is used as a category. Layout runs on resize, and again from paint if there are no
 * bounds yet.
 */
#include "editor/panels/instrument_bar.h"

#include "editor/look/drawing.h"
#include "editor/look/fonts.h"
#include "editor/theme/colour_themes.h"
#include "processor/tavrel_processor.h"
#include "sound/archetypes.h"

#include <algorithm>
#include <bit>

namespace tavrel
{

namespace
{
    // The chips' short names, by category.
    constexpr std::array<const char*, numArchetypes> categoryChipLabels {
        "Rage", "Synth", "Bell", "Brass", "Pluck", "Guitar", "Keys", "Choir", "Strings", "Pad", "Flute",
        "Sitar", "Orch Hit", "Vox", "Plugg", "Air", "Sub", "808", "Reese", "Growl", "Pluck Bass", "Fuzz",
        "Saw", "Whistle", "Siren", "Kalimba", "Music Box", "Piano", "Organ", "Harp", "Stab", "Ghost", "E-Piano"
    };

    // The categories plus Auto, All and Clear.
    constexpr int chipCount = numArchetypes + 3;
    constexpr float chipGap = 4.0f;
    constexpr float labelPadding = 12.0f;

    bool isCategoryChip (int chipId) { return chipId >= 0 && chipId < numArchetypes; }
    // Ids 16 to 21 are the labels "Sub" to "Fuzz", so reordering the categories means changing
    // this range as well.
    bool isBassFamily (int chipId) { return chipId >= 16 && chipId <= 21; }

    struct ChipLayout
    {
        std::vector<juce::Rectangle<float>> bounds;
        float fontHeight = 11.5f;
    };

    float labelWidth (int chipId, float fontHeight)
    {
        return uiFont (fontHeight, true).getStringWidthFloat (chipLabel (chipId));
    }

    // The chips dealt to the rows in order, the first rows taking one more when they do
    // not share out evenly; each row justified to the full width.
    ChipLayout layOut (const std::vector<int>& chipIds, int rows, float width, float height)
    {
        ChipLayout layout;
        if (width <= 0.0f || rows <= 0)
            return layout;

        const float rowGap = rows < 6 ? 4.0f : 3.0f;
        const float chipHeight = (height - (float) (rows - 1) * rowGap) / (float) rows;
        const int total = (int) chipIds.size();
        // Holds one entry more than there are rows, so that row r covers rowStarts[r] up to but
        // not including rowStarts[r + 1]. With 36 chips in 5 rows the starts are 0, 8, 15, 22, 29
        // and 36.
        std::vector<int> rowStarts;
        for (int row = 0, start = 0; row <= rows; ++row)
        {
            rowStarts.push_back (start);
            start += total / rows + (row < total % rows ? 1 : 0);
        }

        // The least width a row needs at a font size: its padded labels and the gaps between them.
        const auto labelsWidth = [&] (int row, float fontHeight) {
            float sum = 0.0f;
            for (int i = rowStarts[(size_t) row]; i < rowStarts[(size_t) row + 1]; ++i)
                sum += labelWidth (chipIds[(size_t) i], fontHeight) + labelPadding;
            const int chips = rowStarts[(size_t) row + 1] - rowStarts[(size_t) row];
            return sum + (float) juce::jmax (0, chips - 1) * chipGap;
        };
        const auto everyRowFits = [&] (float fontHeight) {
            for (int row = 0; row < rows; ++row)
                if (labelsWidth (row, fontHeight) > width)
                    return false;
            return true;
        };

        // The fallback when no size from 14 down to 8 passes; it is not checked for fit, so rows
        // may then run past the width.
        layout.fontHeight = 7.5f;
        // The chip height caps the font as well: chips 20 high allow 12.4, so 12 is the first size
        // tested for width.
        const float tallest = juce::jmin (14.0f, 0.62f * chipHeight);
        for (float fontHeight = 14.0f; fontHeight >= 8.0f; fontHeight -= 0.5f)
            if (fontHeight <= tallest && everyRowFits (fontHeight))
            {
                layout.fontHeight = fontHeight;
                break;
            }

        for (int row = 0; row < rows; ++row)
        {
            const int first = rowStarts[(size_t) row], end = rowStarts[(size_t) row + 1];
            // With more rows than chips the last rows are empty, and the division below would be
            // by zero.
            if (end == first)
                continue;
            // What the labels leave over is shared equally: 40 spare pixels among 8 chips widen
            // each by 5. A row that is too wide gets no extra rather than a negative one.
            const float spare = juce::jmax (0.0f, width - labelsWidth (row, layout.fontHeight)) / (float) (end - first);
            float x = 0.0f;
            for (int i = first; i < end; ++i)
            {
                const float w = labelWidth (chipIds[(size_t) i], layout.fontHeight) + labelPadding + spare;
                layout.bounds.emplace_back (x, (float) row * (chipHeight + rowGap), w, chipHeight);
                x += w + chipGap;
            }
        }
        return layout;
    }
}

juce::String chipLabel (int chipId)
{
    if (isCategoryChip (chipId))
        return categoryChipLabels[(size_t) chipId];
    if (chipId == allChip)
        return "All";
    if (chipId == clearChip)
        return "Clear";
    return "Auto";
}

std::vector<int> instrumentChipOrder()
{
    std::vector<int> categories;
    for (int k = 0; k < numArchetypes; ++k)
        categories.push_back (k);
    // Plain code-point order, as the labels are ASCII.
    std::sort (categories.begin(), categories.end(), [] (int a, int b) {
        // The views compare the text itself; comparing the bare pointers would order them by
        // address. Digits come before letters, so "808" is the first category.
        return std::string_view (categoryChipLabels[(size_t) a]) < std::string_view (categoryChipLabels[(size_t) b]);
    });

    std::vector<int> order { autoChip };
    order.insert (order.end(), categories.begin(), categories.end());
    order.push_back (allChip);
    order.push_back (clearChip);
    return order;
}

std::uint64_t maskAfterChipClick (int chipId, std::uint64_t currentMask)
{
    if (chipId == allChip)
        return allArchetypesMask;
    // The exclusive or switches one category and leaves the others: 101 in binary becomes 001
    // after a click on category 2. The shifted one has to be 64 bits wide, as there are more than
    // 32 categories. Switching off the last one gives 0, the same state as "Auto".
    if (isCategoryChip (chipId))
        return (currentMask ^ (1ull << chipId)) & allArchetypesMask;
    return 0;   // "Auto" and "Clear"
}

InstrumentBar::InstrumentBar (TavrelAudioProcessor& owner, int rowCount)
    : processor (owner), rows (juce::jmax (1, rowCount)), chipIds (instrumentChipOrder()),
      shownMask (owner.getCategoryMask())
{
    jassert (chipIds.size() == (size_t) chipCount);
    setTooltip ("Pick one or more instruments - each move the board chooses between them. "
                "Auto / Clear lets the board decide; All selects everything.");
}

void InstrumentBar::refreshMask()
{
    const auto mask = processor.getCategoryMask();
    if (mask == shownMask)
        return;
    shownMask = mask;
    repaint();
}

void InstrumentBar::showPlaying (int archetype)
{
    // Any number outside the categories counts as nothing playing, which removes the dot.
    const int playing = juce::isPositiveAndBelow (archetype, numArchetypes) ? archetype : -1;
    if (playing != playingCategory)
    {
        playingCategory = playing;
        repaint();
    }
    // Runs even when the category is unchanged, so a mask changed elsewhere still reaches the
    // chips.
    refreshMask();
}

void InstrumentBar::resized()
{
    layOutChips();
}

void InstrumentBar::layOutChips()
{
    auto layout = layOut (chipIds, rows, (float) getWidth(), (float) getHeight());
    chipBounds = std::move (layout.bounds);
    // The painted font must be the one the widths were measured with, so it is stored along with
    // the bounds.
    chipFontHeight = layout.fontHeight;
}

void InstrumentBar::paint (juce::Graphics& g)
{
    if (chipBounds.empty())
        layOutChips();
    const int selectedCount = std::popcount (shownMask);
    for (size_t i = 0; i < chipBounds.size(); ++i)
        paintChip (g, i, selectedCount);
}

void InstrumentBar::paintChip (juce::Graphics& g, size_t index, int selectedCount) const
{
    const auto& colours = uiColours();
    const int chipId = chipIds[index];
    const auto& b = chipBounds[index];
    // The half-pixel inset keeps the one-pixel outline, which is centred on the edge, inside the
    // chip's bounds.
    const juce::Rectangle<float> chip { b.getX() + 0.5f, b.getY() + 0.5f, juce::jmax (0.0f, b.getWidth() - 1.0f),
                                        juce::jmax (0.0f, b.getHeight() - 1.0f) };
    const float radius = chip.getHeight() * 0.5f;
    const bool hovered = hoverChip == (int) index;
    // "Auto" lights up for an empty mask and a category for its own bit; "All" and "Clear" do not
    // light up, even with every category selected.
    const bool lit = chipId == autoChip ? shownMask == 0
                                        : isCategoryChip (chipId) && (shownMask >> chipId & 1) != 0;
    juce::Colour labelColour;

    if (lit)
    {
        g.setColour (colours.accent.withAlpha ((juce::uint8) 56));
        g.fillRoundedRectangle (chip.expanded (1.5f), radius + 1.5f);
        g.setGradientFill ({ colours.accent2, chip.getX(), 0.0f, colours.accent, chip.getRight(), 0.0f, false });
        g.fillRoundedRectangle (chip, radius);
        drawGloss (g, chip, radius);
        labelColour = juce::Colours::white;
    }
    else if (chipId == allChip || chipId == clearChip)
    {
        g.setColour (colours.accentSoft.withAlpha (hovered ? 0.18f : 0.07f));
        g.fillRoundedRectangle (chip, radius);
        g.setColour (colours.accentSoft.withAlpha ((juce::uint8) 115));
        g.drawRoundedRectangle (chip, radius, 1.0f);
        labelColour = colours.accentSoft;
    }
    else
    {
        const bool bass = isBassFamily (chipId);
        const auto base = bass ? colours.accent3 : juce::Colours::white;
        g.setColour (base.withAlpha (hovered ? 0.16f : (bass ? 0.1f : 0.05f)));
        g.fillRoundedRectangle (chip, radius);
        g.setColour (base.withAlpha (bass ? 0.4f : 0.12f));
        g.drawRoundedRectangle (chip, radius, 1.0f);
        labelColour = hovered ? colours.text : colours.text.withAlpha ((juce::uint8) 191);
    }

    g.setColour (labelColour);
    g.setFont (uiFont (chipFontHeight, true));
    g.drawText (chipLabel (chipId), chip, juce::Justification::centred, false);

    // The dot marks the category now playing, whether or not it is selected. It is left out when
    // exactly one is selected, and shown for an empty mask, where the lit "Auto" chip does not
    // tell which one plays.
    if (isCategoryChip (chipId) && chipId == playingCategory && selectedCount != 1)
    {
        g.setColour (lit ? juce::Colours::white : colours.accent);
        g.fillEllipse (chip.getCentreX() - 2.0f, chip.getBottom() - 4.5f, 4.0f, 4.0f);
    }
}

int InstrumentBar::chipAt (juce::Point<float> point) const
{
    for (size_t i = 0; i < chipBounds.size(); ++i)
        if (chipBounds[i].contains (point))
            return (int) i;
    // Reached for the gaps between chips too, so hovering or clicking there hits nothing.
    return -1;
}

void InstrumentBar::mouseMove (const juce::MouseEvent& event)
{
    const int chip = chipAt (event.position);
    // Repainting waits for a change of chip, as the mouse moves many times within one.
    if (chip == hoverChip)
        return;
    hoverChip = chip;
    repaint();
}

void InstrumentBar::mouseExit (const juce::MouseEvent&)
{
    if (hoverChip == -1)
        return;
    hoverChip = -1;
    repaint();
}

void InstrumentBar::mouseUp (const juce::MouseEvent& event)
{
    // The position of the release decides, not that of the press, so dragging off the chips before
    // letting go cancels the click.
    const int chip = chipAt (event.position);
    if (chip < 0)
        return;
    // Starts from the processor's current mask rather than shownMask, which may be out of date, so
    // that a change made elsewhere is not undone by the click.
    shownMask = maskAfterChipClick (chipIds[(size_t) chip], processor.getCategoryMask());
    processor.setCategoryMask (shownMask);
    repaint();
}

} // namespace tavrel
