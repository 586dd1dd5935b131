/*
 * Paints widgets into images, measures those images, and plays mouse and key input into components
 * on a real desktop window. The picture half runs from paintLooks(), which paints and saves a
 * component once per look, to drawnOnlyInside(), which matches the images to the looks by index
 * and rebuilds the stage's gradient to tell ink from background. The gesture half sends its mouse
 * events through ScreenWindow::send(), which stamps them from the window's own clock, so the time
 * between presses does not depend on the machine's speed. Waiting is done by pumping messages,
 * because focus and menus change only while messages are handled.
 */
#include "tests/support/editor/editor_harness.h"

#include "editor/theme/colour_themes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace tavrel::test
{

// ---------------------------------------------------------------- the stage
Stage::Stage (int width, int height)
{
    // The component keeps only a pointer to the look-and-feel, and widgets placed on the stage
    // inherit it as children.
    setLookAndFeel (&lookAndFeel);
    setSize (width, height);
    setOpaque (true);
}

Stage::~Stage()
{
    // The lookAndFeel member is destroyed before the Component base, so the base has to let go of
    // it first.
    setLookAndFeel (nullptr);
}

void Stage::paint (juce::Graphics& g)
{
    const auto& colours = uiColours();
    // The gradient runs straight down the full height. drawnOnlyInside() computes the same blend
    // for each row, so a change here must be made there too.
    g.setGradientFill ({ colours.backgroundTop, 0.0f, 0.0f, colours.backgroundBottom, 0.0f, (float) getHeight(), false });
    g.fillAll();
}

// ---------------------------------------------------------------- pictures
juce::File picturesFolder()
{
    return juce::File (TAVREL_EDITOR_PICTURES);
}

juce::Image paintComponent (juce::Component& component, float scale)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

juce::File savePicture (const juce::Image& image, const juce::String& name)
{
    const auto file = picturesFolder().getChildFile (name + ".png");
    file.getParentDirectory().createDirectory();
    // A FileOutputStream opened on an existing file appends to it, so the picture of an earlier
    // run has to go first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return file;
}

const std::vector<Look>& looksToCheck()
{
    // The order matters: drawnOnlyInside() compares entries 0 and 2, which must have the same
    // scale and different themes.
    static const std::vector<Look> looks { { defaultThemeIndex, 0.86f }, { defaultThemeIndex, 2.0f }, { 0, 0.86f }, { 0, 2.0f } };
    return looks;
}

std::vector<juce::Image> paintLooks (juce::Component& component, const juce::String& name)
{
    std::vector<juce::Image> images;
    for (const auto& look : looksToCheck())
    {
        // The theme must stay current until the image is painted. It is put back at the end of
        // each pass, so the component is left under the theme it came with.
        const ScopedTheme theme (look.theme);
        auto image = paintComponent (component, look.scale);
        savePicture (image, name + "-theme" + juce::String (look.theme) + "-x" + juce::String (look.scale, 2));
        images.push_back (image);
    }
    return images;
}

ScopedTheme::ScopedTheme (int index) : previous (getCurrentThemeIndex())
{
    applyTheme (index);
}

ScopedTheme::~ScopedTheme()
{
    applyTheme (previous);
}

// ---------------------------------------------------------------- image readers
namespace
{
    bool near (juce::Colour a, juce::Colour b, int tolerance)
    {
        return std::abs ((int) a.getRed() - (int) b.getRed()) <= tolerance
            && std::abs ((int) a.getGreen() - (int) b.getGreen()) <= tolerance
            && std::abs ((int) a.getBlue() - (int) b.getBlue()) <= tolerance;
    }
}

int countPixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int count = 0;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    // The area is clipped to the image, so one that reaches over an edge counts only the pixels
    // that exist, and one wholly outside gives 0.
    for (int y = juce::jmax (0, area.getY()); y < juce::jmin (area.getBottom(), image.getHeight()); ++y)
        for (int x = juce::jmax (0, area.getX()); x < juce::jmin (area.getRight(), image.getWidth()); ++x)
            count += near (pixels.getPixelColour (x, y), colour, tolerance) ? 1 : 0;
    return count;
}

int countPixelsNear (const juce::Image& image, juce::Colour colour, int tolerance)
{
    return countPixelsNear (image, image.getBounds(), colour, tolerance);
}

juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Colour background, int tolerance)
{
    juce::Rectangle<int> bounds;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (! near (pixels.getPixelColour (x, y), background, tolerance))
                bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });
    return bounds;
}

