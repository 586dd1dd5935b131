/*
 * Runs a page of cards for the clock, output, export, MIDI mappings, protection and interface.
 * update() stores a snapshot and reads the MIDI mappings again, while tick() polls the processor
 * for what moves between snapshots: the clock, window scale and CPU load. The painting methods
 * draw mostly from what those two stored. Texts and pictures are painted over the child components
 * at fixed coordinates, so the numbers in resized(), the repaint areas and the painting code have
 * to change together.
 */
#include "editor/pages/settings_page.h"

#include "editor/look/drawing.h"
#include "editor/look/fonts.h"
#include "editor/midi_learn/midi_learn_menu.h"
#include "editor/theme/colour_themes.h"
#include "editor/look/theme_menu.h"
#include "editor/player_strips/player_strip.h"
#include "editor/widgets/value_formatters.h"
#include "editor/look/screen_drawing.h"
#include "editor/window/view_logic.h"
#include "editor/window/window_size.h"
#include "processor/exports/export_names.h"
#include "processor/parameters/parameter_ids.h"
#include "processor/state/view_settings.h"
#include "processor/tavrel_processor.h"
#include "processor/user_files/preset_files.h"

#include <cmath>
#include <cstdint>

namespace tavrel
{

namespace
{
    // Rows are 30 apart from y 504, so the eighth ends at 740. That leaves room for the "more"
    // line at 748 and the clear button at 762; a ninth row would run into both.
    constexpr int shownMidiRows = 8;
    // tick() and the notice code repaint these areas instead of the whole page, so each must cover
    // what its value draws. The dials' area, for one, starts at y 46 because the bar above a
    // resting dial does.
    const juce::Rectangle<int> cpuStrip { 862, 572, 418, 60 };
    const juce::Rectangle<int> clockDials { 40, 46, 338, 142 };
    const juce::Rectangle<int> exportCardBounds { 431, 0, 418, 400 };
    const juce::Rectangle<int> windowSizeNoticeArea { 878, 504, 386, 16 };

    // The argument's type picks the scale: a float runs from 0 to 1, an int from 0 to 255. textAt
    // (1.0f) is opaque, while textAt (1) is almost invisible.
    juce::Colour textAt (float alpha) { return uiColours().text.withAlpha (alpha); }
    juce::Colour textAt (int alpha) { return uiColours().text.withAlpha ((juce::uint8) alpha); }

    // Text too long for its area ends in an ellipsis instead of running past it.
    void drawLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, const juce::Font& font,
                   juce::Colour colour, juce::Justification justification = juce::Justification::centredLeft)
    {
        g.setFont (font);
        g.setColour (colour);
        g.drawText (text, area, justification, true);
    }

    // Wraps within the area up to the given number of lines; drawFittedText may squeeze the
    // letters to make the text fit.
    void drawParagraph (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, float height,
                        juce::Colour colour, int maximumLines)
    {
        g.setFont (uiFont (height));
        g.setColour (colour);
        g.drawFittedText (text, area, juce::Justification::topLeft, maximumLines);
    }

    // Suits words that take a plain "s": 1 gives "1 move", 0 gives "0 moves".
    juce::String plural (int count, const char* word)
    {
        return juce::String (count) + " " + word + (count == 1 ? "" : "s");
    }

