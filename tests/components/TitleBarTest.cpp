// The title-bar toggle over a fake form that records what reaches the window.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "components/TitleBar.h"
#include "platform/Form.h"
#include "tests/support/FakeForm.h"

namespace components {
namespace {

using namespace platform;

using testsupport::FakeForm;

class DesignedTitlebar : public TTitlebar {
public:
    using TTitlebar::TTitlebar;
    void Design() { SetDesigning(true); }
};

TEST(TitlebarTest, StartsVisibleAndLeavesTheWindowAlone) {
    FakeForm form(bsSizeable);
    TTitlebar bar(&form);
    bar.SetVisible(true);  // as a form loader applies the stored value
    bar.Loaded();
    EXPECT_TRUE(bar.Visible());
    EXPECT_FALSE(form.HandleAllocated());
    EXPECT_TRUE(form.heightWrites.empty());
}

// Hiding then showing on each border style that has a caption to take.
struct RoundTrip {
    const char* name;
    TFormBorderStyle border;
    std::uint32_t hidden;  // style word after hiding
    std::uint32_t shown;   // style word after showing again
    friend void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }
};

class TitlebarRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(TitlebarRoundTrip, HidingTakesTheCaptionAndACaptionHeightShowingGivesThemBack) {
    const RoundTrip& c = GetParam();
    FakeForm form(c.border);
    TTitlebar bar(&form);

    bar.SetVisible(false);
    EXPECT_EQ(form.WindowStyle(), c.hidden);
    EXPECT_EQ(form.outerHeight, 277);
    EXPECT_EQ(form.repaints, 1);

