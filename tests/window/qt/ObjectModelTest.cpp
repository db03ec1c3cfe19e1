// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The Qt window's classes in Qt's own object model: each QObject class has a
// meta-object of its own (Q_OBJECT, through moc), so Qt knows it by its own
// name along the chain of classes it walks, qobject_cast tells it apart, and
// the accessibility factory answers for it by that name and no other.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

#include "clock/Announcements.h"
#include "tests/support/QtTestSupport.h"
#include "window/qt/Accessibility.h"
#include "window/qt/Application.h"
#include "window/qt/FrameWait.h"
#include "window/qt/Unit2.h"

namespace countdown {
namespace {

const auto* const kEnvironment =
    testing::AddGlobalTestEnvironment(new qttest::QtEnvironment("window_object_model_test"));

class ObjectModelTest : public testing::Test {
protected:
    void SetUp() override { form = std::make_unique<TForm2>(dir.filePath("missing.ini").toStdString()); }

    QTemporaryDir dir;
    std::unique_ptr<TForm2> form;
};

// The names are written out: without Q_OBJECT a class's staticMetaObject is
// its base's, and would agree with itself.
struct Named {
    QObject* object;
    const char* name;  // the class's own, with its namespace
    const char* base;  // its Qt base's, the next name Qt asks the factories for
};

TEST_F(ObjectModelTest, EveryClassOfTheWindowHasItsOwnMetaObject) {
    QtForm plainForm(nullptr, false);
    FrameWait frames(*form, [] {});
    const std::vector<Named> rows = {
        {QCoreApplication::instance(), "countdown::TApplication", "QApplication"},
        {form.get(), "countdown::TForm2", "countdown::QtForm"},
        {&plainForm, "countdown::QtForm", "QWidget"},
        {form->Label1, "countdown::TDisplayLabel", "QLabel"},
        {form->PopupMenu1, "countdown::TPopupMenu", "QMenu"},
        {form->CountUp1, "countdown::TMenuItem", "QAction"},
        {form->Notification1, "countdown::Notification", "QObject"},
        {&frames, "countdown::FrameWait", "QObject"},
    };
    for (const Named& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.object, nullptr);
        const QMetaObject* meta = row.object->metaObject();
        EXPECT_STREQ(meta->className(), row.name);
        ASSERT_NE(meta->superClass(), nullptr);
        EXPECT_STREQ(meta->superClass()->className(), row.base);
        EXPECT_TRUE(row.object->inherits(row.name));
    }
}

TEST_F(ObjectModelTest, QobjectCastTellsTheWindowsClassesFromTheirQtBases) {
    QLabel label;
    QMenu menu;
    QAction action(nullptr);
    QObject object;
    QWidget widget;
    EXPECT_EQ(qobject_cast<TDisplayLabel*>(static_cast<QObject*>(form->Label1)), form->Label1);
    EXPECT_EQ(qobject_cast<TDisplayLabel*>(&label), nullptr);
    EXPECT_EQ(qobject_cast<TPopupMenu*>(static_cast<QObject*>(form->PopupMenu1)), form->PopupMenu1);
    EXPECT_EQ(qobject_cast<TPopupMenu*>(&menu), nullptr);
    EXPECT_EQ(qobject_cast<TMenuItem*>(static_cast<QObject*>(form->CountUp1)), form->CountUp1);
    EXPECT_EQ(qobject_cast<TMenuItem*>(&action), nullptr);
    EXPECT_EQ(qobject_cast<Notification*>(static_cast<QObject*>(form->Notification1)), form->Notification1);
    EXPECT_EQ(qobject_cast<Notification*>(&object), nullptr);
    EXPECT_EQ(qobject_cast<QtForm*>(static_cast<QObject*>(form.get())), form.get());
    EXPECT_EQ(qobject_cast<TForm2*>(static_cast<QObject*>(form.get())), form.get());
    EXPECT_EQ(qobject_cast<QtForm*>(&widget), nullptr);
    EXPECT_EQ(qobject_cast<TApplication*>(QCoreApplication::instance()), QCoreApplication::instance());
}

// What Qt hands a reader, through the factory the application object
// installed: the window's own interfaces, as tests/window/qt/AccessibilityTest.cpp
// expects them.
struct Answer {
    const char* what;
    QObject* object;
    QAccessible::Role role;
    QString name;
};

TEST_F(ObjectModelTest, QtAsksTheFactoryByClassNameForEachPartOfTheWindow) {
    const std::vector<Answer> rows = {
        {"form", form.get(), QAccessible::Window, "Timer"},
        {"display", form->Label1, QAccessible::StaticText, "00 : 06 : 00"},
        {"menu", form->PopupMenu1, QAccessible::PopupMenu, "Timer menu"},
        {"radio entry", form->CountUp1, QAccessible::RadioButton, "Count Up"},
        {"entry", form->ResetTimer1, QAccessible::MenuItem, "Reset Timer"},
        {"notification", form->Notification1, QAccessible::Notification, ""},
    };
    for (const Answer& row : rows) {
        SCOPED_TRACE(row.what);
        QAccessibleInterface* found = QAccessible::queryAccessibleInterface(row.object);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->object(), row.object);
        EXPECT_EQ(found->role(), row.role);
        EXPECT_EQ(found->text(QAccessible::Name).toStdString(), row.name.toStdString());
    }
    // Only the window's own interfaces give these.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form.get())->text(QAccessible::Description),
              QString::fromStdString(AccessibleHint()));
    EXPECT_NE(QAccessible::queryAccessibleInterface(form->Label1)->textInterface(), nullptr);
    EXPECT_NE(QAccessible::queryAccessibleInterface(form->CountUp1)->actionInterface(), nullptr);
}

