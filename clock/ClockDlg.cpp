#include "clock/ClockDlg.h"

#include <algorithm>

#include "clock/AlarmFiring.h"
#include "clock/ClockTemplate.h"
#include "clock/TickPlan.h"
#include "clock/WindowState.h"
#include "platform/Application.h"
#include "platform/WaveImage.h"
#include "res/resource.h"

namespace {
constexpr int kIdCancel = 2;
// After the date while a sound plays.
constexpr char kPlayingNote[] = "　再生中 (スペースキーで停止)";
}  // namespace

CClockDlg::CClockDlg(ClockSources sources)
    : m_sources(std::move(sources)),
      m_keeper(std::chrono::milliseconds(m_sources.resyncMilliseconds)),
      m_burst(*m_sources.offsets, [this] { return ReadClocks(); })
{
}

CClockDlg::~CClockDlg() = default;

int CClockDlg::DoModal()
{
    m_closing = false;
    m_lastShown.reset();
    m_dialog = platform::MakeDialog(ClockDialogTemplate(), *this);
    const int result = m_dialog->DoModal();
    m_burst.Stop();
    m_clock.UnsubclassWindow();
    m_dialog.reset();
    return result;
}

BOOL CClockDlg::OnInitDialog()
{
    m_clock.SubclassDlgItem(*m_dialog, IDC_CLOCK);
    m_dialog->SetIcon(IDR_MAINFRAME);
    RestoreWindow();
    LoadAlarms();
    m_zoneBias = std::int64_t{platform::ZoneStandardBiasMinutes()} * 60;
    // The window is not shown yet: it opens on the first answer, or when
    // the wait is over; the rest of the burst goes on behind it.
    SynchronizeInBackground();
    m_burst.WaitForAnswer(std::chrono::steady_clock::now() + kStartUpWait);
    TakeSamples();
    const platform::Size client = m_dialog->ClientSize();
    m_clock.GetControl()->MoveWindow(0, 0, client.width, client.height);
    m_dialog->CreateToolTip(IDC_CLOCK);
    // The window opens showing the time; this arms the tick that follows.
    ShowTime();
    return TRUE;
}

void CClockDlg::OnTimer(unsigned id)
{
    if (id == ID_TIMER_TICK) {
        ShowTime();
    } else if (id == ID_TIMER_RESYNC) {
        // Once: the next is armed when the sync it starts ends.
        m_dialog->KillTimer(ID_TIMER_RESYNC);
        SynchronizeInBackground();
    }
}

void CClockDlg::OnNotify(unsigned id)
{
    if (id == ID_NOTIFY_SYNCHRONIZED && !m_closing && TakeSamples()) {
        // The face follows the new offset now, and the tick its new boundary.
        ShowTime();
    }
}

ClockReadings CClockDlg::ReadClocks() const
{
    return ReadClocksTogether(m_sources.now, m_sources.steady);
}

double CClockDlg::Offset() const
{
    return m_keeper.Offset(m_sources.now());
}

void CClockDlg::ShowTime()
{
    const ClockReadings now = ReadClocks();
    if (m_keeper.Observe(now).syncNow) {
        SynchronizeInBackground();
    }
    const CNtpTime corrected = m_keeper.Corrected(now.utc);
    const TickPlan plan = PlanTick(corrected, ZoneBiasAt(corrected), m_lastShown);
    // Armed before the painting, whose time would otherwise make it late.
    m_dialog->SetOneShotTimer(ID_TIMER_TICK, plan.nextTick);
    m_lastShown = plan.second;
    if (m_answerUntold) {
        // Its time is that of this tick, the first to show it.
        m_lastAnswer = LastAnswer{plan.second, m_keeper.Offset(now.utc)};
        m_lastFailed.reset();
        m_answerUntold = false;
        UpdateSyncText(plan.second);
    } else if (plan.date != m_date) {
        // A line of yesterday's now carries its date.
        UpdateSyncText(plan.second);
    }
    m_date = plan.date;
    m_clock.SetText(plan.text);
    if (m_soundEnds && now.steady.sinceBoot >= *m_soundEnds) {
        m_soundEnds.reset();
    }
    if (const platform::SoundImage sound = ApplyTickToAlarms(m_alarms, plan)) {
        m_sources.sound->Play(sound);
        // A sound that cannot play (told at start-up) is silent: nothing to stop.
        const std::chrono::milliseconds length =
            platform::WaveDuration(sound->data(), sound->size());
        m_soundEnds.reset();
        if (length.count() > 0) {
            m_soundEnds = now.steady.sinceBoot + length;
        }
    }
    UpdateTipText();
}

void CClockDlg::UpdateTipText()
{
    const bool playing = m_soundEnds.has_value();
    m_tipText = m_date + (playing ? kPlayingNote : "") + "\n" + m_syncText;
    m_dialog->UpdateTipText(m_tipText);
}

LocalTimeValue CClockDlg::ShownSecond(const ClockReadings& now) const
{
    const CNtpTime corrected = m_keeper.Corrected(now.utc);
    return CorrectedLocalTime(corrected, 0.0, ZoneBiasAt(corrected));
}

std::int64_t CClockDlg::ZoneBiasAt(const CNtpTime& corrected) const
{
    if (!m_sources.daylightSaving) {
        return m_zoneBias;
    }
    const LocalTimeValue unixSeconds = CorrectedLocalTime(corrected, 0.0, 0);
    return std::int64_t{platform::ZoneBiasMinutesAt(unixSeconds)} * 60;
}

