// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

#include "clock/ClockForm.h"

#include <utility>

#include "clock/ErrorBox.h"
#include "clock/FormComponents.h"
#include "clock/TimeText.h"
#include "components/SVATimer.h"
#include "components/TitleBar.h"
#include "platform/Form.h"

namespace countdown {

using platform::TObject;

const ClockForm::MenuEntry ClockForm::kShowwindow1{"Showwindow1", "Show Window", false, &ClockForm::Showwindow1Click};
const ClockForm::MenuEntry ClockForm::kResetTimer1{"ResetTimer1", "Reset Timer", false, &ClockForm::ResetTimer1Click};
const ClockForm::MenuEntry ClockForm::kCountUp1{"CountUp1", "Count Up", true, &ClockForm::CountUp1Click};
const ClockForm::MenuEntry ClockForm::kCountDown1{"CountDown1", "Count Down", true, &ClockForm::CountDown1Click};

ClockForm::ClockForm(platform::TForm* form) : FForm(*form) {
    SVATimer1 = CreateSVATimer1(form, [this](TObject* Sender) { SVATimer1Timer(Sender); });
    FTicks.SetTimer(SVATimer1);
    Titlebar1 = CreateTitlebar1(form);
}

ClockForm::~ClockForm() { StopTicks(); }

void ClockForm::Open(Parts parts, std::string settingsPath) {
    parts.CountDown.SetChecked(true);
    FClock.emplace(Clock::Parts{parts.Display, FTicks, parts.CountUp, parts.CountDown}, std::move(settingsPath));
    Guarded([this] { FormCreate(&FForm); });
}

void ClockForm::StopTicks() {
    if (SVATimer1 == nullptr) return;
    FForm.Destroying();
    FTicks.SetTimer(nullptr);
    delete SVATimer1;
    SVATimer1 = nullptr;
}

void ClockForm::Run(Handler handler) {
    Guarded([this, handler] { (this->*handler)(&FForm); });
}

bool ClockForm::KeyPressed(const KeyPress& press) {
    switch (CommandForKey(press)) {
    case KeyCommand::StartPause:
        Run(&ClockForm::Label1Click);
        return true;
    case KeyCommand::OpenMenu:
        PopupMenu1AtCentre();
        return true;
    case KeyCommand::None:
        break;
    }
    return false;
}

void ClockForm::FormCreate(TObject* Sender) { FClock->FormCreate(Sender); }
void ClockForm::SVATimer1Timer(TObject* Sender) { FClock->SVATimer1Timer(Sender); }

void ClockForm::Label1Click(TObject* Sender) {
    FClock->Label1Click(Sender);
    ClockChanged(FTicks.Enabled() ? ClockChange::Started : ClockChange::Paused);
}

void ClockForm::ResetTimer1Click(TObject* Sender) {
    FClock->ResetTimer1Click(Sender);
    ClockChanged(ClockChange::Reset);
}

void ClockForm::CountUp1Click(TObject* Sender) {
    FClock->CountUp1Click(Sender);
    ClockChanged(ClockChange::CountingUp);
}

void ClockForm::CountDown1Click(TObject* Sender) {
    FClock->CountDown1Click(Sender);
    ClockChanged(ClockChange::CountingDown);
}

std::string ClockForm::ChangeAnnouncement(ClockChange change) const {
    return countdown::ChangeAnnouncement(change, time2str(FClock->CurrentMs(), FClock->TimeFormat()));
}

void ClockForm::Showwindow1Click(TObject*) { FShowWindow.Run(FForm, *Titlebar1); }

}  // namespace countdown