// The factory itself, asked as Qt asks it: by a class's name. The objects
// are the test's own, never given to Qt's cache, so that what the factory
// makes can be handed to the cache and deleted there.
struct Asked {
    const char* className;
    QObject* object;
    bool answers;
    QAccessible::Role role;
};

class FactoryTest : public testing::Test {
protected:
    void TearDown() override {
        for (QAccessible::Id id : kept) QAccessible::deleteAccessibleInterface(id);
    }

    QtForm window{nullptr, false};
    TDisplayLabel display{&window};
    TPopupMenu menu{&window, false};
    TMenuItem entry{QStringLiteral("Count Up"), &menu};
    Notification notification{&window};
    QLabel plainLabel;
    QMenu plainMenu;
    std::vector<QAccessible::Id> kept;
};

TEST_F(FactoryTest, AnswersForTheNameOfOneOfTheWindowsClassesAndNoOther) {
    entry.setCheckable(true);
    menu.addAction(&entry);
    const std::vector<Asked> rows = {
        {"countdown::QtForm", &window, true, QAccessible::Window},
        {"countdown::TDisplayLabel", &display, true, QAccessible::StaticText},
        {"countdown::TPopupMenu", &menu, true, QAccessible::PopupMenu},
        {"countdown::TMenuItem", &entry, true, QAccessible::RadioButton},
        {"countdown::Notification", &notification, true, QAccessible::Notification},
        // Qt's bases' names are Qt's factories' to answer.
        {"QWidget", &window, false, {}},
        {"QLabel", &display, false, {}},
        {"QMenu", &menu, false, {}},
        {"QAction", &entry, false, {}},
        {"QObject", &notification, false, {}},
        // A subclass's own name: Qt asks again with QtForm's.
        {"countdown::TForm2", &window, false, {}},
        // The name of one of ours with an object of another class.
        {"countdown::TDisplayLabel", &plainLabel, false, {}},
        {"countdown::TPopupMenu", &plainMenu, false, {}},
        {"countdown::QtForm", &display, false, {}},
        {"", &display, false, {}},
    };
    for (const Asked& row : rows) {
        SCOPED_TRACE(std::string(row.className) + " for a " + row.object->metaObject()->className());
        QAccessibleInterface* made = ClockInterfaces(QString::fromLatin1(row.className), row.object);
        if (made) kept.push_back(QAccessible::registerAccessibleInterface(made));
        EXPECT_EQ(made != nullptr, row.answers);
        if (!made || !row.answers) continue;
        EXPECT_EQ(made->object(), row.object);
        EXPECT_EQ(made->role(), row.role);
    }
}

}  // namespace
}  // namespace countdown
