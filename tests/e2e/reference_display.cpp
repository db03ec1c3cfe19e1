// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// Draws what the clock's display should look like for a given text, without
// any of the clock's code: a plain label, 814 x 220 pixels, black, with the
// text centred in cream bold "Tahoma" (or the face put in its place) of
// 80 points at 96 pixels per inch. The end-to-end scripts compare the real
// window's client area with it.
//
// Usage: reference_display TEXT OUT.png
// Run it on the offscreen platform (QT_QPA_PLATFORM=offscreen): it shows no
// window.
#include <QApplication>
#include <QLabel>
#include <QPixmap>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: reference_display TEXT OUT.png\n");
        return 2;
    }
    QLabel label;
    label.setText(QString::fromUtf8(argv[1]));
    label.setAlignment(Qt::AlignCenter);
    label.resize(814, 220);
    QPalette colors = label.palette();
    colors.setColor(QPalette::Window, Qt::black);
    colors.setColor(QPalette::WindowText, QColor(255, 251, 240));
    label.setPalette(colors);
    label.setAutoFillBackground(true);
    QFont face(QStringLiteral("Tahoma"));
    face.setStyleHint(QFont::SansSerif);
    face.setBold(true);
    face.setPixelSize(107);  // 80 points at 96 pixels per inch
    label.setFont(face);
    if (!label.grab().save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
