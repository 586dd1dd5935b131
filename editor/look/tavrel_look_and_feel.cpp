/*
 * Paints buttons, menus, combo boxes, sliders, alerts and tooltips in the current theme's colours.
 * The drawing methods mostly read the theme while painting, so a new theme shows at the next
 * repaint, but the colours that setThemeColours copies into the look-and-feel's table stay as they
 * were until it runs again. What varies from one component to the next comes from the component
 * itself, through its toggle, hover and enabled states and its "primary" and "spark" properties,
 * while audioPulse is shared by all the rotary knobs. Tooltips are measured and painted through
 * the same layout helper, so both break lines alike.
 */
#include "editor/look/tavrel_look_and_feel.h"

#include "editor/look/drawing.h"
#include "editor/look/focused_caret.h"
#include "editor/look/fonts.h"
#include "editor/theme/colour_themes.h"

#include <cmath>

namespace tavrel
{

namespace
{

    // The argument's type picks the scale: a float is a fraction from 0 to 1, an int a byte from 0
    // to 255. So whiteAt (1.0f) is solid white, while whiteAt (1) can hardly be seen. A double
    // would be ambiguous, so keep the f on fractions.
    juce::Colour whiteAt (float alpha) { return juce::Colours::white.withAlpha (alpha); }
    juce::Colour whiteAt (int alpha) { return juce::Colours::white.withAlpha ((juce::uint8) alpha); }

    juce::PathStrokeType roundStroke (float thickness)
    {
        return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
    }

    // Both ends share one y, so the colour changes with x alone and the y passed in does not
    // affect the look.
    juce::ColourGradient acrossAccents (float left, float right, float y)
    {
        const auto& colours = uiColours();
        return { colours.accent2, left, y, colours.accent, right, y, false };
    }

    juce::Path arcPath (juce::Point<float> centre, float radius, float from, float to)
    {
        juce::Path arc;
        // Angles are in radians, clockwise from twelve o'clock, as the framework's rotary sliders
        // give them. The last argument starts a new sub-path, so no line is drawn to the arc from
        // elsewhere.
        arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
        return arc;
    }

    // The limit is for the whole box. With an inset on both sides, a line of text has at most 296
    // pixels.
    constexpr int tooltipMaxWidth = 320;
    constexpr float tooltipTextInset = 12.0f;

    juce::Font tooltipFont()
    {
        return uiFont (12.0f, true);
    }

    // The tooltip's text broken into lines at words, as wide as a tooltip of that width holds.
    juce::TextLayout tooltipLayout (const juce::String& text, int tooltipWidth)
    {
        juce::AttributedString lines;
        lines.append (text, tooltipFont(), uiColours().text);
        lines.setJustification (juce::Justification::centredLeft);
        lines.setWordWrap (juce::AttributedString::byWord);
        juce::TextLayout layout;
        // A tooltip narrower than its two insets would give a negative width to wrap at, so at
        // least one pixel is kept.
        layout.createLayout (lines, juce::jmax (1.0f, (float) tooltipWidth - 2.0f * tooltipTextInset));
        return layout;
    }

    // 30 pixels for the first line, and the lines' own height for each further one.
    int tooltipHeight (const juce::TextLayout& layout)
    {
        const int lines = juce::jmax (1, layout.getNumLines());
        return 30 + (int) std::ceil (layout.getHeight() * (float) (lines - 1) / (float) lines);
    }
}

TavrelLookAndFeel::TavrelLookAndFeel()
{
    setThemeColours();
}

void TavrelLookAndFeel::setThemeColours()
{
    const auto& colours = uiColours();
    // The alpha is one step short of opaque on purpose: drawPopupMenuBackground tests this colour
    // with isOpaque(), and a full 0xFF would give every menu square corners and no inset.
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xFE1A1630));
    setColour (juce::PopupMenu::textColourId, colours.text);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, colours.accent2.withAlpha ((juce::uint8) 0x73));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
    setColour (juce::ComboBox::textColourId, colours.text);
    setColour (juce::TextButton::textColourOffId, colours.text);
    setColour (juce::TextButton::textColourOnId, colours.text);
}

// Only the drawn word changes; the button keeps its own text. The swap needs the exact caption
// "Lock", so a renamed button no longer gets it.
juce::String shownButtonText (const juce::TextButton& button)
{
    if (button.getButtonText() == "Lock" && button.getToggleState())
        return "Locked";
    return button.getButtonText();
}

void TavrelLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool mouseOver, bool buttonDown)
{
    // The half pixel inset puts the one pixel outline on whole pixels. A 100 x 28 button gets a 99
    // x 27 pill with a corner of 13.5, which makes its ends half circles.
    const juce::Rectangle<float> pill { 0.5f, 0.5f, (float) button.getWidth() - 1.0f, (float) button.getHeight() - 1.0f };
    const float corner = ((float) button.getHeight() - 1.0f) * 0.5f;
    // A property that was never set reads as false, so ordinary buttons need not define it. A
    // button toggled on looks the same as a primary one.
    const bool primary = (bool) button.getProperties()["primary"] || button.getToggleState();

    if (primary)
    {
        const auto& colours = uiColours();
        g.setGradientFill ({ colours.accent2, pill.getX(), pill.getY(), colours.accent, pill.getRight(), pill.getBottom(), false });
        g.fillRoundedRectangle (pill, corner);
        drawGloss (g, pill, corner);
        if (mouseOver || buttonDown)
        {
            g.setColour (whiteAt (buttonDown ? 0.2f : 0.1f));
            g.fillRoundedRectangle (pill, corner);
        }
        return;
    }

    const bool enabled = button.isEnabled();
    // The order of the tests sets the priority: disabled wins over pressed, and pressed over
    // hovered.
    g.setColour (whiteAt (! enabled ? 0.025f : buttonDown ? 0.16f : mouseOver ? 0.11f : 0.06f));
    g.fillRoundedRectangle (pill, corner);
    g.setColour (whiteAt (! enabled ? 0.06f : mouseOver ? 0.22f : 0.12f));
    g.drawRoundedRectangle (pill, corner, 1.0f);
}

void TavrelLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto text = uiColours().text;
    // 0x4C is about 30% alpha, the same level that menu items and slider knobs use when they are
    // disabled.
    g.setColour (button.isEnabled() ? text : text.withAlpha ((juce::uint8) 0x4C));
    g.setFont (uiFont (12.5f, true));
    g.drawText (shownButtonText (button), button.getLocalBounds(), juce::Justification::centred, true);
}

void TavrelLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool mouseOver, bool)
{
    const auto& colours = uiColours();
    const float width = (float) button.getWidth(), height = (float) button.getHeight();
    const bool on = button.getToggleState();

    g.setColour (whiteAt (mouseOver ? 0.07f : 0.035f));
    g.fillRoundedRectangle (0.0f, 3.0f, width, height - 6.0f, 8.0f);

    g.setColour (on ? colours.text : colours.text.withAlpha ((juce::uint8) 0x73));
    g.setFont (uiFont (12.5f, true));
    g.drawText (button.getButtonText(), juce::Rectangle<float> (12.0f, 3.0f, width - 24.0f, height - 6.0f),
                juce::Justification::centredLeft, true);

    // The switch ends 9 pixels from the right edge: in a button 200 wide it runs from 157 to 191.
    const juce::Rectangle<float> track { width - 43.0f, (height - 18.0f) * 0.5f, 34.0f, 18.0f };
    if (on)
        g.setGradientFill (acrossAccents (track.getX(), track.getRight(), track.getY()));
    else
        g.setColour (whiteAt (0x1A));
    g.fillRoundedRectangle (track, 9.0f);

    g.setColour (on ? juce::Colours::white : colours.text.withAlpha ((juce::uint8) 0x80));
    // The 14 pixel knob keeps 2 pixels clear of the track at either end, so it moves 16 pixels
    // between off and on.
    g.fillEllipse (on ? track.getRight() - 16.0f : track.getX() + 2.0f, track.getY() + 2.0f, 14.0f, 14.0f);
}

