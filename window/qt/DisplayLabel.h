// TDisplayLabel, Label1's class: a label that raises OnClick for a
// left-button press and release on it. The second press of a double click is
// not a click.
//
// Threading: main thread only.
#pragma once

#include <QLabel>

#include <cstdint>
#include <functional>

namespace countdown {

class TDisplayLabel : public QLabel {
public:
    explicit TDisplayLabel(QWidget* parent);
    std::function<void()> OnClick;
    // Sets the font's character height from a size in points.
    void SetFontSize(std::int32_t points);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool FPressed = false;
};

}  // namespace countdown
