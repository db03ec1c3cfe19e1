// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Label1 as screen readers see it, in process on the real window system: a
// TForm2 over a settings file of the test's own, its display asked for its
// client object the way a screen reader asks (WM_GETOBJECT through
// AccessibleObjectFromWindow), and an in-process win-event hook counting
// the name changes the clock raises over clicks, keys, menu commands and
// real ticks. (Under Wine the system's own accessibility proxies are too
// thin to read the window from another process.)
#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <oleacc.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/win32/WideText.h"
#include "tests/support/win32/MainWindow.h"
#include "window/win32/Unit2.h"

namespace countdown {
namespace {

using std::chrono::milliseconds;

struct ReleaseCom {
    void operator()(IUnknown* object) const { object->Release(); }
};
template <class T>
using Com = std::unique_ptr<T, ReleaseCom>;

VARIANT Self() {
    VARIANT v;
    V_VT(&v) = VT_I4;
    V_I4(&v) = CHILDID_SELF;
    return v;
}

VARIANT Child(LONG id) {
    VARIANT v = Self();
    V_I4(&v) = id;
    return v;
}

// A BSTR property as text; "<error>" when the call fails.
std::wstring Text(HRESULT hr, BSTR text) {
    std::wstring out = SUCCEEDED(hr) && text ? std::wstring(text, SysStringLen(text)) : L"<error>";
    SysFreeString(text);
    return out;
}

std::wstring Name(IAccessible& object) {
    BSTR name = nullptr;
    const HRESULT hr = object.get_accName(Self(), &name);
    return Text(hr, name);
}

// Ours are (label, OBJID_CLIENT, CHILDID_SELF); the marker, raised by the
// test after each step, shows that every event before it has arrived.
constexpr LONG kMarker = 4711;

struct NameChange {
    HWND hwnd;
    LONG object;
    LONG child;
};
std::vector<NameChange> gNameChanges;

void CALLBACK OnNameChange(HWINEVENTHOOK, DWORD, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
    gNameChanges.push_back({hwnd, object, child});
}

class DisplayAccessibleTest : public testsupport::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (form) label = form->Label1->Handle();
    }

    Com<IAccessible> ClientObject() {
        IAccessible* object = nullptr;
        EXPECT_EQ(AccessibleObjectFromWindow(label, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                             reinterpret_cast<void**>(&object)),
                  S_OK);
        return Com<IAccessible>(object);
    }

    HWND label = nullptr;
};

TEST_F(DisplayAccessibleTest, ClientObjectIsAReadOnlyTextNamedByTheTimeShown) {
    Com<IAccessible> object = ClientObject();
    ASSERT_TRUE(object);
    EXPECT_EQ(Name(*object), L"00 : 16 : 40");

    VARIANT role, state;
    ASSERT_EQ(object->get_accRole(Self(), &role), S_OK);
    EXPECT_EQ(V_VT(&role), VT_I4);
    EXPECT_EQ(V_I4(&role), ROLE_SYSTEM_STATICTEXT);
    // The form is never shown here.
    ASSERT_EQ(object->get_accState(Self(), &state), S_OK);
    EXPECT_EQ(V_VT(&state), VT_I4);
    EXPECT_EQ(V_I4(&state), STATE_SYSTEM_READONLY | STATE_SYSTEM_INVISIBLE);

    BSTR text = nullptr;
    const HRESULT described = object->get_accDescription(Self(), &text);
    const std::string description = platform::win32::WideToUtf8(Text(described, text));
    for (const char* phrase : {kDisplayHint, "Space", "Return", "Enter", "Menu key", "Shift+F10"})
        EXPECT_NE(description.find(phrase), std::string::npos) << "no \"" << phrase << "\" in the description";

    RECT r{};
    GetWindowRect(label, &r);
    LONG left = 0, top = 0, width = 0, height = 0;
    ASSERT_EQ(object->accLocation(&left, &top, &width, &height, Self()), S_OK);
    EXPECT_EQ(left, r.left);
    EXPECT_EQ(top, r.top);
    EXPECT_EQ(width, r.right - r.left);
    EXPECT_EQ(height, r.bottom - r.top);
    EXPECT_GT(width, 0);
    VARIANT hit;
    EXPECT_EQ(object->accHitTest((r.left + r.right) / 2, (r.top + r.bottom) / 2, &hit), S_OK);
    EXPECT_EQ(V_VT(&hit), VT_I4);
    EXPECT_EQ(object->accHitTest(r.right + 5, r.top, &hit), S_FALSE);
    EXPECT_EQ(V_VT(&hit), VT_EMPTY);

    LONG children = -1;
    EXPECT_EQ(object->get_accChildCount(&children), S_OK);
    EXPECT_EQ(children, 0);

    // The parent is the system's object for the label's own window.
    IDispatch* parent = nullptr;
    ASSERT_EQ(object->get_accParent(&parent), S_OK);
    ASSERT_NE(parent, nullptr);
    Com<IDispatch> parentHeld(parent);
    IOleWindow* window = nullptr;
    ASSERT_EQ(parent->QueryInterface(__uuidof(IOleWindow), reinterpret_cast<void**>(&window)), S_OK);
    Com<IOleWindow> windowHeld(window);
    HWND parentHwnd = nullptr;
    EXPECT_EQ(window->GetWindow(&parentHwnd), S_OK);
    EXPECT_EQ(parentHwnd, label);

    // The name is read afresh: a menu command shows another time.
    Command(form->CountUp1);
    EXPECT_EQ(Name(*object), L"00 : 00 : 00");
}

