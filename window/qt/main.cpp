// The program's entry: the application object, the main window, the loop.
#include <QIcon>

#include <memory>

#include "window/qt/Application.h"
#include "window/qt/Unit2.h"

int main(int argc, char* argv[]) {
    countdown::TApplication app(argc, argv);
    countdown::HandOffPump pump;
    QGuiApplication::setDesktopFileName(QStringLiteral("countdown"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/countdown/countdown.png")));
    // A top-level window has its own taskbar entry on every Qt platform.
    // A window that cannot be made (no thread left for its tick source, say)
    // is reported in the error box, and the program ends.
    std::unique_ptr<countdown::TForm2> Form2;
    countdown::Guarded([&] { Form2 = std::make_unique<countdown::TForm2>(); });
    if (!Form2) return 1;
    Form2->show();
    return app.exec();
}
