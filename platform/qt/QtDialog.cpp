// The clock's dialog as Qt widgets: a top-level window sized from the
// template in dialog units, holding the template's static control.
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/qt/FaceWidget.h"
#include "platform/qt/JapaneseFont.h"
#include "platform/qt/QtAlarmsDialog.h"
#include "platform/qt/OneShotTimer.h"

namespace platform {

namespace {

// What DoModal returns when Enter ends the dialog.
constexpr int kIdOk = 1;

// CustomizeWindowHint switches off the default decorations, so only the listed ones remain: title,
// system menu and close box, with no minimize or maximize button.
constexpr Qt::WindowFlags kWithCaption = Qt::Window | Qt::CustomizeWindowHint
    | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
constexpr Qt::WindowFlags kWithoutCaption = Qt::Window | Qt::FramelessWindowHint;

// Dialog units to pixels with the template's font: horizontally a quarter of
// its average character width (over the Latin letters, as Windows measures
// it), vertically an eighth of its height; rounded half away from zero.
class DialogUnits {
public:
    // Measures a font, so the application object must exist already; DoModal builds one each time
    // it runs.
    explicit DialogUnits(const DialogTemplate& layout)
    {
        QFont font(QString::fromStdString(layout.fontName));
        font.setPointSize(layout.fontPoints);
        const QFontMetrics metrics(font);
        const int letters = metrics.horizontalAdvance(
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        // The 52 letters divided by 26 give twice the average width, and adding 1 before halving
        // rounds it. A total of 338 gives 13, then 7, for an average of 6.5.
        m_baseX = (letters / 26 + 1) / 2;
        m_baseY = metrics.height();
    }
    // Adding half the divisor rounds to the nearest pixel: with a base of 7, 5 units are 8.75
    // pixels, and (35 + 2) / 4 gives 9.
    int X(int units) const { return (units * m_baseX + 2) / 4; }
    int Y(int units) const { return (units * m_baseY + 4) / 8; }

private:
    int m_baseX = 0;
    int m_baseY = 0;
};

// The window needs the dialog to end it on Enter; since that call needs the full class,
// keyPressEvent is defined after QtDialog.
class QtDialog;

// Wayland tells no client where its window is, and keeps none on top.
bool OnWayland()
{
    return QGuiApplication::platformName() == QStringLiteral("wayland");
}

// The top-level window.
class DialogWindow final : public QWidget {
public:
    DialogWindow(DialogEvents& events, QtDialog& dialog)
        : QWidget(nullptr, kWithCaption), m_events(events), m_dialog(dialog)
    {
        setFocusPolicy(Qt::StrongFocus);
    }

    // Starts timer id, replacing a running timer of the same id.
    void SetTimer(unsigned id, unsigned milliseconds)
    {
        // Keeps at most one entry per id in the map, which KillTimer relies on when it stops at
        // the first match.
        KillTimer(id);
        const int qtId = startTimer(static_cast<int>(milliseconds));
        // startTimer returns 0 when no timer could be started; nothing is recorded then, and
        // OnTimer is not called for it.
        if (qtId != 0) {
            m_timerIds[qtId] = id;
        }
    }

    // Ends repeating timers only. A one-shot timer with the same number lives in another map and
    // runs on; an unknown id does nothing.
    void KillTimer(unsigned id)
    {
        for (auto it = m_timerIds.begin(); it != m_timerIds.end(); ++it) {
            if (it->second == id) {
                killTimer(it->first);
                m_timerIds.erase(it);
                return;
            }
        }
    }

    void SetOneShotTimer(unsigned id, std::chrono::nanoseconds delay)
    {
        // One timer object per id, made on first use and then rearmed. OnTimer can therefore ask
        // for the next shot from inside the callback without destroying the timer that is calling
        // it.
        std::unique_ptr<OneShotTimer>& timer = m_oneShots[id];
        if (timer == nullptr) {
            timer = std::make_unique<OneShotTimer>([this, id] { m_events.OnTimer(id); });
        }
        timer->Start(delay);
    }

protected:
    void timerEvent(QTimerEvent* event) override
    {
        const auto found = m_timerIds.find(event->timerId());
        if (found != m_timerIds.end()) {
            m_events.OnTimer(found->second);
        }
    }
    void resizeEvent(QResizeEvent*) override { m_events.OnSize(width(), height()); }
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        // True when the mouse asked for the menu, false for the keyboard.
        m_events.OnContextMenu(event->reason() == QContextMenuEvent::Mouse);
    }
    void closeEvent(QCloseEvent* event) override
    {
        // Ignoring the event keeps Qt from hiding the window. Closing is left to OnCancel, and the
        // window goes away only once EndDialog is called.
        event->ignore();
        m_events.OnCancel();
    }

private:
    DialogEvents& m_events;
    QtDialog& m_dialog;
    std::map<int, unsigned> m_timerIds;  // Qt's timer id -> ours
    std::map<unsigned, std::unique_ptr<OneShotTimer>> m_oneShots;
};

class QtDialog final : public Dialog {
public:
    QtDialog(const DialogTemplate& layout, DialogEvents& events)
        : m_layout(layout), m_events(events)
    {
    }

