// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The libraries the window loads on first use: each from the system folder,
// on a loader that takes the system-folder search and on one that refuses it
// (Windows 7 without its 2011 loader update), and a library that cannot be
// had, or a thread outside COM, costing the screen reader's object or the
// hint only until they can be had, with the window answering as the system's
// own meanwhile. The loader is a stand-in that records each call and
// refuses what a row says, and hands the rest to the system's.
#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/win32/MainWindow.h"
#include "window/win32/DisplayAccessible.h"
#include "window/win32/SystemLibrary.h"

namespace countdown {
namespace {

struct LoadCall {
    std::wstring name;
    DWORD flags;
};
std::vector<LoadCall> gCalls;
bool gRefuseSearchFlag = false;      // as a loader without the update does
std::vector<std::wstring> gMissing;  // libraries that "are not there"

HMODULE WINAPI StandInLoader(LPCWSTR name, HANDLE file, DWORD flags) {
    gCalls.push_back({name, flags});
    if (gRefuseSearchFlag && (flags & LOAD_LIBRARY_SEARCH_SYSTEM32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::wstring asked = name;
    for (const std::wstring& missing : gMissing) {
        if (asked.size() >= missing.size() &&
            asked.compare(asked.size() - missing.size(), missing.size(), missing) == 0) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return nullptr;
        }
    }
    return LoadLibraryExW(name, file, flags);
}

std::wstring SystemFolder() {
    wchar_t folder[MAX_PATH];
    const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder, n) + L"\\";
}

// Puts the stand-in in place, with nothing refused and no call recorded.
void UseStandInLoader() {
    gCalls.clear();
    gRefuseSearchFlag = false;
    gMissing.clear();
    SetLibraryLoader(StandInLoader);
}

// The stand-in, for the test's length.
class StandInLoaderTest : public testing::Test {
protected:
    void SetUp() override { UseStandInLoader(); }
    void TearDown() override { SetLibraryLoader(nullptr); }
};

struct LoaderRow {
    const char* name;
    bool refusesTheSearchFlag;
    bool libraryMissing;
    std::vector<DWORD> flagsAsked;  // each call's flags, in order
    friend void PrintTo(const LoaderRow& row, std::ostream* os) { *os << row.name; }
};

class LoadSystemLibraryTest : public StandInLoaderTest, public testing::WithParamInterface<LoaderRow> {};

TEST_P(LoadSystemLibraryTest, LoadsFromTheSystemFolderOnly) {
    const LoaderRow& row = GetParam();
    gRefuseSearchFlag = row.refusesTheSearchFlag;
    if (row.libraryMissing) gMissing = {L"oleacc.dll"};
    const HMODULE library = LoadSystemLibrary(L"oleacc.dll");

    ASSERT_EQ(gCalls.size(), row.flagsAsked.size());
    for (std::size_t i = 0; i < gCalls.size(); ++i) EXPECT_EQ(gCalls[i].flags, row.flagsAsked[i]) << "call " << i;
    EXPECT_EQ(gCalls[0].name, L"oleacc.dll");
    // The second try names the system folder's file, never a bare name.
    if (gCalls.size() > 1) {
        EXPECT_EQ(gCalls[1].name, SystemFolder() + L"oleacc.dll");
    }
    if (row.libraryMissing) {
        EXPECT_EQ(library, nullptr);
    } else {
        // The very module the system folder holds.
        const HMODULE systems = LoadLibraryExW((SystemFolder() + L"oleacc.dll").c_str(), nullptr, 0);
        ASSERT_NE(systems, nullptr);
        EXPECT_EQ(library, systems);
        FreeLibrary(systems);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Loaders, LoadSystemLibraryTest,
    testing::Values(
        LoaderRow{"WithTheSearchFlag", false, false, {LOAD_LIBRARY_SEARCH_SYSTEM32}},
        LoaderRow{"WithoutTheSearchFlag", true, false, {LOAD_LIBRARY_SEARCH_SYSTEM32, LOAD_WITH_ALTERED_SEARCH_PATH}},
        LoaderRow{"MissingWithTheSearchFlag", false, true, {LOAD_LIBRARY_SEARCH_SYSTEM32}},
        LoaderRow{
            "MissingWithoutTheSearchFlag", true, true, {LOAD_LIBRARY_SEARCH_SYSTEM32, LOAD_WITH_ALTERED_SEARCH_PATH}}),
    [](const testing::TestParamInfo<LoaderRow>& info) { return info.param.name; });

struct TooltipCount {
    HWND owner;
    int n;
};

BOOL CALLBACK CountTooltip(HWND hwnd, LPARAM param) {
    auto* count = reinterpret_cast<TooltipCount*>(param);
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    if (lstrcmpiW(name, TOOLTIPS_CLASSW) == 0 && GetWindow(hwnd, GW_OWNER) == count->owner) ++count->n;
    return TRUE;
}

// The main window, with the stand-in loader in place.
class LibraryWindowTest : public testsupport::MainWindowTest {
protected:
    void SetUp() override {
        UseStandInLoader();
        MainWindowTest::SetUp();
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        SetLibraryLoader(nullptr);
    }

    // The role of the label's client object as a screen reader gets it:
    // ours is a static text, the system's own a client area.
    LONG ClientRole() {
        IAccessible* object = nullptr;
        if (AccessibleObjectFromWindow(form->Label1->Handle(), static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                       reinterpret_cast<void**>(&object)) != S_OK)
            return -1;
        VARIANT self;
        V_VT(&self) = VT_I4;
        V_I4(&self) = CHILDID_SELF;
        VARIANT role;
        const HRESULT hr = object->get_accRole(self, &role);
        object->Release();
        return SUCCEEDED(hr) && V_VT(&role) == VT_I4 ? V_I4(&role) : -1;
    }

    // The tooltips the window owns.
    int Tooltips() {
        TooltipCount count{form->Handle(), 0};
        EnumThreadWindows(GetCurrentThreadId(), CountTooltip, reinterpret_cast<LPARAM>(&count));
        return count.n;
    }

    void MovePointerOverTheDisplay() { SendMessageW(form->Label1->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5)); }
};

TEST_F(LibraryWindowTest, WithoutOleaccReadersGetTheSystemsObjectUntilItCanBeLoaded) {
    gMissing = {L"oleacc.dll"};
    EXPECT_EQ(ClientRole(), ROLE_SYSTEM_CLIENT);
    gMissing.clear();
    EXPECT_EQ(ClientRole(), ROLE_SYSTEM_STATICTEXT);
}

TEST_F(LibraryWindowTest, WithoutComctl32ThereIsNoHintUntilItCanBeLoaded) {
    gMissing = {L"comctl32.dll"};
    MovePointerOverTheDisplay();
    EXPECT_EQ(Tooltips(), 0);
    gMissing.clear();
    MovePointerOverTheDisplay();
    EXPECT_EQ(Tooltips(), 1);
    for (const LoadCall& call : gCalls) {
        if (call.name.find(L"comctl32") != std::wstring::npos) {
            EXPECT_EQ(call.flags, static_cast<DWORD>(LOAD_LIBRARY_SEARCH_SYSTEM32)) << "comctl32 loaded by a search";
        }
    }
}

// Outside a COM apartment the object cannot be handed out: no answer, so
// the window answers as the system's own; the same label answers on its
// own thread, which is in one.
TEST_F(LibraryWindowTest, OutsideACOMApartmentThereIsNoAnswer) {
    const HWND label = form->Label1->Handle();
    LRESULT outside = 1;
    std::thread([&] { outside = DisplayAccessible::Answer(label, L"described", 0); }).join();
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(ClientRole(), ROLE_SYSTEM_STATICTEXT);
}

}  // namespace
}  // namespace countdown
