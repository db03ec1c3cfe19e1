// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "window/win32/DisplayAccessible.h"

#include <mutex>
#include <new>
#include <utility>

#include "window/win32/SystemLibrary.h"

namespace countdown {

namespace {

// oleacc and oleaut32, loaded when a screen reader first asks: most runs
// never need them. A function that cannot be had is nullptr, and what needs
// it fails as it would without a screen reader's help; the next request
// tries again, and what it gets is kept once all of it is there.
struct Accessibility {
    using LresultFromObjectFn = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
    using CreateStdAccessibleObjectFn = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
    using SysAllocStringLenFn = BSTR(WINAPI*)(const OLECHAR*, UINT);

    LresultFromObjectFn lresultFromObject = nullptr;
    CreateStdAccessibleObjectFn createStdAccessibleObject = nullptr;
    SysAllocStringLenFn sysAllocStringLen = nullptr;

    bool Complete() const { return lresultFromObject && createStdAccessibleObject && sysAllocStringLen; }
};

// Requests arrive on the label's thread; the lock covers a client that
// calls in from another all the same.
Accessibility Libraries() {
    static std::mutex lock;
    static Accessibility libraries;
    const std::lock_guard<std::mutex> hold(lock);
    if (!libraries.Complete()) {
        const HMODULE oleacc = LoadSystemLibrary(L"oleacc.dll");
        const HMODULE oleaut = LoadSystemLibrary(L"oleaut32.dll");
        libraries = Accessibility{
            SystemFunction<Accessibility::LresultFromObjectFn>(oleacc, "LresultFromObject"),
            SystemFunction<Accessibility::CreateStdAccessibleObjectFn>(oleacc, "CreateStdAccessibleObject"),
            SystemFunction<Accessibility::SysAllocStringLenFn>(oleaut, "SysAllocStringLen")};
    }
    return libraries;
}

// What VariantInit does, without loading oleaut32 for it.
void Empty(VARIANT* v) { V_VT(v) = VT_EMPTY; }

bool IsSelf(const VARIANT& child) { return V_VT(&child) == VT_I4 && V_I4(&child) == CHILDID_SELF; }

void SetI4(VARIANT* v, LONG value) {
    V_VT(v) = VT_I4;
    V_I4(v) = value;
}

HRESULT NewBstr(const wchar_t* text, size_t length, BSTR* out) {
    const auto allocate = Libraries().sysAllocStringLen;
    *out = allocate ? allocate(text, static_cast<UINT>(length)) : nullptr;
    return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

DisplayAccessible::DisplayAccessible(HWND hwnd, std::wstring description)
    : FHwnd(hwnd), FDescription(std::move(description)) {}

bool DisplayAccessible::IsClientRequest(LPARAM lParam) {
    return static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT);
}

LRESULT DisplayAccessible::Answer(HWND hwnd, const std::wstring& description, WPARAM wParam) {
    const auto handOut = Libraries().lresultFromObject;
    if (!handOut) return 0;
    auto* object = new (std::nothrow) DisplayAccessible(hwnd, description);
    if (!object) return 0;
    const LRESULT answer = handOut(__uuidof(IAccessible), wParam, object);
    // The LRESULT holds references of its own; ours goes.
    object->Release();
    // An error comes back as an HRESULT in the low 32 bits.
    if (answer == 0 || FAILED(static_cast<HRESULT>(answer))) return 0;
    return answer;
}

bool DisplayAccessible::ScreenRect(RECT& r) const {
    if (!GetClientRect(FHwnd, &r)) return false;
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    if (!ClientToScreen(FHwnd, &corners[0]) || !ClientToScreen(FHwnd, &corners[1])) return false;
    r = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    return true;
}

// IUnknown

HRESULT DisplayAccessible::QueryInterface(REFIID riid, void** object) {
    if (!object) return E_POINTER;
    if (IsEqualIID(riid, __uuidof(IUnknown)) || IsEqualIID(riid, __uuidof(IDispatch)) ||
        IsEqualIID(riid, __uuidof(IAccessible))) {
        *object = static_cast<IAccessible*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG DisplayAccessible::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&FRefs)); }

ULONG DisplayAccessible::Release() {
    const LONG left = InterlockedDecrement(&FRefs);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

// IDispatch: no type information, so nothing is reached by name.

HRESULT DisplayAccessible::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT DisplayAccessible::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

HRESULT DisplayAccessible::GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) {
    if (ids)
        for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

HRESULT DisplayAccessible::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
    return DISP_E_MEMBERNOTFOUND;
}

// IAccessible: what the label is.

HRESULT DisplayAccessible::get_accParent(IDispatch** parent) {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    if (!IsWindow(FHwnd)) return E_FAIL;
    const auto create = Libraries().createStdAccessibleObject;
    if (!create) return E_FAIL;
    return create(FHwnd, OBJID_WINDOW, __uuidof(IDispatch), reinterpret_cast<void**>(parent));
}

HRESULT DisplayAccessible::get_accChildCount(LONG* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT DisplayAccessible::get_accChild(VARIANT, IDispatch** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    return E_INVALIDARG;  // no children
}

HRESULT DisplayAccessible::get_accName(VARIANT child, BSTR* name) {
    if (!name) return E_POINTER;
    *name = nullptr;
    if (!IsSelf(child)) return E_INVALIDARG;
    if (!IsWindow(FHwnd)) return E_FAIL;
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(FHwnd)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(FHwnd, text.data(), static_cast<int>(text.size()))));
    return NewBstr(text.data(), text.size(), name);
}

