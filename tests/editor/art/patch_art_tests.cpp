// The patch art: the layout that a seed lays out and a later seed re-rolls, the main
// piece, the animation in silence and on a bass onset from the real spectrum meter, the
// cached images, and pictures of three seeds.

#include "tests/support/editor/editor_harness.h"
#include "tests/support/editor/repaint_recorder.h"

#include "editor/art/patch_art.h"
#include "editor/theme/colour_themes.h"
#include "editor/widgets/panel.h"
#include "processor/tavrel_processor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace tavrel
{
namespace
{

class PatchArtTest : public ::testing::Test
{
protected:
    std::unique_ptr<TavrelAudioProcessor> processor = std::make_unique<TavrelAudioProcessor>();
    double now = 1000.0;

    std::unique_ptr<PatchArt> makeArt (std::uint64_t seed)
    {
        auto art = std::make_unique<PatchArt> (*processor);
        art->millisecondClock = [this] { return now; };
        art->setSize (288, 126);
        art->setSeed (seed);
        return art;
    }

    void ticks (PatchArt& art, int count, double milliseconds = 1000.0 / 60.0)
    {
        for (int i = 0; i < count; ++i)
        {
            now += milliseconds;
            art.tick();
        }
    }

    // A loud low tone through the meter the audio thread feeds.
    void playBass()
    {
        auto& meter = processor->fromAudio.spectrum;
        meter.prepare (48000.0);
        std::vector<float> tone (1024);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.9f * (float) std::sin (juce::MathConstants<double>::twoPi * 120.0 * (double) i / 48000.0);
        meter.feed (tone.data(), tone.data(), (int) tone.size());
    }
};

struct Placement
{
    int piece;
    float x, y, z, size;
};

std::vector<Placement> placements (const PatchArt& art)
{
    std::vector<Placement> out;
    for (const auto& item : art.getState().items)
        out.push_back ({ item.piece, item.x, item.y, item.z, item.size });
    return out;
}

TEST_F (PatchArtTest, TheSameSeedDrawsTheSamePicture)
{
    auto first = makeArt (4242), second = makeArt (4242), other = makeArt (777);
    for (auto* art : { first.get(), second.get(), other.get() })
        ticks (*art, 20);
    const auto image = test::paintComponent (*first);
    EXPECT_FALSE (test::imagesDiffer (image, test::paintComponent (*second)));
    EXPECT_TRUE (test::imagesDiffer (image, test::paintComponent (*other)));

    // The main piece first, a king, then six satellites kicked by bands 1, 2, 0, 1, 2, 0.
    const auto& items = first->getState().items;
    ASSERT_EQ (items.size(), 7u);
    EXPECT_TRUE (items[0].isMain);
    EXPECT_EQ (items[0].piece, 6);
    for (size_t i = 1; i < items.size(); ++i)
    {
        EXPECT_FALSE (items[i].isMain);
        EXPECT_EQ (items[i].band, (int) i % 3);
        EXPECT_GE (items[i].piece, 1);
        EXPECT_LE (items[i].piece, 6);
        EXPECT_GE (items[i].size, 0.9f);
        EXPECT_LT (items[i].size, 1.25f);
    }
    EXPECT_EQ (first->getState().particles.size(), 40u);
}

TEST_F (PatchArtTest, ALaterSeedRerollsSomeSatellitesAndFlashes)
{
    const auto art = makeArt (0);
    const auto atZero = placements (*art);

    // The first real seed lays the scene out again, without a flash.
    art->setSeed (1001);
    const auto laidOut = placements (*art);
    EXPECT_NE (laidOut[1].x, atZero[1].x);
    EXPECT_EQ (art->getState().flash, 0.0f);

    // A later one keeps every place and re-rolls a piece where its draw of three gives 0.
    art->setSeed (2002);
    EXPECT_EQ (art->getState().flash, 1.0f);
    juce::Random draws (2002);
    const auto rerolled = placements (*art);
    int changed = 0;
    for (size_t i = 1; i < rerolled.size(); ++i)
    {
        const int expected = draws.nextInt (3) == 0 ? draws.nextInt (6) + 1 : laidOut[i].piece;
        EXPECT_EQ (rerolled[i].piece, expected) << i;
        EXPECT_EQ (rerolled[i].x, laidOut[i].x);
        EXPECT_EQ (rerolled[i].y, laidOut[i].y);
        EXPECT_EQ (rerolled[i].size, laidOut[i].size);
        changed += rerolled[i].piece != laidOut[i].piece ? 1 : 0;
    }
    EXPECT_LE (changed, 6);

    // The same seed again changes nothing, not even the fading flash.
    ticks (*art, 10);
    const float fading = art->getState().flash;
    EXPECT_LT (fading, 1.0f);
    art->setSeed (2002);
    EXPECT_EQ (art->getState().flash, fading);
}

TEST_F (PatchArtTest, TheMovedPieceBecomesTheMainOne)
{
    const auto art = makeArt (55);
    const struct
    {
        int code, piece;
    } cases[] { { -3, 3 }, { 0, 1 }, { 5, 5 }, { -6, 6 }, { 9, 6 }, { -100, 6 }, { 2, 2 } };
    for (const auto& c : cases)
    {
        art->setPiece (c.code);
        EXPECT_EQ (art->getState().mainPiece, c.piece) << c.code;
        EXPECT_EQ (art->getState().items[0].piece, c.piece) << c.code;
    }
    // A later first seed keeps the main piece.
    const auto fresh = makeArt (0);
    fresh->setPiece (4);
    fresh->setSeed (99);
    EXPECT_EQ (fresh->getState().items[0].piece, 4);
}

TEST_F (PatchArtTest, InSilenceThePiecesTurnAtTheBaseRateAndAPauseCountsAsATenthOfASecond)
{
    const auto art = makeArt (31);
    ticks (*art, 1);
    EXPECT_FLOAT_EQ (art->getState().time, 0.05f);   // the first tick's step

    const auto& main = art->getState().items[0];
    const float yaw = main.yaw;
    ticks (*art, 1, 20.0);
    EXPECT_NEAR (main.yaw - yaw, 0.02f * 0.35f * 1.6f * 2.2f, 1.0e-5f);
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ (art->getState().fast[(size_t) b], 0.0f);
    EXPECT_EQ (art->getState().level, 0.0f);
    EXPECT_EQ (art->getState().pulse, 0.0f);

    const float time = art->getState().time;
    ticks (*art, 1, 5000.0);
    EXPECT_FLOAT_EQ (art->getState().time, time + 0.1f);
    ticks (*art, 1, 1.0);
    EXPECT_FLOAT_EQ (art->getState().time, time + 0.105f);
}

TEST_F (PatchArtTest, ABassOnsetKicksTheMainPieceShakesAndFades)
{
    const auto art = makeArt (31);
    ticks (*art, 2);
    playBass();
    ticks (*art, 1);
    const auto& state = art->getState();
    EXPECT_GT (state.fast[0], 0.25f);
    EXPECT_GT (state.pulse, 0.5f);
    EXPECT_GT (state.items[0].glow, 0.5f);
    EXPECT_GT (state.items[0].velocityY, 0.0f);
    EXPECT_GT (state.level, 0.0f);

    // The bass satellites (bands 0) flew off away from the main piece.
    const auto& satellite = state.items[3];
    EXPECT_EQ (satellite.band, 0);
    EXPECT_GT (satellite.velocityX * (satellite.x - state.items[0].x), 0.0f);

    // The tone holds: no new onset, and the kick dies away.
    ticks (*art, 180);
    EXPECT_LT (state.pulse, 0.01f);
    EXPECT_LT (state.items[0].glow, 0.01f);
    EXPECT_LT (std::abs (state.items[0].offsetY), 0.01f);
}

TEST_F (PatchArtTest, RebuildsItsImagesOnSizeThemeAndScaleChangesOnly)
{
    const auto art = makeArt (8);
    test::paintComponent (*art);
    const auto& state = art->getState();
    const auto* first = state.background.getPixelData();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (state.background.getWidth(), 288);

    ticks (*art, 5);
    art->setSeed (9);
    test::paintComponent (*art);
    EXPECT_EQ (state.background.getPixelData(), first);

    art->setSize (300, 126);
    test::paintComponent (*art);
    const auto* resized = state.background.getPixelData();
    EXPECT_NE (resized, first);

    {
        const test::ScopedTheme theme ((getCurrentThemeIndex() + 1) % getThemeCount());
        test::paintComponent (*art);
        EXPECT_NE (state.background.getPixelData(), resized);
    }
    const auto* themed = state.background.getPixelData();
    test::paintComponent (*art, 2.0f);
    EXPECT_NE (state.background.getPixelData(), themed);
    EXPECT_EQ (state.background.getWidth(), 600);
}

// The patch art's camera (the eye 3.2 before the scene) sees the outside of every piece:
// the faces it keeps lie on the near side of the piece, each turned toward the eye, and
// faces too small to see are left out.
TEST (PatchArtPieces, ShowTheirNearSideAndDropFacesTooSmallToSee)
{
    PieceCanvas canvas;
    const PieceCamera camera { 160.0f, { 150.0f, 60.0f }, 3.2f };
    for (int piece = 1; piece <= 6; ++piece)
    {
        const float depth = 0.2f;
        const PieceTurn turn { 1.1f, 0.7, 0.3, -0.35, { -0.15f, 0.0f, depth } };
        int turnedAway = 0;
        const FaceShader shade = [&turnedAway] (const FaceLighting& lit) {
            turnedAway += lit.toEye.dot (lit.normal) > 0.0 ? 0 : 1;
            return juce::Colours::white;
        };
        canvas.clear();
        canvas.addMesh (getPieceMesh (piece, true), turn, camera, shade, 0.15f);
        ASSERT_GT (canvas.getFaceCount(), 10) << piece;
        double meanDepth = 0.0;
        for (int i = 0; i < canvas.getFaceCount(); ++i)
            meanDepth += canvas.getFace (i).depth;
        meanDepth /= canvas.getFaceCount();
        EXPECT_LT (meanDepth, depth) << piece;
        EXPECT_EQ (turnedAway, 0) << piece;

        // A speck of a piece far away: every face is below the size limit.
        const PieceTurn speck { 0.01f, 0.7, 0.3, -0.35, { 0.0f, 0.0f, 3.0f } };
        canvas.clear();
        canvas.addMesh (getPieceMesh (piece, false), speck, camera, shade, 0.15f);
        EXPECT_EQ (canvas.getFaceCount(), 0) << piece;
        canvas.addMesh (getPieceMesh (piece, false), speck, camera, shade);
        EXPECT_GT (canvas.getFaceCount(), 0) << piece;
    }
}

// The picture paints what lies under it into its own corners, so that it can be opaque:
// repainting it paints nothing behind it, and the corners still show the card.
TEST_F (PatchArtTest, IsOpaqueWithTheCardShowingInItsCorners)
{
    struct CountedCard : Panel
    {
        CountedCard() : Panel ("PATCH VISUALIZATION") {}
        int paints = 0;
        void paint (juce::Graphics& g) override
        {
            ++paints;
            Panel::paint (g);
        }
    };
    const auto art = makeArt (4242);
    CountedCard card;
    test::Stage stage (320, 160);
    stage.place (card, { 4, 4, 312, 152 });
    stage.place (*art, { 16, 28, 288, 126 });
    EXPECT_TRUE (art->isOpaque());

    for (const float scale : { 1.0f, 2.0f })
    {
        const auto withArt = test::paintComponent (stage, scale);
        art->setVisible (false);
        const auto cardOnly = test::paintComponent (stage, scale);
        art->setVisible (true);
        const auto corner = (art->getPosition().toFloat() + juce::Point<float> (1.0f, 1.0f)) * scale;
        EXPECT_EQ (withArt.getPixelAt ((int) corner.x, (int) corner.y), cardOnly.getPixelAt ((int) corner.x, (int) corner.y)) << scale;
        const auto middle = art->getBounds().getCentre().toFloat() * scale;
        EXPECT_NE (withArt.getPixelAt ((int) middle.x, (int) middle.y), cardOnly.getPixelAt ((int) middle.x, (int) middle.y)) << scale;

        // The picture moved on: only it paints.
        const int paintsBefore = card.paints;
        ticks (*art, 2);
        stage.createComponentSnapshot (art->getBounds(), true, scale);
        EXPECT_EQ (card.paints, paintsBefore) << scale;
    }
}

// In silence a frame repaints only where a piece or a particle moved by a pixel, and a
// screen that paints only those areas, as a window does, keeps the very picture that a
// whole paint draws: nothing moved is left behind where it was.
TEST_F (PatchArtTest, AQuietFrameRepaintsOnlyWhatMovedAndLeavesNothingBehind)
{
    const auto art = makeArt (4242);
    const juce::Rectangle<int> box { 6, 12, 288, 126 };
    test::Stage stage (300, 150);   // whole pixels at both scales
    stage.place (*art, box);
    for (const float scale : { 2.0f, 0.86f })
    {
        auto screen = test::paintComponent (stage, scale);
        int repainted = 0, partial = 0;   // frames, and of them those that repainted under half the picture
        for (int frame = 0; frame < 60; ++frame)
        {
            auto& recorder = test::RepaintRecorder::attach (stage);
            ticks (*art, 1, 1000.0 / 30.0);
            const auto areas = recorder.areas;
            test::RepaintRecorder::detach (stage);
            juce::RectangleList<int> repaintedAreas;
            for (const auto& area : areas)
            {
                EXPECT_TRUE (box.contains (area)) << area.toString();
                repaintedAreas.add (area);
                juce::Graphics g (screen);
                g.reduceClipRegion ((area.toFloat() * scale).getSmallestIntegerContainer());
                g.addTransform (juce::AffineTransform::scale (scale));
                stage.paintEntireComponent (g, true);
            }
            int pixels = 0;
            for (const auto& area : repaintedAreas)
                pixels += area.getWidth() * area.getHeight();
            repainted += pixels > 0 ? 1 : 0;
            partial += pixels > 0 && pixels < box.getWidth() * box.getHeight() / 2 ? 1 : 0;
        }
        EXPECT_GT (repainted, 50) << scale;   // the large piece turns on
        EXPECT_GT (partial, 40) << scale;

        EXPECT_FALSE (test::imagesDiffer (screen, test::paintComponent (stage, scale), 0)) << scale;
    }
}

TEST_F (PatchArtTest, PicturesOfThreeSeeds)
{
    for (const std::uint64_t seed : { 1ull, 4242ull, 0xC0FFEE123ull })
    {
        const auto art = makeArt (seed);
        art->setPiece (seed == 1 ? 6 : seed == 4242 ? -2 : 5);
        ticks (*art, 30);
        test::Stage stage (308, 146);
        stage.place (*art, { 10, 10, 288, 126 });
        EXPECT_TRUE (test::drawnOnlyInside (test::paintLooks (stage, "patch-art-" + juce::String ((juce::int64) seed)), { art->getBounds() }));
    }
}

} // namespace
} // namespace tavrel
