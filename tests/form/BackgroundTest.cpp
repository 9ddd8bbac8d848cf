// The background picture and its animation.
#include "FormFixture.h"

#include "vantrel/Background.h"

#include <gmock/gmock.h>

#include <cfloat>
#include <cmath>

namespace vantrel::fake {
namespace {

// These four take a pixel word apart: 0x02102030 gives blue 0x30, green 0x20, red 0x10 and fourth
// byte 2.
std::uint8_t Blue(std::uint32_t p) { return p & 0xFF; }
std::uint8_t Green(std::uint32_t p) { return (p >> 8) & 0xFF; }
std::uint8_t Red(std::uint32_t p) { return (p >> 16) & 0xFF; }
std::uint8_t Fourth(std::uint32_t p) { return p >> 24; }

// Paints a new bitmap at the given phase. The fake starts with all pixels at 0xDEADBEEF, so a
// pixel the gradient missed would stand out in the checks.
TFakeBitmap Gradient(int w, int h, std::uint8_t phase)
{
    TFakeBitmap b(w, h);
    FillGradient(b, w, h, phase);
    return b;
}

TEST(ExactScaling, RoundsTheExactProductHalfToEven)
{
    struct Case {
        std::uint32_t Index;
        double Factor;
        std::uint32_t Rounded;
    };
    // The factors are those of the design size, 369 by 156. The halves show the tie rule: 0.5
    // gives 0, 1.5 gives 2, 2.5 gives 2 and 3.5 gives 4. The last row checks an index above the
    // signed 32-bit range.
    const Case cases[] = {
        {78, 255.0 / 156, 127},   // just below 127.5: a double product would give 128
        {368, 255.0 / 369, 254},  // 254.31
        {155, 255.0 / 156, 253},  // 253.37
        {1, 0.5, 0},  {3, 0.5, 2}, {5, 0.5, 2}, {7, 0.5, 4},  // exact halves to even
        {0, 255.0, 0}, {255, 1.0, 255}, {1, 255.0, 255},
        {4000000000u, 0.25, 1000000000u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundScaledExact(c.Index, c.Factor), c.Rounded) << c.Index << " * " << c.Factor;
    // In double arithmetic the product is rounded up to exactly 127.5, and the tie would then go
    // to the even 128 instead of 127.
    EXPECT_EQ(78 * (255.0 / 156), 127.5);  // the trap the exact product avoids
}

// Where long double holds 64 significant bits, it forms the same exact products.
TEST(ExactScaling, AgreesWithAnExtendedProductForEverySize)
{
    // An index below 1200 needs at most 11 bits and a double factor 53, so 53 + 11 = 64 bits hold
    // the product without rounding. With fewer bits the expected value itself could be off.
    if (LDBL_MANT_DIG < 64) GTEST_SKIP() << "long double has only " << LDBL_MANT_DIG << " bits";
    for (int size = 1; size <= 1200; ++size) {
        const double f = 255.0 / size;
        for (int i = 0; i < size; ++i) {
            const long double exact = static_cast<long double>(i) * f;
            // nearbyintl follows the current rounding mode, which by default is to nearest with
            // ties to even, the same rule as the function under test.
            const auto expected = static_cast<std::uint32_t>(std::nearbyintl(exact));
            ASSERT_EQ(RoundScaledExact(std::uint32_t(i), f), expected) << i << "/" << size;
        }
    }
}

TEST(BackgroundPixels, DesignSizeEdges)
{
    const TFakeBitmap b = Gradient(369, 156, 0);
    EXPECT_EQ(b.Pixel(0, 0), 0x02FFFFFFu);
    // 368 * 255 / 369 is 254.31, rounded to 254, and 255 - 254 leaves 1: the last column does not
    // quite reach zero. The last row ends at 255 - 253 = 2 in the same way.
    EXPECT_EQ(Red(b.Pixel(368, 0)), 1);
    EXPECT_EQ(Blue(b.Pixel(0, 155)), 2);
    // Row 78 is the near-tie from the scaling test: rounded to 127 it gives 128, while a plain
    // double product would give 127.
    EXPECT_EQ(Blue(b.Pixel(0, 78)), 128);
    EXPECT_EQ(Blue(b.Pixel(200, 78)), 128);
}

TEST(BackgroundPixels, ColumnsShareRedRowsShareBlueAllShareGreen)
{
    // The first and last phase, the step after the first, and one in the middle.
    for (const std::uint8_t phase : {0, 1, 128, 255}) {
        const TFakeBitmap b = Gradient(369, 156, phase);
        for (int y = 0; y < 156; ++y)
            for (int x = 0; x < 369; ++x) {
                const std::uint32_t p = b.Pixel(x, y);
                // Comparing with the first row and the first column shows that red depends on x
                // alone and blue on y alone; the formulas are checked further down.
                ASSERT_EQ(Red(p), Red(b.Pixel(x, 0)));
                ASSERT_EQ(Blue(p), Blue(b.Pixel(0, y)));
                ASSERT_EQ(Green(p), 255 - phase);
                ASSERT_EQ(Fourth(p), 2);
                ASSERT_EQ(Red(p), 255 - RoundScaledExact(x, 255.0 / 369));
                ASSERT_EQ(Blue(p), 255 - RoundScaledExact(y, 255.0 / 156));
            }
    }
}

TEST(BackgroundPixels, PhaseEndCornersAreMagentaBlueRedBlack)
{
    // At phase 255 green is 255 - 255 = 0 everywhere, so the corners show red and blue alone.
    const TFakeBitmap b = Gradient(369, 156, 255);
    EXPECT_EQ(b.Pixel(0, 0), 0x02FF00FFu);      // magenta
    EXPECT_EQ(b.Pixel(368, 0), 0x020100FFu);    // blue (red 1)
    EXPECT_EQ(b.Pixel(0, 155), 0x02FF0002u);    // red (blue 2)
    EXPECT_EQ(b.Pixel(368, 155), 0x02010002u);  // black but red 1 and blue 2
}

TEST(BackgroundTexts, CreditsAndCaptionsFollowTheButtonStates)
{
    TFakeBitmap disabled(369, 156);
    // The first flag belongs to "Open file", the second to "Make BIN". True gives one black text;
    // false gives a white text one pixel right and down, then a gray one over it, which makes the
    // etched look.
    DrawBackgroundTexts(disabled, true, false);
    // "Created for OFP community" has 25 characters, so w1 is 150 and the line starts at (369 -
    // 150) / 2 = 109.
    const int w1 = kCharWidth * 25, w2 = kCharWidth * int(std::string_view(kCreditLine2).size());
    // Two credit lines, one text for the enabled caption and two for the disabled one. The list
    // keeps the drawing order, so the indexes below depend on it.
    ASSERT_EQ(disabled.Texts.size(), 5u);
    const auto& t = disabled.Texts;
    EXPECT_EQ(t[0].Text, "Created for OFP community");
    EXPECT_EQ(t[0].X, (369 - w1) / 2);
    EXPECT_EQ(t[0].Y, 11);
    EXPECT_EQ(t[1].X, (369 - w2) / 2);
    EXPECT_EQ(t[1].Y, 11 + kTextHeight);
    EXPECT_EQ(t[0].Font.Color, clNavy);
    EXPECT_EQ(t[1].Font.Color, clNavy);
    for (const TTextOp& op : t) {
        EXPECT_TRUE(op.Transparent);
        EXPECT_EQ(op.Font.Face, "MS Sans Serif");
        EXPECT_EQ(op.Font.PointSize, 8);
        EXPECT_TRUE(op.Font.Bold);
    }
    EXPECT_EQ(t[2].Text, "Open file");
    EXPECT_EQ(std::tie(t[2].X, t[2].Y), std::make_tuple(287, 63));
    EXPECT_EQ(t[2].Font.Color, clBlack);
    EXPECT_EQ(t[3].Text, "Make BIN");
    EXPECT_EQ(std::tie(t[3].X, t[3].Y), std::make_tuple(150, 105));
    EXPECT_EQ(t[3].Font.Color, clWhite);
    EXPECT_EQ(t[4].Text, "Make BIN");
    EXPECT_EQ(std::tie(t[4].X, t[4].Y), std::make_tuple(149, 104));
    EXPECT_EQ(t[4].Font.Color, clGray);

    TFakeBitmap enabled(369, 156);
    DrawBackgroundTexts(enabled, false, true);
    const auto& e = enabled.Texts;
    // Still five texts, but the pair now belongs to "Open file" and takes indexes 2 and 3, leaving
    // index 4 to "Make BIN".
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(std::tie(e[2].Text, e[2].X, e[2].Y), std::make_tuple("Open file", 288, 64));
    EXPECT_EQ(e[2].Font.Color, clWhite);
    EXPECT_EQ(std::tie(e[3].X, e[3].Y), std::make_tuple(287, 63));
    EXPECT_EQ(e[3].Font.Color, clGray);
    EXPECT_EQ(std::tie(e[4].Text, e[4].X, e[4].Y), std::make_tuple("Make BIN", 149, 104));
    EXPECT_EQ(e[4].Font.Color, clBlack);
}

TEST(BackgroundTexts, AWideTextIsCentredWithItsOffsetHalvedTowardsZero)
{
    TFakeBitmap narrow(11, 4);  // 150 pixels of text: (11 - 150) / 2 = -69, not -70
    DrawBackgroundTexts(narrow, true, true);
    EXPECT_EQ(narrow.Texts[0].X, -69);
}

// ---- the animation on the form ----------------------------------------------------------

TEST_F(FormTest, ThePulseIsATriangleWaveOf510Steps)
{
    Start();
    tk.App.activate();
    EXPECT_TRUE(form->Animating);
    for (int i = 1; i <= 255; ++i) {
        EXPECT_TRUE(tk.App.Idle());  // Done stays true
        ASSERT_EQ(form->ShadePhase, i);
    }
    // The direction turns on the step that reaches 255, so 255 is shown once and the next step
    // goes to 254.
    EXPECT_EQ(form->ShadeStep, -1);
    for (int i = 254; i >= 0; --i) {
        tk.App.Idle();
        ASSERT_EQ(form->ShadePhase, i);
    }
    EXPECT_EQ(form->ShadeStep, 1);
    tk.App.Idle();
    EXPECT_EQ(form->ShadePhase, 1);
    // 255 steps up, 255 down and 1 up again make 511; the extra 1 is the picture assigned before
    // the animation began.
    EXPECT_EQ(tk.imgBkg.Assigns, 1 + 511);  // one picture per step
    EXPECT_EQ(Green(tk.imgBkg.Shown->Pixel(5, 5)), 254);
}

TEST_F(FormTest, NoPictureWhileInactive)
{
    Start();
    // Taken after Start(), so the first picture is not counted in the comparisons below.
    const int assigns = tk.imgBkg.Assigns;
    tk.btnMakeBin.enabled = true;  // a changed state alone repaints nothing
    for (int i = 0; i < 10; ++i) tk.App.Idle();
    EXPECT_EQ(tk.imgBkg.Assigns, assigns);
    EXPECT_EQ(form->ShadePhase, 0);

    tk.App.activate();
    for (int i = 0; i < 3; ++i) tk.App.Idle();
    tk.App.deactivate();
    EXPECT_FALSE(form->Animating);
    for (int i = 0; i < 3; ++i) tk.App.Idle();
    // Three steps while active; the three idle passes after deactivation add nothing.
    EXPECT_EQ(form->ShadePhase, 3);
    EXPECT_EQ(tk.imgBkg.Assigns, assigns + 3);
    tk.App.activate();
    tk.App.Idle();
    EXPECT_EQ(form->ShadePhase, 4);  // resumes where it stopped
    // The new picture shows Make BIN enabled: once, in black.
    const auto& texts = tk.imgBkg.Shown->Texts;
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const TTextOp& op) { return op.Text == "Make BIN"; }),
              1);
}

