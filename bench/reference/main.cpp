// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Reference for the start-up benchmark: the least a Qt 6 Widgets program
// needs to show a centred bold 80-point label. A left click starts or stops a
// once-a-second change of the text, so running has a floor as well.
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

namespace {

class ReferenceLabel : public QLabel {
public:
    ReferenceLabel() {
        QFont font = this->font();
        font.setPointSize(80);
        font.setBold(true);
        setFont(font);
        setAlignment(Qt::AlignCenter);
        setWindowTitle("Reference");
        Show();
        timer_.setInterval(1000);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            seconds_ = seconds_ > 0 ? seconds_ - 1 : 0;
            Show();
        });
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        timer_.isActive() ? timer_.stop() : timer_.start();
    }

private:
    void Show() {
        setText(QString::asprintf("%02d : %02d : %02d", seconds_ / 3600, seconds_ / 60 % 60, seconds_ % 60));
    }

    QTimer timer_;
    int seconds_ = 360;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ReferenceLabel label;
    label.show();
    return QApplication::exec();
}