    // The clock tiles' pictures: a dial with a slash for "Off", else an arc over as many
    // quarters as the tile's number and a hand at twelve.
    void drawClockTile (juce::Graphics& g, int index, juce::Rectangle<float> area, juce::Colour colour)
    {
        // The dial is a square as high as the tile less 2 at each edge, centred across it. A tile
        // 94 by 40 gives a diameter of 36 starting 29 from the left. The lower limit of 0 keeps a
        // very flat tile from giving a negative size.
        const float d = std::max (area.getHeight() - 4.0f, 0.0f);
        const float left = area.getX() + (area.getWidth() - area.getHeight()) / 2.0f + 2.0f, top = area.getY() + 2.0f;
        const juce::Rectangle<float> square (left, top, d, d);
        g.setColour (colour.withAlpha ((juce::uint8) 89));
        g.drawEllipse (square, 1.5f);

        g.setColour (colour);
        if (index == 0)
        {
            g.drawLine (left + 4.0f, top + d - 4.0f, left + d - 4.0f, top + 4.0f, 1.8f);
            return;
        }
        const auto centre = square.getCentre();
        // JUCE measures these angles clockwise from twelve, so index 1 covers the first quarter
        // and index 4 closes the circle.
        juce::Path arc;
        arc.addCentredArc (centre.x, centre.y, d / 2.0f, d / 2.0f, 0.0f, 0.0f,
                           juce::MathConstants<float>::halfPi * (float) index, true);
        g.strokePath (arc, { 2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
        g.drawLine (centre.x, centre.y, centre.x, top + 5.0f, 1.6f);
    }

    // The export card's bar heights hang on the bar's index alone, so a game's picture
    // never changes as it grows.
    float exportBarShare (int i)
    {
        // Scrambles the index in unsigned arithmetic, where overflow wraps by definition, then
        // takes 32 bits from the middle and divides by 2 to the 32nd for a share from 0 up to 1.
        // The cap matters for the cast: a double just under 1 could round to 1.0f.
        const std::uint64_t mixed = ((std::uint64_t) i * 31u + 7u) * 25214903917ull + 11u;
        const auto r = (double) (std::uint32_t) (mixed >> 16) / 4294967296.0;
        return (float) std::min (r, 0.9999999);
    }

    // Qualities 1 and 2 share one colour, and 4 or more take another. Whatever is left, 3 and
    // values below 1 included, alternates between two colours by the bar's index, so neighbouring
    // plain bars stay apart.
    juce::Colour exportBarColour (int i, int quality)
    {
        const auto& colours = uiColours();
        if (quality == 1 || quality == 2)
            return colours.accent3;
        if (quality >= 4)
            return colours.accent;
        return i % 2 == 1 ? colours.accent2 : colours.accentSoft;
    }

    // Drawn in page coordinates, symmetric about x 918, from 886 to 950 across and 50 to 126 down.
    // The gradient in paintSafetyCard() runs between the corners of that same box.
    juce::Path shieldPath()
    {
        juce::Path shield;
        shield.startNewSubPath (918.0f, 50.0f);
        shield.quadraticTo (930.8f, 60.0f, 950.0f, 60.0f);
        shield.lineTo (950.0f, 84.2f);
        shield.quadraticTo (950.0f, 114.0f, 918.0f, 126.0f);
        shield.quadraticTo (886.0f, 114.0f, 886.0f, 84.2f);
        shield.lineTo (886.0f, 60.0f);
        shield.quadraticTo (905.2f, 60.0f, 918.0f, 50.0f);
        shield.closeSubPath();
        return shield;
    }

    // tick() compares this text with the button's own to notice a change of theme, so whatever
    // should refresh the button has to show in it.
    juce::String themeCaption()
    {
        return juce::String ("Theme:  ") + getCurrentTheme().name + "  " + juce::String::charToString (0x25be);
    }
}

// Compares window widths rather than the scales themselves, so a scale that is off by a rounding
// error still finds its tab. Gives -1 when no tab has that width, as after dragging the corner.
int windowScaleIndexOf (float scale)
{
    const int width = scaledLength (fullBaseSize.width, scale);
    for (int i = 0; i < (int) settingsWindowScales.size(); ++i)
        if (scaledLength (fullBaseSize.width, settingsWindowScales[(size_t) i]) == width)
            return i;
    return -1;
}

// Empty when the window is at least as wide as the one chosen. Otherwise it names both: for a
// choice of 1.5 times the default scale where just the default fits, "150% does not fit this
// screen: 100% is the largest that does".
juce::String windowSizeNoticeText (float chosen, float inForce)
{
    if (scaledLength (fullBaseSize.width, inForce) >= scaledLength (fullBaseSize.width, chosen))
        return {};
    // The tabs count the default size as 100%.
    const auto percent = [] (float scale) { return juce::String (juce::roundToInt (scale / defaultUiScale * 100.0f)) + "%"; };
    return percent (chosen) + " does not fit this screen: " + percent (inForce) + " is the largest that does";
}

// The painted dial and getDialText() both go through here, so they agree on the text, including
// the dashes of a clock that is off.
juce::String clockDialText (bool clockOn, double beatsLeft)
{
    return clockOn ? barsClockText (beatsLeft) : juce::String ("--");
}

juce::String guardTripsText (int trips)
{
    if (trips < 1)
        return "No incidents this session";
    return "Guard stepped in " + juce::String (trips) + (trips == 1 ? " time" : " times") + " this session";
}

// __TIME__ has the form hh:mm:ss, and its first five characters leave out the seconds. Both macros
// give the moment this source file was compiled, so a build that changes other sources alone keeps
// the old stamp.
juce::String buildLineText()
{
    return "Build " + juce::String (__DATE__) + "  " + juce::String (__TIME__).substring (0, 5) + "  /  VST3  Standalone";
}

// The clock parameter is dereferenced straight away, so it has to exist in the processor's
// parameter tree before the page is made. The tiles take five titles and five captions, matched by
// position.
SettingsPage::SettingsPage (TavrelAudioProcessor& owner)
    : clockTiles (*owner.parameters.getParameter (ParamIds::clock), { "Off", "8", "16", "32", "64" },
                  { "", "bars", "bars", "bars", "bars" }, drawClockTile, 5),
      volumeKnob (owner.parameters, ParamIds::volume, "Level", formatDecibels),
      movesKnob (owner.parameters, ParamIds::moves, "Move sounds", formatPercent),
      octaveKnob (owner.parameters, ParamIds::octave, "Octave", formatSigned),
      spectrumBars (owner),
      exportChip (owner),
      processor (&owner)
{
    midiCard.subtitle = "right-click anything to learn";
    safetyCard.subtitle = "always on";
    // The cards are only backgrounds: clicks on them reach the page (the forget marks).
    for (auto* card : { &clockCard, &outputCard, &exportCard, &midiCard, &safetyCard, &interfaceCard })
    {
        card->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (card);
    }
    // Added after the cards so that they lie in front of them.
    for (auto* child : std::initializer_list<juce::Component*> {
             &clockTiles, &volumeKnob, &movesKnob, &octaveKnob, &spectrumBars, &exportChip, &presetsFolderButton,
             &exportsFolderButton, &resetEditsButton, &clearMidiButton, &themeButton, &windowSizeTabs, &ecoToggle })
        addAndMakeVisible (child);

    clockTiles.setComponentID ("clockTiles");
    ecoToggle.setTooltip ("Eco mode: fewer unison voices and lighter animation, for big sessions");
    // The attachment keeps the toggle and the parameter equal in both directions, so the toggle
    // needs no click handler here.
    ecoAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (owner.parameters, ParamIds::eco, ecoToggle);

    windowSizeTabs.onSelect = [this] (int index) { chooseWindowSize (index); };
    // The size marked is applied again when clicked: it brings a window moved off its
    // screen back onto it.
    windowSizeTabs.onReselect = windowSizeTabs.onSelect;
    presetsFolderButton.onClick = [this] { revealFolder (desktop, getPresetsFolder(), presetsFolderButton); };
    exportsFolderButton.onClick = [this] { revealFolder (desktop, exportsFolder(), exportsFolderButton); };
    // The page resets nothing itself: its owner supplies the callback, and without one the button
    // does nothing.
    resetEditsButton.onClick = [this] {
        if (onResetSoundEdits)
            onResetSoundEdits();
    };
    // The rows and their click zones are copies, so they are read again at once instead of showing
    // forgotten mappings until the next snapshot.
    clearMidiButton.onClick = [this] {
        processor->clearMidiMap();
        readMidiMappings();
        repaint();
    };
    themeButton.onClick = [this] { showThemeMenu (themeButton); };
    // Goes through the page's desktop hook when one is set. Without it nothing is opened, and the
    // chip is still told that it went well.
    exportChip.revealFile = [this] (const juce::File& file) {
        return desktop.revealFile ? desktop.revealFile (file) : juce::Result::ok();
    };

    // Fills the rows before the first snapshot arrives.
    readMidiMappings();
}

SettingsPage::~SettingsPage() = default;

// The mappings and their click zones are rebuilt together, so zone j belongs to painted row j. The
// first zone is 20 by 20 at (807, 507), centred on the cross that paintMidiCard() draws at (817,
// 517). Mappings beyond the shown rows get no zone.
void SettingsPage::readMidiMappings()
{
    midiMappings = processor->getMidiMappings();
    midiRowZones.clear();
    for (int j = 0; j < std::min ((int) midiMappings.size(), shownMidiRows); ++j)
        midiRowZones.push_back ({ { 807, 504 + 30 * j + 3, 20, 20 }, midiMappings[(size_t) j].second });
}

void SettingsPage::update (const UiSnapshot& s)
{
    snapshot = s;
    // Online play also changes the state of the tiles that set the clock, not just the dials.
    applyButtonState (clockTiles, clockControlState (s.playedOnline));
    // An online game's time is the server's: the dials show no clock of their own for it.
    clock = { s.clockOn && ! s.playedOnline, s.clockLeftWhite, s.clockLeftBlack, s.clockLength };
    readMidiMappings();
    markWindowSize();
    repaint();
}

// The window may take a smaller size than the one chosen, where the screen holds no
// larger window: the row then marks the size in force and says why.
void SettingsPage::chooseWindowSize (int tab)
{
    // With no one to resize the window there is nothing to read back, so the choice is dropped
    // before a notice can be made.
    if (! onScaleChange)
        return;
    // Clamped to the four tabs, so an index out of range picks the nearest end instead of reading
    // outside the array.
    const float chosen = settingsWindowScales[(size_t) juce::jlimit (0, 3, tab)];
    onScaleChange (chosen);
    // What counts is the size granted, so it is read back after the callback, which must have
    // applied it by the time it returns. The value is kept so that markWindowSize() can tell when
    // the notice is out of date.
    noticedScale = processor->getUiScale();
    windowSizeNotice = windowSizeNoticeText (chosen, noticedScale);
    repaint (windowSizeNoticeArea);
    // Comes last, to move the highlight from the clicked tab to the one that matches the size in
    // force.
    markWindowSize();
}

// The size the window has now, or none between two sizes: dragging its corner changes no
// snapshot, so every frame of the page looks. A notice of a size that did not fit goes
// when the size changes.
void SettingsPage::markWindowSize()
{
    const float scale = processor->getUiScale();
    // An exact comparison will do, since both numbers come from getUiScale() and are not
    // calculated here.
    if (windowSizeNotice.isNotEmpty() && scale != noticedScale)
    {
        windowSizeNotice.clear();
        repaint (windowSizeNoticeArea);
    }
    const int scaleIndex = windowScaleIndexOf (scale);
    // An index of -1 clears the highlight. The check spares the tabs a call on frames where
    // nothing changed.
    if (scaleIndex != windowSizeTabs.getSelectedIndex())
        windowSizeTabs.setSelectedIndex (scaleIndex);
}

void SettingsPage::tick()
{
    clockTiles.tick();
    const auto& chessClock = processor->getChessClock();
    const double length = chessClock.length();
    // Holds the same four values in the same order as the reading made in update(), so either can
    // replace the other. Here the clock counts as on when its length is above zero and the game is
    // not online.
    const ClockReading now { length > 0.0 && ! snapshot.playedOnline, chessClock.timeLeft (white), chessClock.timeLeft (black), length };
    if (now != clock)
    {
        clock = now;
        repaint (clockDials);
    }
    spectrumBars.tick();
    // The theme can change without a snapshot, so the caption is polled. The text is set on a
    // difference alone, which spares the button needless repaints.
    if (const auto caption = themeCaption(); themeButton.getButtonText() != caption)
        themeButton.setButtonText (caption);
    markWindowSize();
    windowSizeTabs.animate();

    const float load = processor->getCpuLoad();
    // Closes 30% of the gap per frame: from 0.10 toward 0.20 the bar shows 0.13, then 0.151.
    // Within 0.002, a fifth of a percent, it stops, so a steady load costs no repaints.
    cpuLoadEasing = std::abs (load - shownCpuLoad) > 0.002f;
    if (cpuLoadEasing)
    {
        shownCpuLoad += 0.3f * (load - shownCpuLoad);
        repaint (cpuStrip);
    }
    if (exportChip.followExport())
        repaint (exportCardBounds);
}

// The CPU part is a flag left by the last tick(), so it tells of the frame before and not of the
// load right now.
bool SettingsPage::isGliding() const
{
    return clockTiles.isEasing() || spectrumBars.isEasing() || windowSizeTabs.isGliding() || cpuLoadEasing;
}

// Side 0 is White; any other number reads Black's clock.
juce::String SettingsPage::getDialText (int side) const
{
    return clockDialText (clock.on, side == 0 ? clock.white : clock.black);
}

// Three columns 418 wide start at x 0, 431 and 862, with rows of cards at y 0 and 412, filling
// 1280 by 808. The export card takes its bounds from the shared constant because tick() repaints
// exactly that area.
void SettingsPage::resized()
{
    clockCard.setBounds (0, 0, 418, 400);
    clockTiles.setBounds (12, 212, 394, 92);
    outputCard.setBounds (0, 412, 418, 396);
    volumeKnob.setBounds (20, 452, 120, 116);
    movesKnob.setBounds (149, 452, 120, 116);
    octaveKnob.setBounds (278, 452, 120, 116);
    spectrumBars.setBounds (16, 584, 386, 208);
    exportCard.setBounds (exportCardBounds);
    exportChip.setBounds (447, 292, 386, 44);
    midiCard.setBounds (431, 412, 418, 396);
    clearMidiButton.setBounds (733, 762, 100, 30);
    safetyCard.setBounds (862, 0, 418, 400);
    interfaceCard.setBounds (862, 412, 418, 396);
    windowSizeTabs.setBounds (878, 472, 386, 30);
    ecoToggle.setBounds (1224, 528, 40, 20);
    themeButton.setBounds (878, 624, 386, 28);
    presetsFolderButton.setBounds (878, 658, 189, 34);
    exportsFolderButton.setBounds (1075, 658, 189, 34);
    resetEditsButton.setBounds (878, 702, 386, 34);
}

// The cards are child components and would hide anything drawn in paint(), so their contents are
// painted after the children.
void SettingsPage::paintOverChildren (juce::Graphics& g)
{
    paintClockCard (g);
    paintExportCard (g);
    paintMidiCard (g);
    paintSafetyCard (g);
    paintInterfaceCard (g);
}

void SettingsPage::paintClockCard (juce::Graphics& g) const
{
    const auto& theme = getCurrentTheme();
    const juce::Rectangle<float> tray (40.0f, 56.0f, 338.0f, 132.0f);
    // The gradient runs from y 56 to 188, the tray's own top and bottom, so both of its colours
    // are fully reached.
    g.setGradientFill ({ lightened (theme.cardTop, 1.0f / 1.1f), 0.0f, 56.0f, theme.cardBottom, 0.0f, 188.0f, false });
    g.fillRoundedRectangle (tray, 18.0f);
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.drawRoundedRectangle (tray, 18.0f, 1.0f);

    paintClockDial (g, 0);
    paintClockDial (g, 1);

    drawParagraph (g, "Each side gets this many bars of your project tempo. Running low darkens and drives the sound, "
                      "running out loses the game.",
                   { 20, 314, 378, 70 }, 12.0f, textAt (0.55f), 4);
}

// Draws one dial from the stored reading, not from the live clock, so a new time shows once tick()
// or update() has stored it.
void SettingsPage::paintClockDial (juce::Graphics& g, int side) const
{
    const auto& colours = uiColours();
    // The dials sit at 28% and 72% of the tray's width of 338, with centres near x 135 and 283.
    const float cx = (side == 0 ? 0.28f : 0.72f) * 338.0f + 40.0f, left = cx - 46.0f;
    const bool on = clock.on;
    const double beatsLeft = side == 0 ? clock.white : clock.black;
    // The part of the time left, as a part of the ring: 24 of 32 beats fill 0.75, or 270 degrees.
    // A clock that is off, or has no length, gets a full ring, drawn fainter below, and this also
    // avoids dividing by zero.
    const float share = on && clock.length > 0.0 ? (float) juce::jlimit (0.0, 1.0, beatsLeft / clock.length) : 1.0f;
    // A dial is marked as running when the clock is on, the game is still going and it is that
    // side's move.
    const bool running = on && snapshot.status == ongoing && snapshot.position.sideToMove == (side == 0 ? white : black);

    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillEllipse (left, 80.0f, 92.0f, 92.0f);
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.drawEllipse (cx - 40.0f, 86.0f, 80.0f, 80.0f, 5.0f);

    juce::Path arc;
    arc.addCentredArc (cx, 126.0f, 40.0f, 40.0f, 0.0f, 0.0f, juce::MathConstants<float>::twoPi * share, true);
    // Below a fifth of the time the ring takes the warning colour, whichever side it belongs to.
    const auto arcColour = share < 0.2f ? colours.accent : side == 0 ? colours.accentSoft : colours.accent2;
    g.setColour (arcColour.withAlpha (on ? 0.35f : 0.12f));
    // The same arc is stroked twice, wide and faint and then narrow and strong, which gives the
    // ring its glow.
    g.strokePath (arc, { 10.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
    g.setColour (arcColour.withAlpha (on ? 1.0f : 0.3f));
    g.strokePath (arc, { 4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });

    drawLine (g, clockDialText (on, beatsLeft), juce::Rectangle<float> (left, 75.0f, 92.0f, 92.0f).toNearestInt(),
              titleFont (17.0f), on ? colours.text : textAt (0.35f), juce::Justification::centred);
    drawCaption (g, side == 0 ? "White" : "Black", juce::Rectangle<float> (left, 136.0f, 92.0f, 36.0f).toNearestInt(),
                 juce::Justification::centredTop, textAt (0.5f), 7.5f);

    // Both bars end at y 58, but the running one starts 4 lower, so it looks like a clock button
    // pressed down.
    if (running)
    {
        g.setColour (colours.accent);
        g.fillRoundedRectangle (cx - 22.0f, 50.0f, 44.0f, 8.0f, 3.0f);
    }
    else
    {
        g.setColour (juce::Colours::white.withAlpha (0.2f));
        g.fillRoundedRectangle (cx - 22.0f, 46.0f, 44.0f, 12.0f, 3.0f);
    }
}

void SettingsPage::paintExportCard (juce::Graphics& g) const
{
    const juce::Rectangle<float> screen (447.0f, 48.0f, 386.0f, 150.0f);
    drawScreen (g, screen, 10.0f);

    // At least one bar is drawn, so the screen is not bare before the first move.
    const int plies = snapshot.plyCount, bars = std::max (plies, 1);
    // The width is shared by at least 24 bars, so a short game does not stretch: up to 24 moves a
    // slot is about 15.4 wide, at 100 moves 3.7. The bar leaves a gap of 2 but stays at least 1.5
    // wide, so in long games the gaps close up.
    const float slot = 370.0f / (float) std::max (bars, 24), barWidth = std::max (slot - 2.0f, 1.5f);
    // Stops at the number of plies the snapshot keeps. In a longer game the slots still narrow
    // with the full count, but the later bars are not drawn.
    for (int i = 0; i < bars && i < UiSnapshot::keptPlies; ++i)
    {
        // Heights run from 35% to 95% of 126, so even the smallest share shows. The bars are
        // centred on y 123, the middle of the screen.
        const float height = (exportBarShare (i) * 0.6f + 0.35f) * 126.0f;
        const int quality = snapshot.qualityOf (i);
        g.setColour (exportBarColour (i, quality).withAlpha (0.85f));
        g.fillRoundedRectangle (455.0f + (float) i * slot, 123.0f - height / 2.0f, barWidth, height, std::min (barWidth / 2.0f, 2.0f));
    }
    if (plies == 0)
        drawCaption (g, "Play some moves first", screen.toNearestInt(), juce::Justification::centred, textAt (0.5f), 8.5f);

    drawLine (g, plural (plies, "move") + "  =  " + plural (plies, "bar") + " of audio", { 447, 210, 386, 20 },
              uiFont (13.0f, true), uiColours().text);
    drawParagraph (g, "Renders the whole game at your tempo, one bar per move. When it's done, drag the chip straight "
                      "into your DAW.",
                   { 447, 234, 386, 50 }, 12.0f, textAt (0.55f), 3);
    drawCaption (g, "Saved to ~/Music/Tavrel/Exports", { 447, 348, 386, 14 }, juce::Justification::centred, textAt (0.4f), 7.5f);
}

void SettingsPage::paintMidiCard (juce::Graphics& g) const
{
    drawParagraph (g, "Right-click any knob or button and choose MIDI learn, then move a knob or hit a pad on your "
                      "controller. Program changes load presets (0 = first in the list).",
                   { 447, 450, 386, 46 }, 12.0f, textAt (0.55f), 3);

    if (midiMappings.empty())
        drawCaption (g, "No controls learned yet", { 447, 562, 386, 14 }, juce::Justification::centred, textAt (0.4f), 8.0f);

    const auto& colours = uiColours();
    // Uses the same limit and row spacing as readMidiMappings(); if they differ, a click on a
    // cross would forget another row's mapping.
    for (int j = 0; j < std::min ((int) midiMappings.size(), shownMidiRows); ++j)
    {
        const auto& [number, target] = midiMappings[(size_t) j];
        const float y = 504.0f + 30.0f * (float) j;
        g.setColour (juce::Colours::white.withAlpha (j % 2 == 1 ? 0.03f : 0.05f));
        g.fillRoundedRectangle (447.0f, y, 386.0f, 26.0f, 8.0f);

        const juce::Rectangle<float> badge (455.0f, y + 5.0f, 44.0f, 16.0f);
        g.setColour (colours.accent.withAlpha (0.85f));
        g.fillRoundedRectangle (badge, 8.0f);
        drawLine (g, "CC " + juce::String (number), badge.toNearestInt(), uiFont (9.0f, true), juce::Colours::white,
                  juce::Justification::centred);

        drawLine (g, midiLearnTargetLabel (*processor, target), juce::Rectangle<float> (509.0f, y, 294.0f, 26.0f).toNearestInt(),
                  uiFont (12.0f, true), colours.text);

        // The cross spans 8 pixels in the middle of the row's larger click zone, which makes it
        // easier to hit.
        g.setColour (textAt (0.6f));
        g.drawLine (813.0f, y + 9.0f, 821.0f, y + 17.0f, 1.4f);
        g.drawLine (821.0f, y + 9.0f, 813.0f, y + 17.0f, 1.4f);
    }
    // With eleven mappings this reads "+ 3 more". The hidden ones move up as shown rows are
    // forgotten.
    if (midiMappings.size() > (size_t) shownMidiRows)
        drawCaption (g, "+ " + juce::String ((int) midiMappings.size() - shownMidiRows) + " more", { 447, 748, 200, 14 },
                     juce::Justification::centredLeft, textAt (0.45f), 8.0f);
}

void SettingsPage::paintSafetyCard (juce::Graphics& g) const
{
    const auto& colours = uiColours();
    const auto shield = shieldPath();
    // The outline goes under the filled shield, so just its outer half, 4 wide, remains visible as
    // a halo.
    g.setColour (colours.accent2.withAlpha ((juce::uint8) 76));
    g.strokePath (shield, juce::PathStrokeType (8.0f));
    g.setGradientFill ({ colours.accent2, 886.0f, 50.0f, colours.accent, 950.0f, 126.0f, false });
    g.fillPath (shield);
    drawCheckBadge (g, { 901.0f, 69.0f, 34.0f, 34.0f }, juce::Colours::white);

    drawLine (g, "PROTECTED", { 966, 62, 290, 28 }, titleFont (20.0f), colours.text);
    const int trips = snapshot.guardTrips;
    drawCaption (g, guardTripsText (trips), { 968, 94, 300, 14 }, juce::Justification::centredLeft,
                 trips < 1 ? colours.accentSoft : colours.accent, 8.0f);

    // Plain text: the figures in it are not read from the audio code, so a change there has to be
    // repeated here.
    static const std::array<const char*, 5> guarantees {
        "Output can never go above -6 dBFS", "Blast guard fades to silence in 2 ms if anything misbehaves",
        "Every voice and effect resets after a trip", "Invalid samples never reach your DAW",
        "Fades in gently whenever it starts",
    };
    // Five rows, 34 apart from y 150, end at 306, above the paragraph at 330.
    for (int j = 0; j < (int) guarantees.size(); ++j)
    {
        const int y = 150 + 34 * j;
        drawCheckBadge (g, juce::Rectangle<int> (884, y, 20, 20).toFloat(), colours.accentSoft);
        drawLine (g, guarantees[(size_t) j], { 914, y, 354, 20 }, uiFont (12.5f), textAt (217));
    }

    drawParagraph (g, trips > 0 ? "Details are in ~/Music/Tavrel/Logs/safety.log - please send it over."
                                : "Tip: a limiter on Tavrel's mixer insert adds an extra safety net.",
                   { 884, 330, 374, 40 }, 11.5f, textAt (128), 2);
}

void SettingsPage::paintInterfaceCard (juce::Graphics& g) const
{
    const auto& colours = uiColours();
    drawCaption (g, "Window size", { 878, 452, 386, 14 }, juce::Justification::centredLeft, textAt (128), 8.0f);
    // The notice is empty unless a chosen size did not fit, and then nothing appears here.
    drawLine (g, windowSizeNotice, windowSizeNoticeArea, uiFont (11.5f, true), colours.accent);
    drawLine (g, "Eco mode", { 878, 524, 200, 24 }, uiFont (13.0f, true), colours.text);
    drawParagraph (g, "Fewer unison voices and lighter animation for big sessions.", { 878, 548, 386, 30 }, 11.5f, textAt (128), 2);

    // The eased load from tick(), limited to 0 to 1 for the number and the bar alike.
    const float load = juce::jlimit (0.0f, 1.0f, shownCpuLoad);
    drawCaption (g, "CPU (this instance)", { 878, 590, 200, 14 }, juce::Justification::centredLeft, textAt (128), 8.0f);
    drawLine (g, juce::String (load * 100.0f, 1) + "%", { 1184, 588, 80, 16 }, uiFont (12.0f, true), colours.text,
              juce::Justification::centredRight);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 20));
    g.fillRoundedRectangle (878.0f, 612.0f, 386.0f, 8.0f, 4.0f);
    g.setGradientFill ({ colours.accent2, 878.0f, 0.0f, load > 0.5f ? colours.accent : colours.accent3, 1264.0f, 0.0f, false });
    // The bar is magnified four times and is full at a load of 25%, so small loads are visible:
    // 10% fills 154 of 386 pixels while the number beside it reads 10.0%. The minimum of 4 leaves
    // a small mark at zero load.
    g.fillRoundedRectangle (878.0f, 612.0f, std::max (std::min (load * 4.0f, 1.0f) * 386.0f, 4.0f), 8.0f, 4.0f);

    drawCaption (g, buildLineText(), { 878, 752, 386, 14 }, juce::Justification::centredLeft, textAt (89), 7.5f);
}

void SettingsPage::mouseUp (const juce::MouseEvent& event)
{
    // The event may be relative to another component, so its position is converted to the page's
    // coordinates, in which the zones are kept.
    const auto at = event.getEventRelativeTo (this).getPosition();
    for (const auto& zone : midiRowZones)
        if (zone.area.contains (at))
        {
            // The zone is a reference into the list that readMidiMappings() clears and refills, so
            // its target is used before that call.
            processor->clearMidiMappingsFor (zone.target);
            readMidiMappings();
            repaint();
            // Leaving at once is required, because the list this loop walks has just been rebuilt
            // and its iterators are no longer valid.
            return;
        }
}

} // namespace tavrel
