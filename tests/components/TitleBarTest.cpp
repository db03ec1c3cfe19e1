// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The title-bar toggle over a fake form that records what reaches the window.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

#include "components/TitleBar.h"
#include "platform/Form.h"
#include "tests/support/FakeForm.h"
#include "tests/support/RowNames.h"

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

INSTANTIATE_TEST_SUITE_P(BorderStyles, TitlebarRoundTrip,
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

// A sequence of hides and shows, with the caption changed by other means
// between them, and what reaches the window through the last steps. The
// records (style and height writes, repaints) count from the end of
// `arrange`; the window's caption and outer height are read at the end.
enum class Step {
    Hide,
    Show,
    CaptionBack,    // the caption bits come back by other means
    CaptionGone,    // the caption bits go by other means
    TallerCaption,  // the system's caption height changes from 23 to 30
};

struct Sequence {
    const char* name;
    TFormBorderStyle border;
    std::vector<Step> arrange;
    std::vector<Step> act;
    bool visible;
    bool caption;
    std::size_t styleWrites;
    std::vector<int> heightWrites;
    int outerHeight;
    int repaints;
};
using testsupport::PrintTo;

void Apply(FakeForm& form, TTitlebar& bar, const std::vector<Step>& steps) {
    for (Step step : steps) {
        switch (step) {
        case Step::Hide:
            bar.SetVisible(false);
            break;
        case Step::Show:
            bar.SetVisible(true);
            break;
        case Step::CaptionBack:
            form.SetWindowStyle(form.WindowStyle() | WS_CAPTION);
            break;
        case Step::CaptionGone:
            form.SetWindowStyle(form.WindowStyle() & ~WS_CAPTION);
            break;
        case Step::TallerCaption:
            form.caption = 30;
            break;
        }
    }
}

class TitlebarSequence : public testing::TestWithParam<Sequence> {};

TEST_P(TitlebarSequence, ChangesTheWindowOnlyWhereTheCaptionMustMove) {
    const Sequence& s = GetParam();
    FakeForm form(s.border);
    TTitlebar bar(&form);
    Apply(form, bar, s.arrange);
    form.styleWrites.clear();
    form.heightWrites.clear();
    form.repaints = 0;

    Apply(form, bar, s.act);
    EXPECT_EQ(bar.Visible(), s.visible);
    EXPECT_EQ(HasCaption(form.WindowStyle()), s.caption);
    EXPECT_EQ(form.styleWrites.size(), s.styleWrites);
    EXPECT_EQ(form.heightWrites, s.heightWrites);
    EXPECT_EQ(form.outerHeight, s.outerHeight);
    EXPECT_EQ(form.repaints, s.repaints);
}

using enum Step;
INSTANTIATE_TEST_SUITE_P(
    Steps, TitlebarSequence,
    testing::Values(
        Sequence{"HidingTwiceChangesTheWindowOnce", bsSizeable, {}, {Hide, Hide}, false, false, 1, {277}, 277, 1},
        Sequence{"ShowingWhileShownDoesNothingEvenWithoutACaption",
                 bsSizeable,
                 {CaptionGone},
                 {Show},
                 true,
                 false,
                 0,
                 {},
                 300,
                 0},
        // Hidden, but the caption came back by other means: showing finds it
        // there and leaves the window as it is, height included.
        Sequence{"ShowingOverACaptionThatCameBackSizeable",
                 bsSizeable,
                 {Hide, CaptionBack},
                 {Show},
                 true,
                 true,
                 0,
                 {},
                 277,
                 0},
        Sequence{
            "ShowingOverACaptionThatCameBackSingle", bsSingle, {Hide, CaptionBack}, {Show}, true, true, 0, {}, 277, 0},
        Sequence{
            "ShowingOverACaptionThatCameBackDialog", bsDialog, {Hide, CaptionBack}, {Show}, true, true, 0, {}, 277, 0},
        Sequence{"ShowingOverACaptionThatCameBackToolWindow",
                 bsToolWindow,
                 {Hide, CaptionBack},
                 {Show},
                 true,
                 true,
                 0,
                 {},
                 300,
                 0},
        // The height it took once is not taken a second time.
        Sequence{"HidingAgainAfterTheCaptionCameBackKeepsTheHeight",
                 bsSizeable,
                 {Hide, CaptionBack},
                 {Hide},
                 false,
                 false,
                 1,
                 {},
                 277,
                 1},
        // A tool window gets no caption style, but still grows by one.
        Sequence{"ToolWindowWithoutCaptionGrowsButGetsNoStyle",
                 bsToolWindow,
                 {Hide, CaptionGone},
                 {Show},
                 true,
                 false,
                 0,
                 {323},
                 323,
                 1},
        Sequence{"CaptionHeightIsReadAtEachUse",
                 bsSizeable,
                 {Hide, TallerCaption},
                 {Show},
                 true,
                 true,
                 1,
                 {300 - 23 + 30},
                 300 - 23 + 30,
                 1}),
    [](const testing::TestParamInfo<Sequence>& info) { return info.param.name; });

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
