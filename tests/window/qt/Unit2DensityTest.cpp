// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The main window's size on a screen of another density than 96 dots per
// inch, on Qt's offscreen platform. Qt reports a density of its own only
// where it does not scale the window itself (QT_ENABLE_HIGHDPI_SCALING=0 and
// QT_FONT_DPI here; a rounding policy that keeps the scale factor at 1
// elsewhere). The program runs at one density: COUNTDOWN_TEST_DPI, given at
// build time; the widget test runs at 96.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QTemporaryDir>

#include <cmath>
#include <ostream>
#include <string>

#include "clock/Design.h"
#include "tests/support/QtTestSupport.h"
#include "window/qt/Unit2.h"

inline void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << "x" << s.height(); }

namespace countdown {
namespace {

// Set before the application is made, so registered before its environment.
class DensityEnvironment : public testing::Environment {
public:
    void SetUp() override {
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        qputenv("QT_FONT_DPI", QByteArray::number(COUNTDOWN_TEST_DPI));
    }
};

const auto* const kDensity = testing::AddGlobalTestEnvironment(new DensityEnvironment);
const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new qttest::QtEnvironment("window_density_test"));

// One case, named after the program's density, so that each program's
// test has a name of its own.
class WindowDensityTest : public testing::TestWithParam<int> {};

// The form's font, 8 points, rescaled to the density first; then the client
// size follows that font's text height, 13 pixels in the design, and not the
// density itself.
TEST_P(WindowDensityTest, TheClientSizeFollowsTheFormFontsTextHeight) {
    const int dpi = GetParam();
    QTemporaryDir dir;
    TForm2 form(dir.filePath("missing.ini").toStdString());
    ASSERT_EQ(form.logicalDpiY(), dpi) << "the platform did not take the density asked for";

    const int formPixels = int(std::lround(11.0 * dpi / 96));
    EXPECT_EQ(form.font().pixelSize(), formPixels);
    QFont measured(QStringLiteral("Tahoma"));
    measured.setPixelSize(formPixels);
    const int textHeight = QFontMetrics(measured).height();
    ASSERT_GT(textHeight, 0);

    EXPECT_EQ(form.size(), QSize(qRound(814.0 * textHeight / 13), qRound(220.0 * textHeight / 13)))
        << "text height " << textHeight << " at " << dpi << " dpi";
    EXPECT_EQ(form.Label1->geometry(), form.rect());
}

INSTANTIATE_TEST_SUITE_P(Screen, WindowDensityTest, testing::Values(COUNTDOWN_TEST_DPI),
                         [](const testing::TestParamInfo<int>& info) { return "At" + std::to_string(info.param); });

}  // namespace
}  // namespace countdown
