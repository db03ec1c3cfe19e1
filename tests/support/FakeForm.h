// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// A form with no window system behind it: it keeps its outer size the way a
// real window does (a style change keeps the outer rectangle) and records
// what reaches the window.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Form.h"

namespace testsupport {

class FakeForm : public platform::TForm {
public:
    explicit FakeForm(platform::TFormBorderStyle border) : platform::TForm(nullptr) { SetBorderStyle(border); }

    std::vector<std::uint32_t> styleWrites;
    std::vector<int> heightWrites;
    int outerWidth = 400;
    int outerHeight = 300;
    int caption = 23;
    int repaints = 0;
    bool maximized = false;
    // When set, the form keeps a style word of its own, as Windows does: it
    // is what WindowStyle() reads, every write lands in it, and a test may
    // change it "from outside".
    std::optional<std::uint32_t> ownWord;

protected:
    void DoCreateWindow(std::uint32_t) override {}
    void DoApplyStyle(std::uint32_t style) override {
        styleWrites.push_back(style);
        if (ownWord) ownWord = style;
    }
    std::uint32_t DoWindowStyle() const override { return ownWord ? *ownWord : TForm::DoWindowStyle(); }
    TOuterSize DoOuterSize() const override { return {outerWidth, outerHeight}; }
    void DoSetOuterSize(int width, int height) override {
        outerWidth = width;
        if (height != outerHeight) heightWrites.push_back(height);
        outerHeight = height;
    }
    void DoRepaint() override { ++repaints; }
    int DoCaptionHeight() const override { return caption; }
    bool DoIsMaximized() const override { return maximized; }
};

}  // namespace testsupport