bool imagesDiffer (const juce::Image& a, const juce::Image& b, int tolerance)
{
    // Images of different sizes count as different. This also keeps the loop below, which runs
    // over the size of the first, from reading outside the second.
    if (a.getBounds() != b.getBounds())
        return true;
    const juce::Image::BitmapData first (a, juce::Image::BitmapData::readOnly), second (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (! near (first.getPixelColour (x, y), second.getPixelColour (x, y), tolerance))
                return true;
    return false;
}

::testing::AssertionResult drawnOnlyInside (const std::vector<juce::Image>& looks, const std::vector<juce::Rectangle<int>>& areas)
{
    const auto& lookList = looksToCheck();
    if (looks.size() != lookList.size())
        return ::testing::AssertionFailure() << "not the pictures of every look";
    // Looks 0 and 2 are the two themes at scale 0.86, so their images have one size and any
    // difference comes from the colours.
    if (! imagesDiffer (looks[0], looks[2]))
        return ::testing::AssertionFailure() << "the two themes look the same";

    for (size_t i = 0; i < looks.size(); ++i)
    {
        const auto& image = looks[i];
        // The theme is looked up by index because paintLooks() has already put the earlier theme
        // back.
        const auto& theme = getTheme (lookList[i].theme);
        std::vector<juce::Rectangle<int>> scaled;
        std::vector<int> inkIn (areas.size(), 0);
        // Rounded outwards and widened by a pixel to allow for smoothed edges. At scale 0.86 an
        // area from 10 to 110 becomes 8.6 to 94.6, then 8 to 95, then 7 to 96.
        for (const auto& area : areas)
            scaled.push_back ((area.toFloat() * lookList[i].scale).getSmallestIntegerContainer().expanded (1));

        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < image.getHeight(); ++y)
        {
            // The stage's background: its gradient from the top to the bottom.
            const auto background = theme.backgroundTop.interpolatedWith (theme.backgroundBottom, ((float) y + 0.5f) / (float) image.getHeight());
            for (int x = 0; x < image.getWidth(); ++x)
            {
                // The tolerance of 8 absorbs small rounding differences between the painted
                // gradient and the blend computed here.
                if (near (pixels.getPixelColour (x, y), background, 8))
                    continue;
                bool inside = false;
                for (size_t a = 0; a < scaled.size(); ++a)
                    if (scaled[a].contains (x, y))
                    {
                        inside = true;
                        // There is no break after a hit, so a pixel where areas overlap counts as
                        // ink for each of them.
                        ++inkIn[a];
                    }
                if (! inside)
                    return ::testing::AssertionFailure() << "ink outside the areas at " << x << ", " << y << " in look " << i;
            }
        }
        // An area needs ink on one percent of its pixels, and on at least 20. An area of 100 by 50
        // at scale 2 is 202 by 102 after widening, so it needs 206.
        for (size_t a = 0; a < areas.size(); ++a)
            if (inkIn[a] < juce::jmax (20, scaled[a].getWidth() * scaled[a].getHeight() / 100))
                return ::testing::AssertionFailure() << "area " << areas[a].toString() << " holds almost no ink in look " << i;
    }
    return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------- menus
std::vector<MenuLine> readMenu (const juce::PopupMenu& menu)
{
    std::vector<MenuLine> lines;
    // The iterator does not go into submenus unless asked to, so only the top level of the menu is
    // listed.
    for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
    {
        const auto& item = items.getItem();
        lines.push_back ({ item.itemID, item.text, item.isSectionHeader, item.isSeparator, item.isTicked,
                           item.isEnabled, item.image != nullptr });
    }
    return lines;
}

// ---------------------------------------------------------------- a window on the test display
ScreenWindow::ScreenWindow (juce::Component& shown)
    : content (shown), clock (juce::Time::currentTimeMillis())
{
    content.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    content.setVisible (true);

    // A popup menu closes at once while the program is not the active one, and without a
    // window manager only taking the keyboard focus makes it so; the window can take it
    // once it is mapped.
    content.setWantsKeyboardFocus (true);
    const bool focused = pumpUntil ([this] {
        content.toFront (true);
        return content.getPeer() != nullptr && content.getPeer()->isFocused();
    });
    content.grabKeyboardFocus();
    EXPECT_TRUE (focused) << "the test window did not get the keyboard focus";
}

ScreenWindow::~ScreenWindow()
{
    // Menus still open are dismissed first and given time to close while the window exists. Only
    // then does the content, which the test owns, leave the desktop.
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages (10);
    content.removeFromDesktop();
}

juce::ComponentPeer& ScreenWindow::peer() const
{
    auto* windowPeer = content.getPeer();
    if (windowPeer == nullptr)
        throw std::runtime_error ("the window has no peer: is there a display?");
    return *windowPeer;
}

void ScreenWindow::send (juce::Point<float> at, juce::ModifierKeys mods)
{
    // Remembered because release() takes no point and lets go where the last event happened.
    position = at;
    clock += 10;
    peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, clock);
}