HRESULT DisplayAccessible::get_accDescription(VARIANT child, BSTR* description) {
    if (!description) return E_POINTER;
    *description = nullptr;
    if (!IsSelf(child)) return E_INVALIDARG;
    if (!IsWindow(FHwnd)) return E_FAIL;
    return NewBstr(FDescription.data(), FDescription.size(), description);
}

HRESULT DisplayAccessible::get_accRole(VARIANT child, VARIANT* role) {
    if (!role) return E_POINTER;
    Empty(role);
    if (!IsSelf(child)) return E_INVALIDARG;
    if (!IsWindow(FHwnd)) return E_FAIL;
    SetI4(role, ROLE_SYSTEM_STATICTEXT);
    return S_OK;
}

HRESULT DisplayAccessible::get_accState(VARIANT child, VARIANT* state) {
    if (!state) return E_POINTER;
    Empty(state);
    if (!IsSelf(child)) return E_INVALIDARG;
    if (!IsWindow(FHwnd)) return E_FAIL;
    LONG bits = STATE_SYSTEM_READONLY;
    if (!IsWindowVisible(FHwnd)) bits |= STATE_SYSTEM_INVISIBLE;
    SetI4(state, bits);
    return S_OK;
}

HRESULT DisplayAccessible::accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) {
    if (!left || !top || !width || !height) return E_POINTER;
    *left = *top = *width = *height = 0;
    if (!IsSelf(child)) return E_INVALIDARG;
    RECT r{};
    if (!IsWindow(FHwnd) || !ScreenRect(r)) return E_FAIL;
    *left = r.left;
    *top = r.top;
    *width = r.right - r.left;
    *height = r.bottom - r.top;
    return S_OK;
}

HRESULT DisplayAccessible::accHitTest(LONG x, LONG y, VARIANT* child) {
    if (!child) return E_POINTER;
    Empty(child);
    RECT r{};
    if (!IsWindow(FHwnd) || !ScreenRect(r)) return E_FAIL;
    if (!PtInRect(&r, POINT{x, y})) return S_FALSE;
    SetI4(child, CHILDID_SELF);
    return S_OK;
}

HRESULT DisplayAccessible::get_accFocus(VARIANT* child) {
    if (!child) return E_POINTER;
    Empty(child);
    if (!IsWindow(FHwnd)) return E_FAIL;
    if (GetFocus() != FHwnd) return S_FALSE;  // the form has the keyboard, not the label
    SetI4(child, CHILDID_SELF);
    return S_OK;
}

HRESULT DisplayAccessible::accNavigate(LONG direction, VARIANT start, VARIANT* end) {
    if (!end) return E_POINTER;
    Empty(end);
    if (!IsSelf(start) || direction < NAVDIR_UP || direction > NAVDIR_LASTCHILD) return E_INVALIDARG;
    return S_FALSE;  // no children, and nothing beside it in the form
}

// What a static text does not have.

HRESULT DisplayAccessible::get_accValue(VARIANT, BSTR* value) {
    if (value) *value = nullptr;
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT DisplayAccessible::get_accHelp(VARIANT, BSTR* help) {
    if (help) *help = nullptr;
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT DisplayAccessible::get_accHelpTopic(BSTR* helpFile, VARIANT, LONG* topic) {
    if (helpFile) *helpFile = nullptr;
    if (topic) *topic = -1;
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT DisplayAccessible::get_accKeyboardShortcut(VARIANT, BSTR* shortcut) {
    if (shortcut) *shortcut = nullptr;
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT DisplayAccessible::get_accSelection(VARIANT* children) {
    if (children) Empty(children);
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT DisplayAccessible::get_accDefaultAction(VARIANT, BSTR* action) {
    if (action) *action = nullptr;
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT DisplayAccessible::accSelect(LONG, VARIANT) { return DISP_E_MEMBERNOTFOUND; }

HRESULT DisplayAccessible::accDoDefaultAction(VARIANT) { return DISP_E_MEMBERNOTFOUND; }

HRESULT DisplayAccessible::put_accName(VARIANT, BSTR) { return E_NOTIMPL; }

HRESULT DisplayAccessible::put_accValue(VARIANT, BSTR) { return E_NOTIMPL; }

}  // namespace countdown