// A menu is a rounded card in a window whose corners the display shows through. Where the
// display cannot show a window's transparent pixels (a desktop without a compositor), the
// framework makes the window opaque and white: the card then fills it to its square edges.
void TavrelLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto& theme = getCurrentTheme();
    const bool opaqueWindow = findColour (juce::PopupMenu::backgroundColourId).isOpaque()
                           || ! juce::Desktop::canUseSemiTransparentWindows();
    const float corner = opaqueWindow ? 0.0f : 12.0f, inset = opaqueWindow ? 0.0f : 1.0f;
    const auto card = juce::Rectangle<float> ((float) width, (float) height).reduced (inset);

    g.setGradientFill ({ lightened (theme.cardTop, 25.0f / 27.0f), 0.0f, card.getY(), theme.cardBottom, 0.0f, card.getBottom(), false });
    g.fillRoundedRectangle (card, corner);

    const auto accent2 = uiColours().accent2;
    // A radial glow centred on the top right corner, whose radius reaches the middle of the card,
    // where it has faded out. It is a second fill over the card, so it must follow the opaque
    // gradient.
    g.setGradientFill ({ accent2.withAlpha ((juce::uint8) 0x2E), (float) width - 1.0f, 0.0f,
                         accent2.withAlpha ((juce::uint8) 0), card.getCentreX(), card.getCentreY(), true });
    g.fillRoundedRectangle (card, corner);

    // The outline dims from the top over the first 60 pixels and stays faint below, whatever the
    // menu's height.
    g.setGradientFill ({ whiteAt (0x47), 0.0f, 0.0f, whiteAt (0x12), 0.0f, 60.0f, false });
    g.drawRoundedRectangle (card.reduced (0.5f), corner, 1.0f);
}

void TavrelLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                           bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                           const juce::String& text, const juce::String&, const juce::Drawable* icon,
                                           const juce::Colour*)
{
    const auto& colours = uiColours();
    const auto r = area.toFloat();

    if (isSeparator)
    {
        const float y = r.getCentreY();
        // Both ends are transparent and the stop added halfway is the brightest point, so the line
        // fades out to either side.
        juce::ColourGradient fade { whiteAt (0), r.getX() + 8.0f, y, whiteAt (0), r.getRight() - 8.0f, y, false };
        fade.addColour (0.5, whiteAt (0x24));
        g.setGradientFill (fade);
        g.fillRect (juce::Rectangle<float> (r.getX() + 8.0f, y - 0.5f, r.getWidth() - 16.0f, 1.0f));
        return;
    }

    const juce::Rectangle<float> box { r.getX() + 4.0f, r.getY() + 1.5f, juce::jmax (0.0f, r.getWidth() - 8.0f),
                                       juce::jmax (0.0f, r.getHeight() - 3.0f) };
    const float corner = box.getHeight() * 0.5f;
    // An inactive item under the mouse gets no accent pill, though its text still takes the
    // highlighted font. A ticked item gets its faint background only when it is not lit, so the
    // two fills never stack.
    const bool lit = isHighlighted && isActive;

    if (lit)
    {
        g.setGradientFill (acrossAccents (box.getX(), box.getRight(), box.getY()));
        g.fillRoundedRectangle (box, corner);
        drawGloss (g, box, corner);
    }
    else if (isTicked)
    {
        g.setColour (whiteAt (0x0F));
        g.fillRoundedRectangle (box, corner);
    }

    if (isTicked)
        drawSparkle (g, { box.getX() + 15.0f, box.getCentreY() }, 10.0f, isHighlighted ? juce::Colours::white : colours.accent);

    float textLeft = box.getX() + 28.0f;
    if (icon != nullptr)
    {
        // Icons share one 66 x 22 slot whatever their own size. The text then starts at 104, which
        // is 28 + 66 and a gap of 10, so the names of items with icons line up.
        icon->drawWithin (g, { box.getX() + 28.0f, box.getCentreY() - 11.0f, 66.0f, 22.0f }, juce::RectanglePlacement::centred, 1.0f);
        textLeft = box.getX() + 104.0f;
    }

    g.setColour (lit ? juce::Colours::white : isActive ? colours.text : colours.text.withAlpha ((juce::uint8) 0x4C));
    g.setFont (uiFont (13.0f, isHighlighted || isTicked));
    // With a submenu the text stops 24 pixels before the edge, clear of the arrow, which begins
    // 16.5 pixels before it.
    const float textRight = box.getRight() - (hasSubMenu ? 24.0f : 10.0f);
    g.drawText (text, juce::Rectangle<float> (textLeft, box.getY(), juce::jmax (0.0f, textRight - textLeft), box.getHeight()),
                juce::Justification::centredLeft, true);

    if (hasSubMenu)
    {
        const float right = box.getRight(), mid = box.getCentreY();
        juce::Path chevron;
        chevron.startNewSubPath (right - 16.5f, mid - 4.5f);
        chevron.lineTo (right - 12.0f, mid);
        chevron.lineTo (right - 16.5f, mid + 4.5f);
        g.setColour (isHighlighted ? juce::Colours::white : colours.accentSoft);
        g.strokePath (chevron, roundStroke (1.6f));
    }
}

void TavrelLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area, const juce::String& name)
{
    const auto& colours = uiColours();
    // The extra 2 pixels match the caption below, whose area loses 4 at the top and so has its
    // middle 2 pixels lower.
    drawSparkle (g, { (float) area.getX() + 15.0f, (float) area.getY() + (float) area.getHeight() * 0.5f + 2.0f }, 9.0f, colours.accent);
    drawCaption (g, name, { area.getX() + 26, area.getY() + 4, area.getWidth() - 26, area.getHeight() - 4 },
                 juce::Justification::centredLeft, colours.accentSoft, 9.0f);
}

juce::Font TavrelLookAndFeel::getPopupMenuFont()
{
    // Rows painted by drawPopupMenuItem set their own size of 13, and getIdealPopupMenuItemSize
    // measures with that too, so changing this font does not resize them.
    return uiFont (14.0f);
}

void TavrelLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int,
                                                   int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 60;
        idealHeight = 11;
        return;
    }
    // The widest row sets the 140: 8 for the margins of the box, 104 before the text when there is
    // an icon and 24 after it for a submenu arrow make 136, leaving 4 to spare. The text is
    // measured in the font of highlighted and ticked rows, so a row does not run out of room when
    // the mouse reaches it. Change these numbers together with the offsets in drawPopupMenuItem.
    idealWidth = (int) uiFont (13.0f, true).getStringWidthFloat (text) + 140;
    idealHeight = 30;
}

int TavrelLookAndFeel::getPopupMenuBorderSize()
{
    return 8;
}

void TavrelLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const juce::Rectangle<float> pill { 0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f };
    const float corner = pill.getHeight() * 0.5f;
    // Passing true counts the children as well. The text label covers most of the box, and without
    // it the box would not light up while the mouse is over the text.
    g.setColour (whiteAt (box.isMouseOver (true) ? 0.11f : 0.06f));
    g.fillRoundedRectangle (pill, corner);
    g.setColour (whiteAt (0x1F));
    g.drawRoundedRectangle (pill, corner, 1.0f);

    const float w = (float) width, mid = (float) height * 0.5f;
    juce::Path chevron;
    chevron.startNewSubPath (w - 17.5f, mid - 1.5f);
    chevron.lineTo (w - 14.0f, mid + 2.0f);
    chevron.lineTo (w - 10.5f, mid - 1.5f);
    g.setColour (uiColours().accentSoft);
    g.strokePath (chevron, roundStroke (1.5f));
}

juce::Font TavrelLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return uiFont (12.5f, true);
}

void TavrelLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label ends 18 pixels before the right edge, just short of the arrow, whose left end
    // drawComboBox puts at 17.5.
    label.setBounds (10, 0, box.getWidth() - 28, box.getHeight());
    label.setFont (getComboBoxFont (box));
}

// The slider's style is ignored and sliderPos is taken as an x coordinate in pixels, so this
// drawing suits horizontal sliders with a single value.
void TavrelLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                          float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto& colours = uiColours();
    // The 8 pixels at each end equal the knob's radius, so the knob stays within the slider's area
    // at both ends of the track.
    const float left = (float) x + 8.0f, right = (float) (x + width) - 8.0f, mid = (float) y + (float) height * 0.5f;
    // A slider that cannot be moved is drawn plain, as a disabled button is: no accents and
    // no glow, and a faint knob, so it is not taken for one that answers a drag.
    const bool enabled = slider.isEnabled();

    g.setColour (whiteAt (enabled ? 0x1A : 0x0F));
    g.fillRoundedRectangle (left, mid - 2.0f, right - left, 4.0f, 2.0f);

    if (enabled)
        g.setGradientFill (acrossAccents (left, right, mid));
    else
        g.setColour (colours.text.withAlpha ((juce::uint8) 0x33));
    // The clamp keeps the filled part from getting a negative width when the position lies left of
    // the track.
    g.fillRoundedRectangle (left, mid - 2.0f, juce::jmax (0.0f, sliderPos - left), 4.0f, 2.0f);

    if (enabled)
    {
        g.setColour (colours.accent.withAlpha ((juce::uint8) 0x4C));
        g.fillEllipse (sliderPos - 13.0f, mid - 13.0f, 26.0f, 26.0f);
    }
    g.setColour (enabled ? colours.text : colours.text.withAlpha ((juce::uint8) 0x4C));
    g.fillEllipse (sliderPos - 8.0f, mid - 8.0f, 16.0f, 16.0f);
}

void TavrelLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                          float startAngle, float endAngle, juce::Slider& slider)
{
    const auto& colours = uiColours();
    const auto& theme = getCurrentTheme();
    const auto bounds = juce::Rectangle<int> (x, y, width, height).toFloat();
    // The 10 pixels outside the arc are room for the glow, which reaches r + 7. The knob's face is
    // 8 pixels smaller again, so a side of 80 gives an arc radius of 30 and a face radius of 22. A
    // side of 36 or less leaves no face at all.
    const float r = (float) juce::jmin (width, height) * 0.5f - 10.0f;
    const auto centre = bounds.getCentre();
    // The position is a fraction from 0 to 1. With angles from 1.25 pi to 2.75 pi, 0.5 gives 2 pi,
    // which points straight up.
    const float valueAngle = startAngle + position * (endAngle - startAngle);
    // A slider without this property reads as 0 and is drawn without a spark.
    const float spark = (float) slider.getProperties()["spark"];
    const float pulse = audioPulse;

    g.setColour (whiteAt (0x1A));
    g.strokePath (arcPath (centre, r, startAngle, endAngle), roundStroke (3.0f));

    // Below this level the disc would hardly show, so a knob at rest skips the fill.
    if (pulse > 0.02f || spark > 0.02f)
    {
        g.setColour (colours.accent.withAlpha (juce::jlimit (0.0f, 1.0f, pulse * 0.12f + spark * 0.25f)));
        g.fillEllipse (juce::Rectangle<float> (2.0f * (r + 7.0f), 2.0f * (r + 7.0f)).withCentre (centre));
    }

    const auto valueArc = arcPath (centre, r, startAngle, valueAngle);
    // At rest the glow has alpha 0.3. A full pulse and a full spark add up to 1.25, which is held
    // at 1 because alpha must stay in range.
    const float glowAlpha = juce::jlimit (0.0f, 1.0f, pulse * 0.45f + 0.3f + spark * 0.5f);
    g.setGradientFill ({ colours.accent2.withAlpha (glowAlpha), centre.x - r, centre.y, colours.accent.withAlpha (glowAlpha), centre.x + r, centre.y, false });
    // The wide, dim stroke goes under the narrow one and makes its halo. A spark of 1 widens it
    // from 8 to 14 pixels, 7 on either side of the arc.
    g.strokePath (valueArc, roundStroke (8.0f + 6.0f * spark));
    g.setGradientFill (acrossAccents (centre.x - r, centre.x + r, centre.y));
    g.strokePath (valueArc, roundStroke (3.0f));

    const float s = r - 8.0f;
    const auto body = juce::Rectangle<float> (2.0f * s, 2.0f * s).withCentre (centre);
    g.setGradientFill ({ lightened (theme.cardTop, 0.8f), 0.0f, body.getY(), theme.cardBottom, 0.0f, body.getBottom(), false });
    g.fillEllipse (body);
    g.setColour (whiteAt (slider.isMouseOverOrDragging() ? 0.25f : 0.12f));
    g.drawEllipse (body.reduced (0.5f), 1.0f);

    const auto along = [&] (float distance) {
        // Angle 0 points up and y grows downwards, hence the minus before the cosine: 0 gives (0,
        // -1) and a quarter turn gives (1, 0).
        return centre + juce::Point<float> (std::sin (valueAngle), -std::cos (valueAngle)) * distance;
    };
    g.setColour (colours.text);
    g.drawLine ({ along (0.25f * s), along (0.8f * s) }, 2.2f);
}

namespace
{
    // The framework's dialog keeps this much room left of its text for an icon; the icon
    // stands in it beside the title.
    constexpr float alertIconSpace = 80.0f;
    // The icon ends at 62 and the text starts at 81, since drawAlertBox adds the 80 to an inner
    // box that begins at 1.
    const juce::Rectangle<float> alertIconArea { 18.0f, 28.0f, 44.0f, 44.0f };

