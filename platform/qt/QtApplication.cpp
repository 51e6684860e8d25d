// The program's run and its message box on Qt.
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/Application.h"
#include "platform/qt/QuitSignals.h"

namespace platform {

namespace {

constexpr std::chrono::seconds kTeardownLimit{3};

}  // namespace

int RunApplication(int argc, char** argv, const char* applicationId,
                   const std::function<bool()>& initInstance)
{
    // A logout's SIGTERM or a Ctrl-C closes what is open as its close box
    // would; one that comes before the window opens, it never opens.
    QuitSignals quit;
    // The desktop matches the window to its entry by these.
    QCoreApplication::setApplicationName(QString::fromUtf8(applicationId));
    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QString::fromUtf8(applicationId));
    // The dialog's close box ends the dialog, not the program.
    application.setQuitOnLastWindowClosed(false);
    quit.Listen([] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible()) {
                window->close();
            }
        }
    });
    initInstance();
    // The window is closed and the sound stopped: what is left is Qt's own
    // teardown, which must not keep the program alive. Qt 6.4's Wayland
    // plugin can wait forever there for its event thread; a program whose
    // window is gone is ended instead.
    std::thread([] {
        std::this_thread::sleep_for(kTeardownLimit);
        std::fflush(nullptr);
        std::_Exit(0);
    }).detach();
    return 0;
}

void ShowMessageBox(int, const std::string& text)
{
    const QString title = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    // A box with only OK carries the warning icon, as on Windows.
    QMessageBox box(QMessageBox::Warning, title, QString::fromStdString(text),
                    QMessageBox::Ok);
    box.exec();
}

}  // namespace platform
