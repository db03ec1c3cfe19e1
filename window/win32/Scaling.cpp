#include "window/win32/Scaling.h"

#include "clock/Design.h"
#include "platform/win32/WideText.h"

namespace countdown {

namespace {

int ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : kDesignDpi;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kDesignDpi;
}

}  // namespace

int WindowDpi(HWND hwnd) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto get = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    const UINT dpi = get ? get(hwnd) : 0;
    return dpi > 0 ? static_cast<int>(dpi) : ScreenDpi();
}

HFONT MakeFace(int pixels, int weight) {
    return CreateFontW(-pixels, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                       CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, platform::win32::Utf8ToWide(kDisplayFace).c_str());
}

int FormTextHeight(int dpi) {
    HFONT font = MakeFace(MulDiv(kFormFontPixels, dpi, kDesignDpi), FW_NORMAL);
    HDC screen = GetDC(nullptr);
    TEXTMETRICW tm{};
    HGDIOBJ old = SelectObject(screen, font);
    const bool measured = GetTextMetricsW(screen, &tm);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    DeleteObject(font);
    return measured && tm.tmHeight > 0 ? tm.tmHeight : MulDiv(kFormFontTextHeight, dpi, kDesignDpi);
}

SIZE ScaledClientSize(int dpi, int textHeight) {
    if (dpi == kDesignDpi || textHeight <= 0) return {kDesignClientWidth, kDesignClientHeight};
    return {MulDiv(kDesignClientWidth, textHeight, kFormFontTextHeight),
            MulDiv(kDesignClientHeight, textHeight, kFormFontTextHeight)};
}

}  // namespace countdown
