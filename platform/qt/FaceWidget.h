// The dialog's static control as a Qt widget: the face, painted through the
// output chosen for its window, and the presses that move or resize the
// window while its caption is hidden.
#pragma once

#include <QPoint>
#include <QWidget>

#include <memory>
#include <string>

#include "platform/Window.h"
#include "platform/qt/FaceOutput.h"
#include "platform/qt/QtPaintContext.h"

namespace platform {

class FaceWidget final : public QWidget, public Control {
public:
    // A double-click goes to dialog as OnControlDoubleClick(controlId).
    FaceWidget(QWidget& parent, DialogEvents& dialog, int controlId);

    void Attach(ControlEvents& events) { m_events = &events; }
    // Picks the output, once the window is sized and before it is shown.
    void ChooseOutput();
    void SetResizeEdges(bool enabled);

    void MoveWindow(int x, int y, int width, int height) override;
    void RedrawNow() override;
    void BeginWindowMove() override { m_moveArmed = true; }
    void SetAccessibleText(const std::string& text) override;
    Presentation* GetPresentation() override;
    const std::string& AccessibleText() const { return m_accessibleText; }

    QPaintEngine* paintEngine() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Paint(QPainter& painter, QSize size);
    // Where the output could not serve its window: Qt paints, from the next
    // turn of the event loop rather than inside a paint.
    void FallBackToQt(bool served);
    Qt::Edges EdgesUnder(QMouseEvent* event) const;

    DialogEvents& m_dialog;
    const int m_controlId;
    ControlEvents* m_events = nullptr;
    QtFontCache m_fonts;
    std::string m_accessibleText;
    std::unique_ptr<FaceOutput> m_output;
    FaceOutput::Painter m_painter;
    QPoint m_pressAt;
    bool m_moveArmed = false;
    bool m_clickPending = false;  // pressed on the face, not moved beyond the drag distance
    bool m_manualMove = false;  // the window manager cannot move the window
    bool m_resizeEdges = false;
};

}  // namespace platform
