#include "window/qt/Unit2.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>

#include <cmath>

#include "components/SVATimer.h"
#include "components/TitleBar.h"
#include "window/Design.h"
#include "window/KeyCommands.h"
#include "window/FormComponents.h"
#include "window/qt/Application.h"

namespace countdown {

using platform::TObject;

namespace {

const QColor kCream(255, 251, 240);

KeyPress KeyPressOf(const QKeyEvent& event, bool repeated) {
    KeyPress press;
    switch (event.key()) {
    case Qt::Key_Space: press.key = Key::Space; break;
    case Qt::Key_Return: press.key = Key::Return; break;
    case Qt::Key_Enter: press.key = Key::Enter; break;
    case Qt::Key_Menu: press.key = Key::Menu; break;
    case Qt::Key_F10: press.key = Key::F10; break;
    default: break;
    }
    const Qt::KeyboardModifiers mods = event.modifiers();
    press.shift = mods.testFlag(Qt::ShiftModifier);
    press.control = mods.testFlag(Qt::ControlModifier);
    press.alt = mods.testFlag(Qt::AltModifier);
    press.autoRepeat = repeated;
    return press;
}

}  // namespace

// ---- the clock's view of the window ----

struct TForm2::Adapters {
    class Display : public ClockDisplay {
    public:
        explicit Display(TDisplayLabel& label) : FLabel(label) {}
        void SetText(const std::string& text) override { FLabel.setText(QString::fromStdString(text)); }
        void SetFontSize(std::int32_t points) override { FLabel.SetFontSize(points); }

    private:
        TDisplayLabel& FLabel;
    };

    class Entry : public DirectionEntry {
    public:
        explicit Entry(QAction& action) : FAction(action) {}
        void SetChecked(bool value) override { FAction.setChecked(value); }

    private:
        QAction& FAction;
    };

    Adapters(TForm2& form)
        : display(*form.Label1), ticks(*form.SVATimer1), countUp(*form.CountUp1), countDown(*form.CountDown1) {}

    Display display;
    SVATimerTicks ticks;
    Entry countUp;
    Entry countDown;
};

// ---- TForm2 ----

TForm2::TForm2(std::string settingsPath) : QtForm(nullptr) {
    SetName("Form2");
    setWindowTitle(QStringLiteral("Timer"));
    setWindowIcon(QIcon(QStringLiteral(":/countdown/countdown.png")));
    const double scale = logicalDpiY() / double(kDesignDpi);
    resize(int(std::lround(kDesignClientWidth * scale)), int(std::lround(kDesignClientHeight * scale)));
    // Black; Qt's backing store double-buffers every paint of the window.
    QPalette colors = palette();
    colors.setColor(QPalette::Window, Qt::black);
    setPalette(colors);
    setAutoFillBackground(true);
    QFont formFont(QString::fromLatin1(kDisplayFace));
    formFont.setPixelSize(int(std::lround(kFormFontPixels * scale)));
    setFont(formFont);

    // The keys go to the form (keyPressEvent), which takes the focus when
    // the window is active; Label1 never takes it.
    setFocusPolicy(Qt::StrongFocus);
    CreateLabel();
    SVATimer1 = CreateSVATimer1(this, [this](TObject* Sender) { SVATimer1Timer(Sender); });
    CreateMenu();
    Titlebar1 = CreateTitlebar1(this);

    FAdapters = std::make_unique<Adapters>(*this);
    FClock = std::make_unique<Clock>(
        Clock::Parts{FAdapters->display, FAdapters->ticks, FAdapters->countUp, FAdapters->countDown},
        std::move(settingsPath));
    Guarded([this] { FormCreate(this); });
}

TForm2::~TForm2() {
    // Stop the ticks before the clock and its adapters go.
    Destroying();
    delete SVATimer1;
    SVATimer1 = nullptr;
}

void TForm2::CreateLabel() {
    Label1 = new TDisplayLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(rect());
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setText(QStringLiteral("HH : MM : SS"));
    QFont face(QString::fromLatin1(kDisplayFace));
    face.setStyleHint(QFont::SansSerif);
    face.setBold(true);
    face.setPixelSize(int(std::lround(kLabelDesignPixels * logicalDpiY() / double(kDesignDpi))));
    Label1->setFont(face);
    QPalette colors = Label1->palette();
    colors.setColor(QPalette::WindowText, kCream);
    Label1->setPalette(colors);
    Label1->setToolTip(QStringLiteral("Left click to Start - Right click for Menu"));
    Label1->setContextMenuPolicy(Qt::CustomContextMenu);
    Label1->OnClick = [this] { Guarded([this] { Label1Click(this); }); };
    connect(Label1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1At(at); });
}

QAction* TForm2::AddEntry(const char* name, const char* caption, void (TForm2::*handler)(TObject*)) {
    QAction* entry = PopupMenu1->addAction(QString::fromLatin1(caption));
    entry->setObjectName(QString::fromLatin1(name));
    connect(entry, &QAction::triggered, this, [this, handler] { Guarded([this, handler] { (this->*handler)(this); }); });
    return entry;
}

void TForm2::CreateMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Showwindow1 = AddEntry("Showwindow1", "Show Window", &TForm2::Showwindow1Click);
    ResetTimer1 = AddEntry("ResetTimer1", "Reset Timer", &TForm2::ResetTimer1Click);
    CountUp1 = AddEntry("CountUp1", "Count Up", &TForm2::CountUp1Click);
    CountDown1 = AddEntry("CountDown1", "Count Down", &TForm2::CountDown1Click);
    auto* direction = new QActionGroup(PopupMenu1);
    direction->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (QAction* entry : {CountUp1, CountDown1}) {
        entry->setCheckable(true);
        direction->addAction(entry);
    }
    CountDown1->setChecked(true);
}

void TForm2::PopupMenu1At(const QPoint& labelPoint) { PopupMenu1->popup(Label1->mapToGlobal(labelPoint)); }

void TForm2::keyPressEvent(QKeyEvent* event) {
    const bool repeated = event->isAutoRepeat() ||
                          (event->key() == FReleasedKey && event->timestamp() == FReleasedAt && FReleasedAt != 0);
    switch (CommandForKey(KeyPressOf(*event, repeated))) {
    case KeyCommand::StartPause:
        Guarded([this] { Label1Click(this); });
        break;
    case KeyCommand::OpenMenu:
        PopupMenu1At(Label1->rect().center());
        break;
    case KeyCommand::None:
        QtForm::keyPressEvent(event);
        return;
    }
    event->accept();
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

void TForm2::FormCreate(TObject* Sender) { FClock->FormCreate(Sender); }
void TForm2::Label1Click(TObject* Sender) { FClock->Label1Click(Sender); }
void TForm2::SVATimer1Timer(TObject* Sender) { FClock->SVATimer1Timer(Sender); }
void TForm2::ResetTimer1Click(TObject* Sender) { FClock->ResetTimer1Click(Sender); }
void TForm2::CountUp1Click(TObject* Sender) { FClock->CountUp1Click(Sender); }
void TForm2::CountDown1Click(TObject* Sender) { FClock->CountDown1Click(Sender); }

void TForm2::Showwindow1Click(TObject*) { FShowWindow.Run(*this, *Titlebar1); }

}  // namespace countdown
