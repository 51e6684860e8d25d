#include "platform/qt/FaceWidget.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QWindow>

#include "platform/qt/X11WindowMove.h"

namespace platform {

namespace {

// Width of the edge that resizes the window while its caption is hidden.
constexpr int kResizeBand = 6;

Qt::Edges EdgesAt(QPoint point, QSize size)
{
    Qt::Edges edges;
    if (point.x() < kResizeBand) {
        edges |= Qt::LeftEdge;
    } else if (point.x() >= size.width() - kResizeBand) {
        edges |= Qt::RightEdge;
    }
    if (point.y() < kResizeBand) {
        edges |= Qt::TopEdge;
    } else if (point.y() >= size.height() - kResizeBand) {
        edges |= Qt::BottomEdge;
    }
    return edges;
}

Qt::CursorShape CursorFor(Qt::Edges edges)
{
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        const bool falling = edges == (Qt::LeftEdge | Qt::TopEdge)
            || edges == (Qt::RightEdge | Qt::BottomEdge);
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    if (horizontal) {
        return Qt::SizeHorCursor;
    }
    return vertical ? Qt::SizeVerCursor : Qt::ArrowCursor;
}

// The face as screen readers see it: its name is the text shown, read
// when they ask rather than pushed into the widget at every tick.
class FaceAccessible final : public QAccessibleWidget {
public:
    explicit FaceAccessible(FaceWidget& face) : QAccessibleWidget(&face), m_face(face) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name) {
            return QAccessibleWidget::text(kind);
        }
        const std::string& text = m_face.AccessibleText();
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }

private:
    FaceWidget& m_face;
};

QAccessibleInterface* FaceAccessibleFor(const QString&, QObject* object)
{
    auto* const face = dynamic_cast<FaceWidget*>(object);
    // Qt's accessibility cache owns what a factory makes.
    return face != nullptr ? std::make_unique<FaceAccessible>(*face).release() : nullptr;
}

}  // namespace

FaceWidget::FaceWidget(QWidget& parent, DialogEvents& dialog, int controlId)
    : QWidget(&parent), m_dialog(dialog), m_controlId(controlId)
{
    // Once a program: Qt asks its factories first for an object's interface.
    [[maybe_unused]] static const bool factoryInstalled =
        (QAccessible::installFactory(FaceAccessibleFor), true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_painter = [this](QPainter& painter, QSize size) { Paint(painter, size); };
}

void FaceWidget::ChooseOutput()
{
    m_output = ChooseFaceOutput(*this);
}

void FaceWidget::SetResizeEdges(bool enabled)
{
    m_resizeEdges = enabled;
    setMouseTracking(enabled);
    unsetCursor();
}

void FaceWidget::MoveWindow(int x, int y, int width, int height)
{
    setGeometry(x, y, width, height);
}

void FaceWidget::RedrawNow()
{
    if (m_output != nullptr) {
        FallBackToQt(m_output->RedrawNow(m_painter));
    }
}

void FaceWidget::SetAccessibleText(const std::string& text)
{
    m_accessibleText = text;
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

Presentation* FaceWidget::GetPresentation()
{
    return m_output != nullptr ? m_output->GetPresentation() : nullptr;
}

QPaintEngine* FaceWidget::paintEngine() const
{
    return m_output != nullptr && m_output->DrawsPastQt() ? nullptr : QWidget::paintEngine();
}

void FaceWidget::paintEvent(QPaintEvent*)
{
    if (m_output != nullptr) {
        FallBackToQt(m_output->OnPaintEvent(m_painter));
    }
}

void FaceWidget::resizeEvent(QResizeEvent*)
{
    // The face is stretched onto the widget: at its new size at once, not
    // at the next second (nor at an expose the window system may not send).
    RedrawNow();
}

void FaceWidget::Paint(QPainter& painter, QSize size)
{
    if (m_events == nullptr) {
        return;
    }
    QtPaintContext context(painter, size, m_fonts);
    m_events->OnPaint(context);
}

void FaceWidget::FallBackToQt(bool served)
{
    if (served) {
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_output = MakeQtFaceOutput(*this);
            update();
        },
        Qt::QueuedConnection);
}

Qt::Edges FaceWidget::EdgesUnder(QMouseEvent* event) const
{
    if (!m_resizeEdges) {
        return Qt::Edges();
    }
    return EdgesAt(window()->mapFromGlobal(event->globalPosition().toPoint()), window()->size());
}

void FaceWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    if (const Qt::Edges edges = EdgesUnder(event); edges != Qt::Edges()) {
        QWindow& native = *window()->windowHandle();
        if (!StartX11WindowResize(native, event->globalPosition().toPoint(), edges)) {
            native.startSystemResize(edges);
        }
        return;
    }
    m_pressAt = event->globalPosition().toPoint();
    m_moveArmed = false;
    m_manualMove = false;
    m_clickPending = true;
    if (m_events != nullptr) {
        m_events->OnLButtonDown();
    }
}

void FaceWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->globalPosition().toPoint();
    if (!(event->buttons() & Qt::LeftButton)) {
        if (m_resizeEdges) {
            setCursor(CursorFor(EdgesUnder(event)));
        }
        return;
    }
    if (m_manualMove) {
        window()->move(window()->pos() + (at - m_pressAt));
        m_pressAt = at;
        return;
    }
    if ((at - m_pressAt).manhattanLength() < QGuiApplication::styleHints()->startDragDistance()) {
        return;
    }
    m_clickPending = false;
    if (!m_moveArmed) {
        return;
    }
    // The window manager moves the window as for a press on the caption,
    // keeping the point pressed under the pointer.
    m_moveArmed = false;
    QWindow& native = *window()->windowHandle();
    if (StartX11WindowMove(native, m_pressAt)) {
        return;
    }
    window()->move(window()->pos() + (at - m_pressAt));
    m_pressAt = at;
    m_manualMove = !native.startSystemMove();
}

void FaceWidget::mouseReleaseEvent(QMouseEvent* event)
{
    m_moveArmed = false;
    m_manualMove = false;
    const bool clicked = m_clickPending && event->button() == Qt::LeftButton;
    m_clickPending = false;
    if (clicked && m_events != nullptr) {
        m_events->OnClick();
    }
}

void FaceWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_moveArmed = false;
    m_clickPending = false;
    if (event->button() == Qt::LeftButton) {
        m_dialog.OnControlDoubleClick(m_controlId);
    }
}

}  // namespace platform
