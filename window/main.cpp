// The program's entry: the application object, the main window, the loop.
#include <QIcon>

#include "window/Application.h"
#include "window/Unit2.h"

int main(int argc, char* argv[]) {
    countdown::TApplication app(argc, argv);
    countdown::HandOffPump pump;
    QGuiApplication::setDesktopFileName(QStringLiteral("countdown"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/countdown/countdown.png")));
    // A top-level window has its own taskbar entry on every Qt platform.
    countdown::TForm2 Form2;
    Form2.show();
    return app.exec();
}