void CClockDlg::StopSound()
{
    if (!m_soundEnds) {
        return;
    }
    m_sources.sound->Stop();
    m_soundEnds.reset();
    UpdateTipText();
}

void CClockDlg::SynchronizeInBackground()
{
    if (m_burst.Pending()) {
        // After the pending one: its answers may predate what asked for this.
        m_syncWanted = true;
        return;
    }
    m_syncWanted = false;
    if (!m_keeper.MaySync()) {
        return;
    }
    platform::Dialog* dialog = m_dialog.get();
    // A sync started for a step or a resume replaces the one that was due.
    dialog->KillTimer(ID_TIMER_RESYNC);
    const TimeKeeper::RequestAllowance allowed = m_keeper.AllowedRequests(ReadClocks().steady);
    if (allowed.requests == 0) {
        // The server has had its share: the sync waits for the next request it may send.
        dialog->SetTimer(ID_TIMER_RESYNC, static_cast<unsigned>(allowed.wait.count()) + 1);
        return;
    }
    BurstPlan plan = m_sources.burst;
    plan.packets = std::min(plan.packets, allowed.requests);
    m_keeper.BeginSync();
    m_burst.Start(plan, [dialog] { dialog->PostNotify(ID_NOTIFY_SYNCHRONIZED); });
}

BOOL CClockDlg::TakeSamples()
{
    const SyncBurst::Taken taken = m_burst.Take();
    BOOL applied = FALSE;
    for (const SyncSample& sample : taken.samples) {
        if (m_keeper.Take(sample, ReadClocks()).applied) {
            applied = TRUE;
        }
    }
    // The line tells a sync's first answer at once, and what the rest of
    // its burst refined when it ends: a visible tip changes twice a sync.
    if (applied && !m_syncAnswered) {
        m_answerUntold = true;
        m_syncAnswered = true;
    } else if (applied) {
        m_refinedUntold = true;
    }
    if (taken.ended) {
        if (m_refinedUntold) {
            m_answerUntold = true;
            applied = TRUE;  // the line follows now
        }
        m_refinedUntold = false;
        m_syncAnswered = false;
        const std::chrono::milliseconds next = m_keeper.EndSync();
        const LocalTimeValue shown = ShownSecond(ReadClocks());
        if (m_keeper.LastFailure() == SyncFailure::kNone) {
            m_lastFailed.reset();
        } else {
            m_lastFailed = FailedSync{shown, m_keeper.LastFailure()};
        }
        if (m_keeper.LastFailure() == SyncFailure::kNoSuchHost && !m_toldNoSuchHost) {
            // A mistyped name is no silent server: said once, where it was typed.
            platform::ReportDiagnostic("time server " + m_sources.serverName
                                       + ": no such host (the name does not resolve)");
            m_toldNoSuchHost = true;
        }
        UpdateSyncText(shown);
        if (!m_date.empty()) {
            UpdateTipText();
        }
        // Again from the end of this sync; a failure keeps the offset in force.
        m_dialog->SetTimer(ID_TIMER_RESYNC, static_cast<unsigned>(next.count()));
        if (m_syncWanted) {
            SynchronizeInBackground();
        }
    }
    return applied;
}

void CClockDlg::UpdateSyncText(LocalTimeValue now)
{
    m_syncText = SyncStatusText(m_lastAnswer, now);
    if (!m_keeper.MaySync()) {
        m_syncText += "\n" + ServerStoppedText(m_keeper.StopCode());
    } else if (m_lastFailed) {
        m_syncText += "\n" + SyncFailureText(*m_lastFailed, now);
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
    if (key == platform::Key::kSpace) {
        StopSound();
        return FALSE;
    }
    // Enter would end the dialog.
    return key != platform::Key::kEnter;
}

void CClockDlg::RestoreWindow()
{
    if (m_sources.settings != nullptr) {
        const std::optional<WindowState> saved = ParseWindowState(
            [this](const std::string& key) { return m_sources.settings->Read(key); },
            [](const std::string& problem) {
                platform::ReportDiagnostic("settings: " + problem + "; the window opens as new");
            });
        if (saved) {
            std::vector<ScreenArea> screens;
            for (const platform::Area& area : m_dialog->ScreenAreas()) {
                screens.push_back(ScreenArea{area.x, area.y, area.width, area.height});
            }
            const WindowState placed = PlaceOnScreens(*saved, screens);
            // The caption first: the size kept is the client area's.
            if (placed.captionHidden) {
                m_dialog->ShowCaption(FALSE);
            }
            m_dialog->SetPlace(platform::Area{placed.x, placed.y, placed.width, placed.height});
        }
    }
    if (m_sources.onTop && !m_dialog->SetOnTop(TRUE)) {
        platform::ReportDiagnostic("--on-top: this window system keeps no window above others");
    }
}

void CClockDlg::SaveWindow()
{
    if (m_sources.settings == nullptr) {
        return;
    }
    const platform::Area place = m_dialog->Place();
    const WindowState state{place.x, place.y, place.width, place.height,
                            !m_dialog->CaptionShown()};
    if (!m_sources.settings->WriteAll(WindowStateValues(state))) {
        platform::ReportDiagnostic("settings: the window's place could not be kept");
    }
}

void CClockDlg::OnCancel()
{
    m_closing = true;
    SaveWindow();
    // No post from the sync's thread may come once the window ends.
    m_burst.Stop();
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
