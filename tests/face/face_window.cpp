// The clock face alone in the clock's window, for the window tests:
//   face_window [TEXT [TIP [TIP_LINE]...]]
// shows TEXT on the face and TIP in its tooltip (with each TIP_LINE on a
// line of its own), toggles its caption on a
// double-click as the clock does, and reports what reaches it on standard
// output.
#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

#include "clock/window/ClockTemplate.h"
#include "clock/window/StaticClock.h"
#include "platform/Application.h"
#include "platform/Window.h"
#include "res/resource.h"

namespace {

std::string g_text = "12:34:56";
std::string g_tip = "2026年12月22日";

void Report(const char* event)
{
    std::printf("%s\n", event);
    std::fflush(stdout);
}

class FaceWindow final : public platform::DialogEvents, public platform::ControlEvents {
public:
    int Run()
    {
        m_dialog = platform::MakeDialog(ClockDialogTemplate(), *this);
        return m_dialog->DoModal();
    }

    bool OnInitDialog() override
    {
        m_dialog->SetIcon(IDR_MAINFRAME);
        m_clock.SubclassDlgItem(*m_dialog, IDC_CLOCK);
        m_dialog->AttachControl(IDC_CLOCK, *this);  // reports, then passes on
        const platform::Size client = m_dialog->ClientSize();
        m_clock.GetControl()->MoveWindow(0, 0, client.width, client.height);
        m_dialog->CreateToolTip(IDC_CLOCK);
        m_dialog->UpdateTipText(g_tip);
        m_clock.SetText(g_text);
        return true;
    }
    void OnTimer(unsigned) override {}
    void OnSize(int width, int height) override
    {
        if (platform::Control* face = m_clock.GetControl()) {
            face->MoveWindow(0, 0, width, height);
        }
    }
    void OnControlDoubleClick(int) override
    {
        Report("double-click");
        m_dialog->ShowCaption(!m_dialog->CaptionShown());
    }
    bool PreTranslateKey(platform::Key) override { return true; }
    void OnCancel() override { m_dialog->EndDialog(2); }

    void OnPaint(platform::PaintContext& context) override { m_clock.OnPaint(context); }
    void OnLButtonDown() override
    {
        Report("press");
        m_clock.OnLButtonDown();
    }

private:
    std::unique_ptr<platform::Dialog> m_dialog;
    CStaticClock m_clock;
};

// The arguments in UTF-8: on Windows argv holds them in the system's code
// page, which need not have the tooltip's Japanese characters.
std::vector<std::string> Arguments(int argc, char** argv)
{
#ifdef _WIN32
    (void)argv;
    std::vector<std::string> arguments;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &argc);
    for (int i = 0; i < argc; ++i) {
        const int length = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string argument(static_cast<std::size_t>(length), '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, argument.data(), length, nullptr, nullptr);
        argument.resize(static_cast<std::size_t>(length - 1));
        arguments.push_back(argument);
    }
    LocalFree(wide);
    return arguments;
#else
    return std::vector<std::string>(argv, argv + argc);
#endif
}

bool Start()
{
    FaceWindow window;
    window.Run();
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments = Arguments(argc, argv);
    if (arguments.size() > 1) {
        g_text = arguments[1];
    }
    if (arguments.size() > 2) {
        g_tip = arguments[2];
    }
    for (std::size_t i = 3; i < arguments.size(); ++i) {
        g_tip += "\n" + arguments[i];
    }
    return platform::RunApplication(argc, argv, ClockApplicationId(), &Start);
}
