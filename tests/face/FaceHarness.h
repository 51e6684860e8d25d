// A dialog of the clock's template showing only the clock face, for tests:
// it runs the dialog's modal loop and calls back from inside it.
#pragma once

#include <functional>

#include "clock/window/ClockTemplate.h"
#include "clock/window/StaticClock.h"
#include "platform/Window.h"
#include "res/resource.h"

class FaceHarness final : public platform::DialogEvents {
public:
    // Runs the dialog; body runs once from inside its loop, then it ends.
    void Run(std::function<void(FaceHarness&)> body)
    {
        m_body = std::move(body);
        m_dialog = platform::MakeDialog(ClockDialogTemplate(), *this);
        m_dialog->DoModal();
        m_dialog.reset();
    }

    platform::Dialog& Dialog() { return *m_dialog; }
    CStaticClock& Clock() { return m_clock; }

    // Paints of the face, counted on their way to the clock.
    class PaintCounter final : public platform::ControlEvents {
    public:
        explicit PaintCounter(CStaticClock& clock) : m_clock(clock) {}
        void OnPaint(platform::PaintContext& context) override
        {
            ++m_paints;
            m_clock.OnPaint(context);
        }
        void OnLButtonDown() override { m_clock.OnLButtonDown(); }
        int Paints() const { return m_paints; }

    private:
        CStaticClock& m_clock;
        int m_paints = 0;
    };
    PaintCounter& Counter() { return m_counter; }

    bool OnInitDialog() override
    {
        m_clock.SubclassDlgItem(*m_dialog, IDC_CLOCK);
        m_dialog->AttachControl(IDC_CLOCK, m_counter);
        m_dialog->SetTimer(1, 0);
        return true;
    }
    void OnTimer(unsigned) override
    {
        if (m_body) {
            auto body = std::move(m_body);
            m_body = nullptr;
            body(*this);
            m_dialog->EndDialog(0);
        }
    }
    void OnSize(int width, int height) override
    {
        if (platform::Control* face = m_clock.GetControl()) {
            face->MoveWindow(0, 0, width, height);
        }
    }
    void OnControlDoubleClick(int) override {}
    bool PreTranslateKey(platform::Key) override { return true; }
    void OnCancel() override { m_dialog->EndDialog(2); }

private:
    std::function<void(FaceHarness&)> m_body;
    std::unique_ptr<platform::Dialog> m_dialog;
    CStaticClock m_clock;
    PaintCounter m_counter{m_clock};
};
