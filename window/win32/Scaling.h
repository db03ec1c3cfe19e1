// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The window's sizes and faces at the density of its screen.
//
// Threading: main thread only (the faces are GDI objects of the caller's).
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace countdown {

// The density of the screen a window is on: per screen where the system
// says so (GetDpiForWindow, Windows 10 and Wine), else the system's.
int WindowDpi(HWND hwnd);

// The display face at a character height in pixels and a weight (FW_BOLD,
// ...); nullptr when the system refuses. The caller deletes it.
HFONT MakeFace(int pixels, int weight);

// The text height of the form's font at a density.
int FormTextHeight(int dpi);

// The height of a window caption at a density: GetSystemMetricsForDpi where
// the system has it (Windows 10 1607 and later, Wine), else the system's
// own metric, which reports the system's density.
int CaptionHeightAt(int dpi);

// The outer rectangle a window of these styles needs around a client area
// of this size, at a density: AdjustWindowRectExForDpi where the system has
// it, else AdjustWindowRectEx (the system's density).
RECT OuterRectFor(SIZE client, DWORD style, DWORD exStyle, int dpi);

// The client size of the design at a density: the form's font measured
// there, and the design scaled by its text height (clock/Design.h).
SIZE ClientSizeAt(int dpi);

}  // namespace countdown