TEST_F(DisplayAccessibleTest, AnswersWhatItDoesNotHaveAsSuch) {
    Com<IAccessible> object = ClientObject();
    ASSERT_TRUE(object);
    BSTR text = nullptr;
    IDispatch* child = nullptr;
    VARIANT v;
    LONG topic = 0;
    const struct {
        const char* name;
        std::function<HRESULT()> call;
        HRESULT expected;
    } rows[] = {
        {"name of a child", [&] { return object->get_accName(Child(1), &text); }, E_INVALIDARG},
        {"a child", [&] { return object->get_accChild(Child(1), &child); }, E_INVALIDARG},
        {"value", [&] { return object->get_accValue(Self(), &text); }, DISP_E_MEMBERNOTFOUND},
        {"help", [&] { return object->get_accHelp(Self(), &text); }, DISP_E_MEMBERNOTFOUND},
        {"help topic", [&] { return object->get_accHelpTopic(&text, Self(), &topic); }, DISP_E_MEMBERNOTFOUND},
        {"keyboard shortcut", [&] { return object->get_accKeyboardShortcut(Self(), &text); }, DISP_E_MEMBERNOTFOUND},
        {"default action", [&] { return object->get_accDefaultAction(Self(), &text); }, DISP_E_MEMBERNOTFOUND},
        {"do default action", [&] { return object->accDoDefaultAction(Self()); }, DISP_E_MEMBERNOTFOUND},
        {"selection", [&] { return object->get_accSelection(&v); }, DISP_E_MEMBERNOTFOUND},
        {"select", [&] { return object->accSelect(SELFLAG_TAKEFOCUS, Self()); }, DISP_E_MEMBERNOTFOUND},
        {"focus (the form has it)", [&] { return object->get_accFocus(&v); }, S_FALSE},
        {"first child", [&] { return object->accNavigate(NAVDIR_FIRSTCHILD, Self(), &v); }, S_FALSE},
        {"set name", [&] { return object->put_accName(Self(), nullptr); }, E_NOTIMPL},
        {"set value", [&] { return object->put_accValue(Self(), nullptr); }, E_NOTIMPL},
        {"invoke",
         [&] {
             return object->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_PROPERTYGET, nullptr, nullptr, nullptr, nullptr);
         },
         DISP_E_MEMBERNOTFOUND},
    };
    for (const auto& row : rows) {
        text = nullptr;
        child = nullptr;
        EXPECT_EQ(row.call(), row.expected) << row.name;
        EXPECT_EQ(text, nullptr) << row.name;
        EXPECT_EQ(child, nullptr) << row.name;
    }
}