void ScreenWindow::moveTo (juce::Point<float> at)
{
    // Sent with the buttons now held, so the same call is a hover when none is down and a drag
    // when one is.
    send (at, buttons);
}

void ScreenWindow::press (juce::Point<float> at, juce::ModifierKeys::Flags button)
{
    // A second is added to the window's clock without waiting, which puts this press beyond the
    // double-click time of the one before.
    clock += 1000;
    pressNow (at, button);
}

void ScreenWindow::pressNow (juce::Point<float> at, juce::ModifierKeys::Flags button)
{
    // The mouse arrives before the button goes down, so the component under it sees a move first,
    // as with a real mouse.
    moveTo (at);
    buttons = juce::ModifierKeys (button);
    send (at, buttons);
}

void ScreenWindow::dragTo (juce::Point<float> at)
{
    send (at, buttons);
}

void ScreenWindow::release()
{
    // The buttons are cleared before sending, since an event without buttons after one with a
    // button is what the framework takes as the release.
    buttons = {};
    send (position, buttons);
}

void ScreenWindow::click (juce::Point<float> at, juce::ModifierKeys::Flags button)
{
    press (at, button);
    release();
}

void ScreenWindow::drag (juce::Point<float> from, juce::Point<float> to, int steps)
{
    press (from);
    // Counting from 1 to steps makes the last move end at the target. From x = 0 to x = 80 in 8
    // steps the moves land on 10, 20 and so on up to 80.
    for (int i = 1; i <= steps; ++i)
        dragTo (from + (to - from) * ((float) i / (float) steps));
    release();
}

void ScreenWindow::doubleClick (juce::Point<float> at)
{
    click (at);
    // pressNow() leaves out the extra second of press(). Release, move and press each add 10 ms,
    // so the second press comes 30 ms after the first.
    pressNow (at, juce::ModifierKeys::leftButtonModifier);
    release();
}

::testing::AssertionResult focusSteadily (juce::Component& component)
{
    // The focus is looked at after every pump, the last one included: on a loaded machine a
    // single pump may outlast the whole wait, and a focus held through it is steady.
    const auto start = juce::Time::getMillisecondCounter();
    auto heldSince = start;
    for (;;)
    {
        const auto now = juce::Time::getMillisecondCounter();
        // Passing false asks about this component alone, so focus on one of its children counts as
        // lost.
        if (! component.hasKeyboardFocus (false))
        {
            component.grabKeyboardFocus();
            // Losing the focus starts the 500 ms over, so only an unbroken hold succeeds.
            heldSince = now;
        }
        else if (now - heldSince >= 500)
        {
            return ::testing::AssertionSuccess();
        }
        // Tested after the success branch, so a hold completed on the last pass still counts. The
        // unsigned subtraction stays right when the millisecond counter wraps.
        if (now - start >= 20000)
            return ::testing::AssertionFailure() << "the component did not keep the keyboard focus";
        pumpMessages (10);
    }
}

juce::MouseEvent mouseEventFor (juce::Component& component, juce::Point<float> at, juce::Point<float> downAt, juce::ModifierKeys buttons)
{
    const auto now = juce::Time::getCurrentTime();
    // The event is a single click that counts as dragged from 4 pixels on: a move of (3, 0) does
    // not, while (3, 3), about 4.2 pixels, does.
    return { juce::Desktop::getInstance().getMainMouseSource(), at, buttons, juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &component, &component,
             now, downAt, now, 1, at.getDistanceFrom (downAt) >= 4.0f };
}

juce::Component* openMenuWindow()
{
    // An open popup menu is the modal component, a window named "menu".
    auto* modal = juce::Component::getCurrentlyModalComponent();
    return modal != nullptr && modal->getName() == "menu" ? modal : nullptr;
}

void pickFromOpenMenu (int itemsDown)
{
    auto* menu = openMenuWindow();
    // A failed ASSERT leaves only this function, so the calling test carries on unless it checks
    // for the failure itself.
    ASSERT_NE (menu, nullptr) << "no menu is open";
    for (int i = 0; i < itemsDown; ++i)
        menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    // The keys go straight to the menu's handler, so picking does not depend on which window has
    // the keyboard focus.
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pumpUntil ([] { return openMenuWindow() == nullptr; });
    // The extra pumping lets messages still queued after the menu has closed, such as the delivery
    // of its result, be handled before the test looks at the outcome.
    pumpMessages (20);
}

} // namespace tavrel::test
