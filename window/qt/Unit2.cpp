// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "window/qt/Unit2.h"

#include <QAction>
#include <QActionGroup>
#include <QFontMetrics>
#include <QIcon>
#include <QKeyEvent>

#include <cmath>

#include "clock/Announcements.h"
#include "clock/Design.h"
#include "clock/KeyCommands.h"
#include "window/qt/Accessibility.h"

namespace countdown {

namespace {

const QColor kCream(255, 251, 240);

KeyPress KeyPressOf(const QKeyEvent& event, bool repeated) {
    KeyPress press;
    switch (event.key()) {
    case Qt::Key_Space:
        press.key = Key::Space;
        break;
    case Qt::Key_Return:
        press.key = Key::Return;
        break;
    case Qt::Key_Enter:
        press.key = Key::Enter;
        break;
    case Qt::Key_Menu:
        press.key = Key::Menu;
        break;
    case Qt::Key_F10:
        press.key = Key::F10;
        break;
    default:
        break;
    }
    const Qt::KeyboardModifiers mods = event.modifiers();
    press.shift = mods.testFlag(Qt::ShiftModifier);
    press.control = mods.testFlag(Qt::ControlModifier);
    press.alt = mods.testFlag(Qt::AltModifier);
    press.autoRepeat = repeated;
    return press;
}

}  // namespace

// ---- TForm2 ----

TForm2::TForm2(std::string settingsPath) : QtForm(nullptr), ClockForm(this) {
    SetName("Form2");
    setWindowTitle(QStringLiteral("Timer"));
    setWindowIcon(QIcon(QStringLiteral(":/countdown/countdown.png")));
    // The form's font at the screen's density, and the design's size scaled
    // by how tall its text comes out (clock/Design.h).
    QFont formFont(QString::fromLatin1(kDisplayFace));
    formFont.setPixelSize(FormFontPixelsAt(logicalDpiY()));
    setFont(formFont);
    const ClientSize client = ScaledClientSize(logicalDpiY(), QFontMetrics(formFont).height());
    resize(client.width, client.height);
    // Black; Qt's backing store double-buffers every paint of the window.
    QPalette colors = palette();
    colors.setColor(QPalette::Window, Qt::black);
    setPalette(colors);
    setAutoFillBackground(true);

    // The form takes the focus when the window is active and hands it on to
    // Label1, so that a screen reader that follows the focus reads the time;
    // the keys come back to the form (keyPressEvent). Label1 keeps no focus
    // policy of its own: a label that has one edits its text through a text
    // document, which tells readers of every new second.
    setFocusPolicy(Qt::StrongFocus);
    CreateLabel(double(client.height) / kDesignClientHeight);
    setFocusProxy(Label1);
    CreateMenu();
    Notification1 = new Notification(this);
    Open({*Label1, *CountUp1, *CountDown1}, std::move(settingsPath));
}

// The ticks end before the display goes.
TForm2::~TForm2() { StopTicks(); }

void TForm2::CreateLabel(double scale) {
    Label1 = new TDisplayLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(rect());
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setText(QStringLiteral("HH : MM : SS"));
    QFont face(QString::fromLatin1(kDisplayFace));
    face.setStyleHint(QFont::SansSerif);
    face.setBold(true);
    face.setPixelSize(int(std::lround(kLabelDesignPixels * scale)));
    Label1->setFont(face);
    QPalette colors = Label1->palette();
    colors.setColor(QPalette::WindowText, kCream);
    Label1->setPalette(colors);
    Label1->setToolTip(QString::fromLatin1(kDisplayHint));
    // A label without an accessible name tells screen readers of every new
    // text, and a reader speaks the focused display's every second. With one
    // it leaves that to TDisplayLabel; readers still get the time shown as
    // its name (window/qt/Accessibility.cpp), read afresh whenever they ask.
    Label1->setAccessibleName(QStringLiteral("time"));
    Label1->setContextMenuPolicy(Qt::CustomContextMenu);
    Label1->OnClick = [this] { Run(&ClockForm::Label1Click); };
    connect(Label1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { PopupMenu1At(at); });
}

TMenuItem* TForm2::AddEntry(const MenuEntry& entry, QActionGroup* radioGroup) {
    auto* item = new TMenuItem(QString::fromLatin1(entry.caption), PopupMenu1);
    item->setObjectName(QString::fromLatin1(entry.name));
    if (entry.radio) {
        item->setCheckable(true);
        radioGroup->addAction(item);
        // Readers keep what they were told: the check that goes tells them too.
        connect(item, &QAction::toggled, this, [item] { NotifyChecked(*item); });
    }
    PopupMenu1->addAction(item);
    connect(item, &QAction::triggered, this, [this, handler = entry.handler] { Run(handler); });
    return item;
}

void TForm2::CreateMenu() {
    // Workaround: the menu holds the input that closes it only where the
    // running Qt has the Wayland crash (below 6.5, window/qt/FrameWait.h).
    PopupMenu1 = new TPopupMenu(this, FrameWait::NeededOnThisPlatform());
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto* direction = new QActionGroup(PopupMenu1);
    direction->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    Showwindow1 = AddEntry(kShowwindow1, direction);
    ResetTimer1 = AddEntry(kResetTimer1, direction);
    CountUp1 = AddEntry(kCountUp1, direction);
    CountDown1 = AddEntry(kCountDown1, direction);
}

void TForm2::ClockChanged(ClockChange change) {
    if (Label1 && Notification1)
        AnnounceChange(*Label1, *Notification1, QString::fromStdString(ChangeAnnouncement(change)),
                       change != ClockChange::Started);
}

void TForm2::PopupMenu1At(const QPoint& labelPoint) { PopupMenu1->popup(Label1->mapToGlobal(labelPoint)); }

void TForm2::PopupMenu1AtCentre() { PopupMenu1At(Label1->rect().center()); }

void TForm2::keyPressEvent(QKeyEvent* event) {
    const bool repeated = event->isAutoRepeat() ||
                          (event->key() == FReleasedKey && event->timestamp() == FReleasedAt && FReleasedAt != 0);
    if (KeyPressed(KeyPressOf(*event, repeated)))
        event->accept();
    else
        QtForm::keyPressEvent(event);
}

void TForm2::keyReleaseEvent(QKeyEvent* event) {
    FReleasedKey = event->key();
    FReleasedAt = event->timestamp();
    QtForm::keyReleaseEvent(event);
}

void TForm2::resizeEvent(QResizeEvent* event) {
    QtForm::resizeEvent(event);
    Label1->setGeometry(rect());
}

}  // namespace countdown
