// The patch view: the sound's name, its flash when it changes and its size on the card.

#include "tests/support/editor/editor_harness.h"

#include "editor/look/fonts.h"
#include "editor/panels/patch_view.h"
#include "processor/snapshot/ui_snapshot.h"

#include <gtest/gtest.h>

namespace tavrel
{
namespace
{

TEST (PatchViewTitle, ANewNameFlashesAndTheFlashFadesInAboutHalfASecond)
{
    PatchView view;
    UiSnapshot snapshot;
    snapshot.soundName = "Glass Choir";
    view.update (snapshot);   // the first name after opening flashes too
    EXPECT_EQ (view.getNameFlash(), 1.0f);
    int frames = 0;
    while (view.getNameFlash() > 0.0f && frames < 100)
    {
        view.tick();
        ++frames;
    }
    EXPECT_EQ (frames, 29);
    view.update (snapshot);
    EXPECT_EQ (view.getNameFlash(), 0.0f);
    snapshot.soundName = "Iron Bell";
    view.update (snapshot);
    EXPECT_EQ (view.getNameFlash(), 1.0f);
}

TEST (PatchViewTitle, ALongNameShrinksToFitButNeverBelow16)
{
    // The largest size from 30 down to 17 that fits within the width less 4, else 16.
    auto widthAt = [] (float size, const juce::String& text) { return titleFont (size).getStringWidthFloat (text); };
    bool someShrank = false;
    for (const juce::String name : { "BELL", "HORROR STRINGS", "GLASS CHOIR OVER DARK KEYS",
                                     "A NAME FAR TOO LONG FOR ANY CARD OF THIS WINDOW" })
    {
        SCOPED_TRACE (name);
        const float size = patchNameFontSize (name, 280.0f);
        EXPECT_TRUE (size >= 16.0f && size <= 30.0f);
        if (size > 16.0f)
        {
            EXPECT_LE (widthAt (size, name), 276.0f);
        }
        if (size < 30.0f)
        {
            EXPECT_GT (widthAt (size + 1.0f, name), 276.0f);
        }
        someShrank = someShrank || (size > 16.0f && size < 30.0f);
    }
    EXPECT_TRUE (someShrank);
    EXPECT_EQ (patchNameFontSize ("BELL", 280.0f), 30.0f);
    EXPECT_EQ (patchNameFontSize ("A NAME FAR TOO LONG FOR ANY CARD OF THIS WINDOW", 280.0f), 16.0f);

    // A name draws within the card's line; an empty one draws nothing.
    test::Stage stage (300, 42);
    PatchView view;
    stage.place (view, { 0, 0, 300, 42 });
    const auto empty = test::paintComponent (stage);
    UiSnapshot snapshot;
    snapshot.soundName = "Glass Choir";
    view.update (snapshot);
    for (int i = 0; i < 40; ++i)
        view.tick();
    const auto named = test::paintComponent (stage);
    EXPECT_TRUE (test::imagesDiffer (empty, named, 24));
    test::savePicture (named, "patch-view");
}

} // namespace
} // namespace tavrel