TEST_F(FormTest, TheFirstPictureHasPhaseZeroAndMakeGreyed)
{
    Start();
    // The reference points into Shown, which the next Assign replaces, so no idle pass may run on
    // an active form while it is in use.
    const TFakeBitmap& shown = *tk.imgBkg.Shown;
    EXPECT_EQ(shown.Width(), 369);
    EXPECT_EQ(shown.Height(), 156);
    EXPECT_EQ(shown.Pixel(0, 0), 0x02FFFFFFu);
    ASSERT_EQ(shown.Texts.size(), 5u);
    // Index 4 is the gray text drawn last, on top of the white one, for a disabled "Make BIN".
    EXPECT_EQ(shown.Texts[4].Font.Color, clGray);
}

TEST_F(FormTest, TheBackgroundStandsStillDuringARun)
{
    Start();
    tk.App.activate();
    const std::string source = temp / "still.cpp";
    WriteFile(source, "a = 1;\nb = 2;\nc = 3;\n");
    Choose(source);
    // Counted after the file was chosen, so only pictures assigned during the run itself would
    // make a difference.
    const int assigns = tk.imgBkg.Assigns;
    tk.btnMakeBin.Click();
    // Shows that the run did pump messages; without that, an unchanged picture would prove little.
    EXPECT_GT(tk.app.pumps, 0);
    EXPECT_EQ(tk.imgBkg.Assigns, assigns);
    EXPECT_EQ(form->ShadePhase, 0);
}

} // namespace
} // namespace vantrel::fake