    bar.SetVisible(true);
    EXPECT_EQ(form.WindowStyle(), c.shown);
    EXPECT_TRUE(HasCaption(form.WindowStyle()));
    EXPECT_EQ(form.outerHeight, 300);
    EXPECT_EQ(form.repaints, 2);
}

const std::uint32_t kSizeable = TForm::StyleFor(bsSizeable);
const std::uint32_t kSingle = TForm::StyleFor(bsSingle);
const std::uint32_t kDialog = TForm::StyleFor(bsDialog);

INSTANTIATE_TEST_SUITE_P(
    BorderStyles, TitlebarRoundTrip,
    testing::Values(
        // The sizing frame stays; only the dialog-frame half of the caption goes.
        RoundTrip{"Sizeable", bsSizeable, (kSizeable & ~WS_DLGFRAME) | WS_BORDER, kSizeable},
        RoundTrip{"Single", bsSingle, (kSingle & ~WS_DLGFRAME) | WS_BORDER, kSingle},
        // A dialog keeps its dialog frame.
        RoundTrip{"Dialog", bsDialog, (kDialog & ~WS_BORDER) | DS_MODALFRAME | WS_DLGFRAME,
                  kDialog | DS_MODALFRAME | WS_DLGFRAME}),
    [](const testing::TestParamInfo<RoundTrip>& info) { return info.param.name; });

TEST(TitlebarTest, SizeableKeepsItsSizingFrame) {
    FakeForm form(bsSizeable);
    TTitlebar bar(&form);
    bar.SetVisible(false);
    EXPECT_NE(form.WindowStyle() & WS_THICKFRAME, 0u);
    EXPECT_FALSE(HasCaption(form.WindowStyle()));
}

TEST(TitlebarTest, ReadsTheWindowsOwnWordAndChangesOnlyTheCaptionBits) {
    FakeForm form(bsSizeable);
    TTitlebar bar(&form);
    // Bits that something else changed on the window after it was made.
    const std::uint32_t outside = (form.WindowStyle() & ~WS_MAXIMIZEBOX) | 0x00200000u;  // WS_VSCROLL
    form.ownWord = outside;
    bar.SetVisible(false);
    ASSERT_EQ(form.styleWrites.size(), 1u);
    EXPECT_EQ(form.styleWrites.back(), (outside & ~WS_CAPTION) | WS_BORDER);
    bar.SetVisible(true);
    ASSERT_EQ(form.styleWrites.size(), 2u);
    EXPECT_EQ(form.styleWrites.back(), outside);
}

TEST(TitlebarTest, BorderlessFormsNeverChangeOnlyTheValueFollows) {
    for (TFormBorderStyle border : {bsNone, bsToolWindow, bsSizeToolWin}) {
        FakeForm form(border);
        TTitlebar bar(&form);
        bar.SetVisible(false);
        EXPECT_FALSE(bar.Visible());
        EXPECT_TRUE(form.styleWrites.empty()) << border;
        EXPECT_TRUE(form.heightWrites.empty()) << border;
        if (border == bsNone) {
            bar.SetVisible(true);
            EXPECT_TRUE(bar.Visible());
            EXPECT_TRUE(form.styleWrites.empty());
            EXPECT_TRUE(form.heightWrites.empty());
            EXPECT_FALSE(form.HandleAllocated());  // never even asked for the style
        }
    }
}

TEST(TitlebarTest, HidingTwiceChangesTheWindowOnce) {
    FakeForm form(bsSizeable);
    TTitlebar bar(&form);
    bar.SetVisible(false);
    bar.SetVisible(false);
    EXPECT_EQ(form.styleWrites.size(), 1u);
    EXPECT_EQ(form.heightWrites, std::vector<int>{277});
    EXPECT_EQ(form.repaints, 1);
}

TEST(TitlebarTest, ShowingWhileShownDoesNothingEvenWithoutACaption) {
    FakeForm form(bsSizeable);
    TTitlebar bar(&form);
    form.SetWindowStyle(form.WindowStyle() & ~WS_CAPTION);
    form.styleWrites.clear();
    bar.SetVisible(true);
    EXPECT_TRUE(form.styleWrites.empty());
    EXPECT_TRUE(form.heightWrites.empty());
    EXPECT_EQ(form.repaints, 0);
}

// Hidden, but the caption came back by other means: showing finds it there
// and leaves the window as it is, height included; only the value follows.
TEST(TitlebarTest, ShowingOverACaptionThatCameBackChangesNothing) {
    for (TFormBorderStyle border : {bsSizeable, bsSingle, bsDialog, bsToolWindow}) {
        FakeForm form(border);
        TTitlebar bar(&form);
        bar.SetVisible(false);
        form.SetWindowStyle(form.WindowStyle() | WS_CAPTION);  // by other means
        form.styleWrites.clear();
        form.heightWrites.clear();
        const int repaints = form.repaints;
        bar.SetVisible(true);
        EXPECT_TRUE(bar.Visible()) << border;
        EXPECT_TRUE(form.styleWrites.empty()) << border;
        EXPECT_TRUE(form.heightWrites.empty()) << border;
        EXPECT_EQ(form.repaints, repaints) << border;
    }
}

TEST(TitlebarTest, HidingAgainAfterTheCaptionCameBackKeepsTheHeight) {
    FakeForm form(bsSizeable);
    TTitlebar bar(&form);
    bar.SetVisible(false);
    form.SetWindowStyle(form.WindowStyle() | WS_CAPTION);  // by other means
    form.styleWrites.clear();
    form.heightWrites.clear();
    bar.SetVisible(false);
    EXPECT_EQ(form.styleWrites.size(), 1u);
    EXPECT_FALSE(HasCaption(form.WindowStyle()));
    EXPECT_EQ(form.outerHeight, 277);
    EXPECT_TRUE(form.heightWrites.empty());
}

TEST(TitlebarTest, ToolWindowWithoutCaptionGrowsButGetsNoStyle) {
    FakeForm form(bsToolWindow);
    TTitlebar bar(&form);
    bar.SetVisible(false);  // nothing on a tool window, but the value is stored
    form.SetWindowStyle(form.WindowStyle() & ~WS_CAPTION);
    form.styleWrites.clear();
    bar.SetVisible(true);
    EXPECT_TRUE(form.styleWrites.empty());
    EXPECT_EQ(form.outerHeight, 323);
    EXPECT_EQ(form.repaints, 1);
}

TEST(TitlebarTest, CaptionHeightIsReadAtEachUse) {
    FakeForm form(bsSizeable);
    TTitlebar bar(&form);
    bar.SetVisible(false);
    form.caption = 30;
    bar.SetVisible(true);
    EXPECT_EQ(form.outerHeight, 300 - 23 + 30);
}

TEST(TitlebarTest, InADesignerTheValueIsOnlyStored) {
    FakeForm form(bsSizeable);
    DesignedTitlebar bar(&form);
    bar.Design();
    bar.SetVisible(false);
    EXPECT_FALSE(bar.Visible());
    bar.Toggle();
    EXPECT_TRUE(bar.Visible());
    EXPECT_FALSE(form.HandleAllocated());
    EXPECT_TRUE(form.heightWrites.empty());
}

TEST(TitlebarTest, ToggleFlipsTheValueThroughTheSetter) {
    FakeForm form(bsSizeable);
    TTitlebar bar(&form);
    bar.Toggle();
    EXPECT_FALSE(bar.Visible());
    EXPECT_EQ(form.outerHeight, 277);
    bar.Toggle();
    EXPECT_TRUE(bar.Visible());
    EXPECT_EQ(form.outerHeight, 300);
}

// Without a form to own it the toggle only keeps its value: a form beside
// it is never reached. An owner that is no form is an invalid cast, raised
// before the value changes.
TEST(TitlebarTest, WithoutAFormOwnerOnlyTheValueFollows) {
    FakeForm beside(bsSizeable);
    TTitlebar alone(nullptr);
    alone.SetVisible(false);
    EXPECT_FALSE(alone.Visible());
    alone.Toggle();
    EXPECT_TRUE(alone.Visible());
    EXPECT_FALSE(beside.HandleAllocated());
    EXPECT_TRUE(beside.styleWrites.empty());
    EXPECT_TRUE(beside.heightWrites.empty());

    TComponent owner(nullptr);
    TTitlebar bar(&owner);
    bar.SetVisible(true);  // stops before looking at the owner
    try {
        bar.SetVisible(false);
        FAIL() << "expected EInvalidCast";
    } catch (const EInvalidCast& e) {
        EXPECT_STREQ(e.what(), "Invalid class typecast");
    }
    EXPECT_TRUE(bar.Visible());  // the value is stored only after the window changed
}

}  // namespace
}  // namespace components