    // Runs the dialog from creation to destruction and returns the value given to EndDialog. The
    // window and the face exist only during this call.
    int DoModal() override
    {
        const DialogUnits units(m_layout);
        m_window = std::make_unique<DialogWindow>(m_events, *this);
        m_window->setWindowTitle(QString::fromStdString(m_layout.caption));
        m_window->resize(units.X(m_layout.width), units.Y(m_layout.height));
        // Owned by the window.
        m_face = new FaceWidget(*m_window, m_events, m_layout.controlId);
        m_face->setObjectName(QString::fromStdString(m_layout.controlName));
        m_face->setGeometry(units.X(m_layout.controlX), units.Y(m_layout.controlY),
                            units.X(m_layout.controlWidth), units.Y(m_layout.controlHeight));
        // Reset before OnInitDialog, because that handler may itself call EndDialog or SetPlace,
        // and both answers are read right after it.
        m_ended = false;
        m_placed = false;
        m_events.OnInitDialog();
        // A dialog ended during initialisation is never shown; its result is returned directly.
        if (!m_ended) {
            if (!m_placed) {
                // The template sits at (0, 0): the dialog opens centred.
                const QRect screen = m_window->screen()->availableGeometry();
                // Lines up the two centres: on an available area of 1920 by 1040 at the origin, a
                // 400 by 200 window goes to (959 - 199, 519 - 99) = (760, 420).
                m_window->move(screen.center() - m_window->rect().center());
            }
            m_face->ChooseOutput();
            m_window->show();
            m_window->activateWindow();
            QEventLoop loop;
            m_loop = &loop;
            m_result = loop.exec();
            // The loop is a local of this block, so EndDialog must not find its address
            // afterwards.
            m_loop = nullptr;
        }
        // The face is deleted along with its window, so the pointer is dropped first; from here
        // AttachControl returns null.
        m_face = nullptr;
        m_window.reset();
        return m_result;
    }

    // Only asks the loop to stop: the caller's code goes on with the window still alive, and
    // DoModal destroys it after control is back there. Before the loop runs, the flag and the
    // result alone carry the request.
    void EndDialog(int result) override
    {
        m_ended = true;
        m_result = result;
        if (m_loop != nullptr) {
            m_loop->exit(result);
        }
    }

    // Null for an id other than the template's one control, and outside DoModal. The pointer
    // returned belongs to the window and ends with it.
    Control* AttachControl(int controlId, ControlEvents& events) override
    {
        if (controlId != m_layout.controlId || m_face == nullptr) {
            return nullptr;
        }
        m_face->Attach(events);
        return m_face;
    }

    Size ClientSize() override { return Size{m_window->width(), m_window->height()}; }

    void SetIcon(int iconId) override
    {
        if (iconId == m_layout.iconId) {
            m_window->setWindowIcon(QIcon(QString::fromStdString(m_layout.iconFile)));
        }
    }

    void SetTimer(unsigned id, unsigned milliseconds) override
    {
        m_window->SetTimer(id, milliseconds);
    }

    void KillTimer(unsigned id) override { m_window->KillTimer(id); }

    void SetOneShotTimer(unsigned id, std::chrono::nanoseconds delay) override
    {
        m_window->SetOneShotTimer(id, delay);
    }

    // OnNotify does not run inside this call, even when it is made on the window's own thread.
    void PostNotify(unsigned id) override
    {
        // Queued to the window's thread; Qt drops what is still queued for
        // a window when it is deleted.
        QMetaObject::invokeMethod(
            m_window.get(), [this, id] { m_events.OnNotify(id); }, Qt::QueuedConnection);
    }

