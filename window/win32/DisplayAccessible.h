// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// DisplayAccessible: what screen readers see of Label1 (TDisplayLabel), as
// the label's client object (OBJID_CLIENT), handed out from its
// WM_GETOBJECT. A read-only static text with no children: its name is the
// time the label shows (its window text, read afresh at each request), its
// description the text given at creation (what clicks and keys do), its
// location the label's rectangle on the screen, and its parent the system's
// object for the label's window (OBJID_WINDOW). Everything else it reports
// as "not supported" (DISP_E_MEMBERNOTFOUND, E_NOTIMPL) or "nothing there"
// (S_FALSE); it has no type information, so IDispatch calls by name fail.
//
// Usage, in the label's window procedure:
//
//   case WM_GETOBJECT:
//       if (DisplayAccessible::IsClientRequest(lParam))
//           if (const LRESULT answer = DisplayAccessible::Answer(hwnd, description, wParam)) return answer;
//       return DefWindowProcW(hwnd, message, wParam, lParam);  // the window object, UI Automation
//
// Threading: made on the label's thread, which must be in a single-threaded
// COM apartment (CoInitializeEx with COINIT_APARTMENTTHREADED) for Answer
// to hand the object out. Its methods then run on that thread, called
// directly from inside the apartment and through COM's marshalling from
// every other; reference counts are interlocked all the same.
//
// Hazards:
// - Clients keep the object as long as they like, past the label's end. It
//   holds the label's window handle, never the TDisplayLabel, and asks the
//   window system for everything, so once the window is gone its calls fail
//   with E_FAIL and it never touches freed memory.
// - Answer needs COM: without an apartment on the thread it returns 0, and
//   the window replies as DefWindowProcW does (the system's nameless
//   client object). The same when oleacc cannot be loaded: it and oleaut32
//   are loaded on the first request, from the system folder, and stay; a
//   request that finds either missing leaves the next one to try again.
// - Interface ids come from __uuidof, never from IID_IAccessible and its
//   kind: mingw-w64's liboleacc.a has a code stub of that name, and a link
//   that meets it before libuuid.a takes its bytes for the GUID.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <oleacc.h>

#include <string>

namespace countdown {

class DisplayAccessible final : public IAccessible {
public:
    // hwnd: the label's window; description: what the object reports as its
    // description, kept as given. The object starts with one reference,
    // the caller's.
    DisplayAccessible(HWND hwnd, std::wstring description);
    DisplayAccessible(const DisplayAccessible&) = delete;
    DisplayAccessible& operator=(const DisplayAccessible&) = delete;

    // Whether WM_GETOBJECT's lParam asks for the client object. Only the
    // low 32 bits count: 64-bit callers may pass OBJID_CLIENT sign- or
    // zero-extended.
    static bool IsClientRequest(LPARAM lParam);
    // WM_GETOBJECT's result for the client object: a new object for hwnd,
    // through LresultFromObject; 0 when it cannot be handed out.
    static LRESULT Answer(HWND hwnd, const std::wstring& description, WPARAM wParam);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argError) override;

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override;
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* helpFile, VARIANT child, LONG* topic) override;
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override;
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override;
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

private:
    // Only Release ends the object.
    ~DisplayAccessible() = default;
    // The label's rectangle in screen coordinates; false once its window is gone.
    bool ScreenRect(RECT& r) const;

    const HWND FHwnd;
    const std::wstring FDescription;
    LONG FRefs = 1;
};

}  // namespace countdown
