#include "clock/ClockDlg.h"

#include "clock/LocalTime.h"
#include "platform/Application.h"
#include "res/resource.h"
#include "time/SntpClient.h"

namespace {
constexpr int kIdCancel = 2;
constexpr LocalTimeValue kRearmDelay = 600;  // seconds after an alarm's time
}  // namespace

CClockDlg::CClockDlg(platform::SoundPlayer& sound) : m_sound(sound) {}
CClockDlg::~CClockDlg() = default;

int CClockDlg::DoModal()
{
    m_dialog = platform::MakeClockDialog(*this);
    const int result = m_dialog->DoModal();
    m_clock.UnsubclassWindow();
    m_dialog.reset();
    return result;
}

BOOL CClockDlg::OnInitDialog()
{
    m_clock.SubclassDlgItem(*m_dialog, IDC_CLOCK);
    m_dialog->SetIcon(IDR_MAINFRAME);
    LoadAlarms();
    m_server = kTimeServer;
    m_zoneBias = std::int64_t{platform::ZoneStandardBiasMinutes()} * 60;
    // The window is not shown yet: start-up waits for the query.
    Synchronize();
    const platform::Size client = m_dialog->ClientSize();
    m_clock.GetControl()->MoveWindow(0, 0, client.width, client.height);
    m_dialog->CreateToolTip(IDC_CLOCK);
    m_dialog->SetTimer(ID_TIMER_TICK, kTickMilliseconds);
    m_dialog->SetTimer(ID_TIMER_RESYNC, kResyncMilliseconds);
    return TRUE;
}

void CClockDlg::OnTimer(unsigned id)
{
    if (id == ID_TIMER_TICK) {
        ShowTime();
    } else if (id == ID_TIMER_RESYNC) {
        Synchronize();
    }
}

void CClockDlg::ShowTime()
{
    const LocalTimeValue now = CorrectedLocalTime(CNtpTime::Now(), m_offset, m_zoneBias);
    const std::string text = FormatLocalTime(now, "%H:%M:%S");
    m_clock.SetText(text);
    m_dialog->UpdateTipText(FormatLocalTime(now, "%Y年%m月%d日"));
    FireAlarm(text);
    RearmAlarm();
}

void CClockDlg::Synchronize()
{
    CSntpClient client;
    CSntpResponse response;
    if (client.Query(m_server.c_str(), response, kNtpPort)) {
        m_offset = response.offset;
    }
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
    ReleaseAlarms();
    m_dialog->EndDialog(kIdCancel);
}

void CClockDlg::LoadAlarms()
{
    m_alarms = LoadAlarmSchedule(kAlarmFileName);
}

void CClockDlg::FireAlarm(const std::string& key)
{
    const auto found = m_alarms.find(key);
    if (found != m_alarms.end() && found->second.m_armed) {
        m_sound.Play(found->second.m_sound);
        found->second.m_armed = FALSE;
    }
}

// Ten minutes after an alarm's time, it is armed for the next day.
void CClockDlg::RearmAlarm()
{
    const LocalTimeValue now = CorrectedLocalTime(CNtpTime::Now(), m_offset, m_zoneBias);
    const auto found = m_alarms.find(FormatLocalTime(now - kRearmDelay, "%H:%M:%S"));
    if (found != m_alarms.end()) {
        found->second.m_armed = TRUE;
    }
}

void CClockDlg::ReleaseAlarms()
{
    // The sound goes before the images it may be reading.
    m_sound.Stop();
    m_alarms.clear();
}