    bool CaptionShown() override
    {
        // Read from the window's flags instead of a separate variable: of the two flag sets only
        // kWithoutCaption is frameless.
        return !(m_window->windowFlags() & Qt::FramelessWindowHint);
    }

    void ShowCaption(bool show) override
    {
        // SetFlags replaces the whole set, so the present on-top state is passed along or it would
        // be lost. SetOnTop does the same for the caption.
        SetFlags(show, m_window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // A frameless window has no border to drag, so the face's resize edges are on exactly
        // while the caption is off.
        m_face->SetResizeEdges(!show);
    }

    Area Place() override
    {
        // pos() includes the frame while width and height do not. SetPlace feeds the same mixture
        // to move and resize, so a stored area restores the same window.
        const QPoint corner = m_window->pos();
        return Area{corner.x(), corner.y(), m_window->width(), m_window->height()};
    }

    void SetPlace(const Area& place) override
    {
        m_window->resize(place.width, place.height);
        m_window->move(place.x, place.y);
        // Keeps DoModal from centring over this position when it is set during OnInitDialog.
        m_placed = true;
    }

    bool PlaceKnown() override { return !OnWayland(); }

    void SetClientSize(int width, int height) override { m_window->resize(width, height); }

    void SetLeastClientSize(int width, int height) override
    {
        // Qt also enlarges a window that is smaller than the new minimum at once.
        m_window->setMinimumSize(width, height);
    }

    std::vector<Area> ScreenAreas() override
    {
        std::vector<Area> areas;
        for (const QScreen* screen : QGuiApplication::screens()) {
            // The available part leaves out panels and docks that the desktop reserves, where it
            // reports them.
            const QRect area = screen->availableGeometry();
            areas.push_back(Area{area.x(), area.y(), area.width(), area.height()});
        }
        return areas;
    }

    bool SetOnTop(bool onTop) override
    {
        if (!CanStayOnTop()) {
            return false;
        }
        SetFlags(CaptionShown(), onTop);
        return true;
    }

    // Wayland leaves stacking to the compositor: no client can ask it.
    bool CanStayOnTop() override { return !OnWayland(); }

    unsigned TrackMenu(const std::vector<MenuItem>& items, bool atPointer) override
    {
        QMenu menu(m_window.get());
        for (const MenuItem& item : items) {
            // Id 0 marks a separator, which leaves 0 free as the return value for a menu closed
            // without a choice.
            if (item.id == 0) {
                menu.addSeparator();
                continue;
            }
            QAction* action = menu.addAction(QString::fromStdString(item.text));
            action->setData(item.id);
            action->setCheckable(item.checkable);
            action->setChecked(item.checked);
        }
        // A menu asked for by keyboard opens at the window's top left corner, since the pointer
        // may be anywhere.
        const QPoint at = atPointer ? QCursor::pos() : m_window->mapToGlobal(QPoint(0, 0));
        const QAction* chosen = menu.exec(at);
        return chosen != nullptr ? chosen->data().toUInt() : 0;
    }

    // Returns nullopt on Cancel, otherwise one string per line, blank ones included. With three
    // lines and one entry, the first line shows the entry, the others start empty, and OK returns
    // three strings.
    std::optional<std::vector<std::string>> EditServers(
        const ServersDialog& texts, const std::vector<std::string>& entries,
        const std::function<std::string(const std::vector<std::string>&)>& problem) override
    {
        QDialog dialog(m_window.get());
        dialog.setWindowTitle(QString::fromStdString(texts.caption));
        auto* layout = new QVBoxLayout(&dialog);  // each widget owned by the dialog
        layout->addWidget(new QLabel(QString::fromStdString(texts.note), &dialog));
        std::vector<QLineEdit*> lines;
        for (std::size_t i = 0; i < static_cast<std::size_t>(texts.lines); ++i) {
            lines.push_back(new QLineEdit(
                QString::fromStdString(i < entries.size() ? entries[i] : std::string()), &dialog));
            layout->addWidget(lines.back());
        }
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                             &dialog);
        buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromStdString(texts.cancel));
        layout->addWidget(buttons);
        std::vector<std::string> typed;
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
            // OK can be pressed again after a refused attempt, so the earlier texts are cleared or
            // the list would grow with each try.
            typed.clear();
            for (const QLineEdit* line : lines) {
                typed.push_back(line->text().toStdString());
            }
            const std::string wrong = problem(typed);
            if (wrong.empty()) {
                dialog.accept();
                return;
            }
            QMessageBox box(QMessageBox::Warning, dialog.windowTitle(),
                            QString::fromStdString(wrong), QMessageBox::Ok, &dialog);
            box.exec();
        });
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        return typed;
    }

    void EditAlarms(const AlarmsDialog& texts, AlarmsDialogOwner& owner) override
    {
        RunAlarmsDialog(m_window.get(), texts, owner);
    }

    void ShowInformation(const std::string& text) override
    {
        QMessageBox box(QMessageBox::Information, m_window->windowTitle(),
                        QString::fromStdString(text), QMessageBox::Ok, m_window.get());
        box.exec();
    }

    void CreateToolTip(int controlId) override
    {
        UseJapaneseFontForTips();
        // For an id other than the face's this is null, and UpdateTipText then does nothing.
        m_tipControl = controlId == m_layout.controlId ? m_face : nullptr;
        m_tipText.clear();
    }

    void UpdateTipText(const std::string& text) override
    {
        if (m_tipControl == nullptr) {
            return;
        }
        const QString tip = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        // An unchanged text stops here, so frequent updates do not keep showing a visible tip
        // anew.
        if (tip == m_tipText) {
            return;
        }
        m_tipText = tip;
        m_tipControl->setToolTip(tip);
        // setToolTip alone leaves a tip on screen showing the old text.
        if (QToolTip::isVisible() && m_tipControl->underMouse()) {
            QToolTip::showText(QCursor::pos(), tip, m_tipControl);
        }
    }

