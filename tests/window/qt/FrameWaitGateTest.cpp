// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Which Qt versions and platforms get FrameWait's workaround
// (window/qt/FrameWait.h): Wayland under Qt 6.4.3, and a version that cannot
// be read; everything else the plain menu and close.
#include <gtest/gtest.h>

#include <QString>

#include <cctype>
#include <ostream>
#include <string>

#include "window/qt/FrameWait.h"

namespace countdown {
namespace {

struct GateCase {
    const char* version;   // as qVersion() gives it
    const char* platform;  // as QGuiApplication::platformName() gives it
    bool waits;
    friend void PrintTo(const GateCase& c, std::ostream* os) {
        *os << '"' << c.version << "\" on \"" << c.platform << '"';
    }
};

class FrameWaitGateTest : public testing::TestWithParam<GateCase> {};

TEST_P(FrameWaitGateTest, WaitsOnlyOnWaylandUnderTheFixedQt) {
    const GateCase& c = GetParam();
    EXPECT_EQ(FrameWaitNeeded(QString::fromLatin1(c.version), QString::fromLatin1(c.platform)), c.waits);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, FrameWaitGateTest,
    testing::Values(
        // Debian 12's Qt, and the rest of the versions with the bug.
        GateCase{"6.4.2", "wayland", true}, GateCase{"6.4.0", "wayland", true}, GateCase{"6.2.4", "wayland", true},
        GateCase{"6.4.2", "wayland-egl", true},
        // The fixed ones, from 6.4.3 on: numbers, not text (6.10 comes after 6.5).
        GateCase{"6.4.3", "wayland", false}, GateCase{"6.4.10", "wayland", false}, GateCase{"6.5.0", "wayland", false},
        GateCase{"6.5.3", "wayland", false}, GateCase{"6.9.0", "wayland", false}, GateCase{"6.10.1", "wayland", false},
        GateCase{"7.0.0", "wayland", false},
        // Other platforms never had it.
        GateCase{"6.4.2", "xcb", false}, GateCase{"6.4.2", "offscreen", false}, GateCase{"6.4.2", "", false},
        // A version that cannot be read: the wait on Wayland, nothing elsewhere.
        GateCase{"", "wayland", true}, GateCase{"six", "wayland", true}, GateCase{"6", "wayland", true},
        GateCase{".5.0", "wayland", true}, GateCase{"garbage", "xcb", false}),
    [](const testing::TestParamInfo<GateCase>& info) {
        // "Qt6_4_2_on_wayland": letters, digits and underscores only.
        std::string name = std::string("Qt") + info.param.version + "_on_" + info.param.platform;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return std::to_string(info.index) + "_" + name;
    });

}  // namespace
}  // namespace countdown
