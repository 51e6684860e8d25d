#include "clock/ClockDlg.h"

#include "clock/AlarmFiring.h"
#include "clock/TickPlan.h"
#include "platform/Application.h"
#include "res/resource.h"

namespace {
constexpr int kIdCancel = 2;
}  // namespace

OffsetSource& BuiltInTimeServer()
{
    static SntpOffsetSource server(kTimeServer, kNtpPort);
    return server;
}

AlarmMap LoadScheduleReportingSkips()
{
    return LoadAlarmSchedule(kAlarmFileName, [](const SkippedAlarmLine& line) {
        platform::ReportDiagnostic(SkippedLineMessage(kAlarmFileName, line));
    });
}

CClockDlg::CClockDlg(ClockSources sources)
    : m_sources(std::move(sources)), m_query(*m_sources.offsets)
{
}

CClockDlg::~CClockDlg() = default;

int CClockDlg::DoModal()
{
    m_closing = false;
    m_lastShown.reset();
    m_dialog = platform::MakeClockDialog(*this);
    const int result = m_dialog->DoModal();
    m_query.Stop();
    m_clock.UnsubclassWindow();
    m_dialog.reset();
    return result;
}

BOOL CClockDlg::OnInitDialog()
{
    m_clock.SubclassDlgItem(*m_dialog, IDC_CLOCK);
    m_dialog->SetIcon(IDR_MAINFRAME);
    LoadAlarms();
    m_zoneBias = std::int64_t{platform::ZoneStandardBiasMinutes()} * 60;
    // The window is not shown yet: start-up waits for the query.
    Synchronize();
    const platform::Size client = m_dialog->ClientSize();
    m_clock.GetControl()->MoveWindow(0, 0, client.width, client.height);
    m_dialog->CreateToolTip(IDC_CLOCK);
    // The window opens showing the time; this arms the tick that follows.
    ShowTime();
    m_dialog->SetTimer(ID_TIMER_RESYNC, m_sources.resyncMilliseconds);
    return TRUE;
}

void CClockDlg::OnTimer(unsigned id)
{
    if (id == ID_TIMER_TICK) {
        ShowTime();
    } else if (id == ID_TIMER_RESYNC) {
        SynchronizeInBackground();
    }
}

void CClockDlg::OnNotify(unsigned id)
{
    if (id == ID_NOTIFY_SYNCHRONIZED && !m_closing) {
        TakeSynchronization();
    }
}

void CClockDlg::ShowTime()
{
    const TickPlan plan = PlanTick(m_sources.now().Plus(m_offset), m_zoneBias, m_lastShown);
    // Armed before the painting, whose time would otherwise make it late.
    m_dialog->SetOneShotTimer(ID_TIMER_TICK, plan.nextTick);
    m_lastShown = plan.second;
    if (m_answerUntold) {
        m_syncText = SyncStatusText(LastAnswer{plan.second, m_offset});
        m_answerUntold = false;
    }
    m_clock.SetText(plan.text);
    m_tipText = plan.date + "\n" + m_syncText;
    m_dialog->UpdateTipText(m_tipText);
    if (const platform::SoundImage sound = ApplyTickToAlarms(m_alarms, plan)) {
        m_sources.sound->Play(sound);
    }
}

void CClockDlg::Synchronize()
{
    const std::atomic<bool> never{false};
    double offset = 0.0;
    if (m_sources.offsets->Measure(offset, never)) {
        ApplyAnswer(offset);
    }
}

void CClockDlg::ApplyAnswer(double offset)
{
    m_offset = offset;
    // Its time is that of the tick that follows at once, which reads the clock.
    m_answerUntold = true;
}

void CClockDlg::SynchronizeInBackground()
{
    platform::Dialog* dialog = m_dialog.get();
    m_query.Start([dialog] { dialog->PostNotify(ID_NOTIFY_SYNCHRONIZED); });
}

void CClockDlg::TakeSynchronization()
{
    const std::optional<BackgroundQuery::Outcome> outcome = m_query.Take();
    if (!outcome || !outcome->answered) {
        return;  // a failure keeps the offset in force
    }
    ApplyAnswer(outcome->offset);
    // The face follows the new offset now, and the tick its new boundary.
    ShowTime();
}

void CClockDlg::OnSize(int width, int height)
{
    if (platform::Control* face = m_clock.GetControl()) {
        face->MoveWindow(0, 0, width, height);
        face->RedrawNow();
    }
}

void CClockDlg::OnControlDoubleClick(int controlId)
{
    if (controlId == IDC_CLOCK) {
        OnStnDblclkClock();
    }
}

void CClockDlg::OnStnDblclkClock()
{
    m_dialog->ShowCaption(!m_dialog->CaptionShown());
}

BOOL CClockDlg::PreTranslateKey(platform::Key key)
{
    // Enter would end the dialog.
    return key != platform::Key::kEnter;
}

void CClockDlg::OnCancel()
{
    m_closing = true;
    // No post from the query's thread may come once the window ends.
    m_query.Stop();
    ReleaseAlarms();
    m_dialog->EndDialog(kIdCancel);
}

void CClockDlg::LoadAlarms()
{
    m_alarms = m_sources.schedule();
}

void CClockDlg::ReleaseAlarms()
{
    // The sound goes before the images it may be reading.
    m_sources.sound->Stop();
    m_alarms.clear();
}