private:
    // Takes both properties each time because the flags are rebuilt from scratch; callers pass the
    // current value of the one they are not changing.
    void SetFlags(bool caption, bool onTop)
    {
        Qt::WindowFlags flags = caption ? kWithCaption : kWithoutCaption;
        flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
        // Changing the flags of the native window directly keeps it mapped
        // and in place; setWindowFlags would hide it.
        m_window->overrideWindowFlags(flags);
        // Before the window is first shown there may be no native window yet; the flags recorded
        // in the widget are then used when it is created.
        if (QWindow* native = m_window->windowHandle()) {
            native->setFlags(flags);
        }
    }

    const DialogTemplate m_layout;
    DialogEvents& m_events;
    // Null outside DoModal. The methods that reach through it may be called from OnInitDialog
    // until DoModal returns, not before or after.
    std::unique_ptr<DialogWindow> m_window;
    FaceWidget* m_face = nullptr;
    QWidget* m_tipControl = nullptr;
    QString m_tipText;
    // Set only while DoModal's loop is running.
    QEventLoop* m_loop = nullptr;
    bool m_ended = false;
    bool m_placed = false;  // by SetPlace, not centred
    int m_result = 0;
};

// Shift+F10 is handled first and never reaches PreTranslateKey. Other keys are offered to the
// events, and a false answer means the key has been dealt with and goes no further.
void DialogWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        m_events.OnContextMenu(false);
        return;
    }
    Key key = Key::kOther;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        key = Key::kEnter;
    } else if (event->key() == Qt::Key_Escape) {
        key = Key::kEscape;
    } else if (event->key() == Qt::Key_Space) {
        key = Key::kSpace;
    } else if (event->key() == Qt::Key_Z && event->modifiers() == Qt::NoModifier) {
        key = Key::kZ;
    }
    if (!m_events.PreTranslateKey(key)) {
        return;
    }
    switch (key) {
    case Key::kEscape:
        m_events.OnCancel();
        break;
    case Key::kEnter:
        // Enter ends the dialog directly, while Escape goes through OnCancel like the close box.
        m_dialog.EndDialog(kIdOk);
        break;
    // Swallowed here, so unlike other keys they are not handed to QWidget.
    case Key::kSpace:
    case Key::kZ:
        break;
    case Key::kOther:
        QWidget::keyPressEvent(event);
        break;
    }
}

}  // namespace

// Creates no window yet; that waits for DoModal. The template is copied into the dialog, but
// events is kept by reference and must outlive it.
std::unique_ptr<Dialog> MakeDialog(const DialogTemplate& layout, DialogEvents& events)
{
    return std::make_unique<QtDialog>(layout, events);
}

}  // namespace platform