// WM_GETOBJECT's object id is a 32-bit value that 64-bit callers may widen
// either way; both must reach the label's object, and other ids must not.
TEST_F(DisplayAccessibleTest, AnswersTheClientRequestHoweverItsIdIsWidened) {
    const struct {
        const char* name;
        LPARAM id;
    } rows[] = {
        {"sign-extended", static_cast<LPARAM>(OBJID_CLIENT)},
        {"zero-extended", static_cast<LPARAM>(static_cast<DWORD>(OBJID_CLIENT))},
    };
    for (const auto& row : rows) {
        const LRESULT answer = SendMessageW(label, WM_GETOBJECT, 0, row.id);
        ASSERT_GT(answer, 0) << row.name;
        IAccessible* object = nullptr;
        ASSERT_EQ(ObjectFromLresult(answer, __uuidof(IAccessible), 0, reinterpret_cast<void**>(&object)), S_OK)
            << row.name;
        Com<IAccessible> held(object);
        EXPECT_EQ(Name(*object), L"00 : 16 : 40") << row.name;
    }
    EXPECT_EQ(SendMessageW(label, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_WINDOW)), 0);
}

TEST_F(DisplayAccessibleTest, OutlivesTheWindowWithoutReachingIt) {
    Com<IAccessible> object = ClientObject();
    ASSERT_TRUE(object);
    form.reset();
    ASSERT_FALSE(IsWindow(label));
    EXPECT_EQ(Name(*object), L"<error>");
    VARIANT role;
    EXPECT_TRUE(FAILED(object->get_accRole(Self(), &role)));
    LONG left, top, width, height;
    EXPECT_TRUE(FAILED(object->accLocation(&left, &top, &width, &height, Self())));
    IDispatch* parent = nullptr;
    EXPECT_TRUE(FAILED(object->get_accParent(&parent)));
    EXPECT_EQ(parent, nullptr);
    // Ours was the last reference.
    EXPECT_EQ(object.release()->Release(), 0u);
}

// The name changes screen readers hear: one for each start, pause, reset
// and change of direction, whatever route it came by; none for ticks or
// for "Show Window".
TEST_F(DisplayAccessibleTest, AnnouncesTheClocksChangesAndNotItsTicks) {
    gNameChanges.clear();
    const std::unique_ptr<std::remove_pointer_t<HWINEVENTHOOK>, decltype(&UnhookWinEvent)> hook(
        SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr, &OnNameChange, GetCurrentProcessId(),
                        0, WINEVENT_OUTOFCONTEXT),
        &UnhookWinEvent);
    ASSERT_NE(hook, nullptr);
    const auto count = [this](LONG child) {
        int n = 0;
        for (const NameChange& e : gNameChanges)
            if (e.hwnd == label && e.object == OBJID_CLIENT && e.child == child) ++n;
        return n;
    };
    // Until the marker raised now has arrived, with all that came before it.
    const auto settle = [&] {
        const int markers = count(kMarker);
        NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, label, OBJID_CLIENT, kMarker);
        return testsupport::PumpUntil([&] { return count(kMarker) > markers; }, milliseconds(10000));
    };
    const auto key = [this](WPARAM vk, LPARAM scan) { SendMessageW(form->Handle(), WM_KEYDOWN, vk, scan); };
    const struct {
        const char* name;
        std::function<void()> act;
        int announced;
    } steps[] = {
        {"Space starts", [&] { key(VK_SPACE, 0x00390001); }, 1},
        {"ticks", [&] { EXPECT_TRUE(Ticks(2)) << "the running clock did not tick twice"; }, 0},
        {"a click pauses", [&] { Click(); }, 1},
        {"Return starts", [&] { key(VK_RETURN, 0x001C0001); }, 1},
        {"Reset Timer", [&] { Command(form->ResetTimer1); }, 1},
        {"Count Up", [&] { Command(form->CountUp1); }, 1},
        {"Count Down", [&] { Command(form->CountDown1); }, 1},
        {"Show Window", [&] { Command(form->Showwindow1); }, 0},
        {"a tick's handler by hand", [&] { form->SVATimer1Timer(form.get()); }, 0},
    };
    int expected = 0;
    for (const auto& step : steps) {
        step.act();
        expected += step.announced;
        ASSERT_TRUE(settle()) << step.name << ": the marker event never arrived";
        EXPECT_EQ(count(CHILDID_SELF), expected) << "after " << step.name;
    }
    // The steps did what they say: the clock was reset, and a tick by hand
    // moved the count down from there.
    EXPECT_EQ(Shown(), L"00 : 16 : 39");
}

}  // namespace
}  // namespace countdown