    // A warning triangle, or a disc for information and questions, in the accents, with its
    // sign cut out of it.
    void drawAlertIcon (juce::Graphics& g, juce::MessageBoxIconType type, juce::Rectangle<float> area)
    {
        juce::Path icon;
        juce::juce_wchar sign = '!';
        auto signArea = area;
        if (type == juce::MessageBoxIconType::WarningIcon)
        {
            icon.addTriangle (area.getCentreX(), area.getY(), area.getRight(), area.getBottom(), area.getX(), area.getBottom());
            // The corners are rounded before the sign joins the path; done later, this would round
            // the sign as well.
            icon = icon.createPathWithRoundedCorners (5.0f);
            // A triangle is narrow at the top, so the sign is fitted into the lower 70% of it,
            // where there is width for it.
            signArea = area.withTrimmedTop (area.getHeight() * 0.3f);
        }
        else
        {
            icon.addEllipse (area);
            // Any type that is neither a warning nor information gets the question mark.
            // drawAlertBox has already left out alerts with no icon.
            sign = type == juce::MessageBoxIconType::InfoIcon ? 'i' : '?';
        }
        juce::GlyphArrangement glyph;
        glyph.addFittedText (titleFont (signArea.getHeight() * 0.8f), juce::String::charToString (sign), signArea.getX(),
                             signArea.getY(), signArea.getWidth(), signArea.getHeight(), juce::Justification::centred, 1);
        glyph.createPath (icon);
        // With the even-odd rule, the parts where the sign overlaps the shape count as outside,
        // which leaves a hole through which the box shows. The non-zero rule could fill the sign
        // in, depending on the direction of its outlines.
        icon.setUsingNonZeroWinding (false);

        const auto& colours = uiColours();
        g.setGradientFill ({ colours.accent2, area.getX(), area.getY(), colours.accent, area.getRight(), area.getBottom(), false });
        g.fillPath (icon);
    }
}

void TavrelLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>&,
                                      juce::TextLayout& textLayout)
{
    constexpr float corner = 4.0f;
    const auto box = alert.getLocalBounds().toFloat();
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    // Half of the 2 pixel stroke falls outside the window and is clipped. The fill below starts
    // one pixel in, so one pixel of outline stays visible.
    g.drawRoundedRectangle (box, corner, 2.0f);
    const auto inside = box.reduced (1.0f);
    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (inside, corner);

    float textLeft = inside.getX();
    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        drawAlertIcon (g, alert.getAlertType(), alertIconArea);
        textLeft += alertIconSpace;
    }
    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    textLayout.draw (g, { textLeft, 30.0f, inside.getWidth(), inside.getHeight() - (float) getAlertWindowButtonHeight() - 20.0f });
}

juce::CaretComponent* TavrelLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    // The text editor that asks for the caret takes ownership of it and deletes it.
    return new FocusedCaret (keyFocusOwner);
}

juce::Rectangle<int> TavrelLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> mouse,
                                                          juce::Rectangle<int> parent)
{
    // The 28 covers both text insets of 12 and 4 to spare, so cutting the width to a whole number
    // does not wrap a short tip. A longer tip is held at the limit and wraps, which is why the
    // height is worked out from the final width.
    const int w = juce::jmin ((int) tooltipFont().getStringWidthFloat (tipText) + 28, tooltipMaxWidth);
    const int h = tooltipHeight (tooltipLayout (tipText, w));
    // In the right half of the parent the tip goes to the left of the mouse: at x 700 in a parent
    // 800 wide, a tip of 200 starts at 488.
    int x = mouse.x > parent.getCentreX() ? mouse.x - w - 12 : mouse.x + 14;
    // The inner maximum keeps the upper limit from falling below the lower one when the tip is
    // wider than the parent; it then starts at the parent's left edge.
    x = juce::jlimit (parent.getX(), parent.getX() + juce::jmax (parent.getWidth() - w, 0), x);
    const int y = juce::jlimit (parent.getY(), juce::jmax (parent.getY(), parent.getBottom() - h), mouse.y + 18);
    return { x, y, juce::jmin (parent.getWidth(), w), juce::jmin (parent.getHeight(), h) };
}

void TavrelLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto& colours = uiColours();
    g.setColour (getCurrentTheme().cardTop);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 8.0f);
    g.setGradientFill ({ colours.accent2.withAlpha ((juce::uint8) 0xCC), 0.0f, 0.0f,
                         colours.accent.withAlpha ((juce::uint8) 0xCC), (float) width, 0.0f, false });
    g.drawRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, 8.0f, 1.0f);

    // Laid out again at the width it is given, which yields the line breaks that getTooltipBounds
    // measured as long as the parent did not narrow the tip.
    const auto layout = tooltipLayout (text, width);
    const float top = ((float) height - layout.getHeight()) * 0.5f;
    layout.draw (g, { tooltipTextInset, top, (float) width - 2.0f * tooltipTextInset, layout.getHeight() });
}

} // namespace tavrel
