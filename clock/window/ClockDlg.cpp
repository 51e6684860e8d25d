#include "clock/window/ClockDlg.h"

#include <algorithm>

#include "clock/alarms/AlarmFiring.h"
#include "clock/shown/Texts.h"
#include "clock/shown/TickPlan.h"
#include "clock/window/AlarmTip.h"
#include "clock/window/ClockMenu.h"
#include "clock/window/ClockTemplate.h"
#include "clock/window/ServerSources.h"
#include "clock/window/WindowState.h"
#include "platform/Application.h"
#include "platform/DiagnosticText.h"
#include "platform/WaveImage.h"
#include "res/resource.h"

namespace {
constexpr int kIdCancel = 2;

// A name for each server, none where the sources give none.
std::vector<std::string> ServerNamesOf(const ClockParts& parts)
{
    std::vector<std::string> names = parts.serverNames;
    names.resize(parts.offsets.size());
    return names;
}

std::vector<BurstControl*> ControlsOf(const std::vector<std::unique_ptr<SyncBurst>>& bursts)
{
    std::vector<BurstControl*> controls;
    for (const std::unique_ptr<SyncBurst>& burst : bursts) {
        controls.push_back(burst.get());
    }
    return controls;
}

// The bursts, one a server, each telling the window through its own note.
std::vector<std::unique_ptr<SyncBurst>> BurstsOf(const std::vector<OffsetSource*>& servers,
                                                 const std::function<ClockReadings()>& readings,
                                                 const std::function<void(unsigned)>& post)
{
    std::vector<std::unique_ptr<SyncBurst>> bursts;
    for (std::size_t server = 0; server < servers.size(); ++server) {
        const unsigned notify = ID_NOTIFY_SYNCHRONIZED + static_cast<unsigned>(server);
        bursts.push_back(std::make_unique<SyncBurst>(*servers[server], readings,
                                                     [post, notify] { post(notify); }));
    }
    return bursts;
}
}  // namespace

CClockDlg::CClockDlg(ClockParts parts, ClockOptions options)
    : m_parts(std::move(parts)),
      m_options(std::move(options)),
      m_engine(std::chrono::milliseconds(m_options.resyncMilliseconds), m_parts.zone,
               m_options.daylightSaving, ServerNamesOf(m_parts)),
      // The bursts post only while the window runs: they are stopped
      // before it ends.
      m_bursts(BurstsOf(
          m_parts.offsets, [this] { return ReadClocks(); },
          [this](unsigned notify) { m_dialog->PostNotify(notify); })),
      m_driver(m_engine, ControlsOf(m_bursts), *this, m_options.burst,
               [this] { return ReadClocks(); },
               [this](std::size_t server) {
                   // A mistyped name is no silent server: said once, where it was typed.
                   platform::ReportDiagnostic("time server " + ServerNamesOf(m_parts)[server]
                                              + ": no such host (the name does not resolve)");
               }),
      m_pacing(m_options.verbose
                   ? std::function<void(const std::string&)>(platform::ReportDiagnostic)
                   : nullptr)
{
    for (std::size_t server = 0; server < m_parts.standings.size(); ++server) {
        if (m_parts.standings[server] && server < m_bursts.size()) {
            m_engine.TakeOver(server, *m_parts.standings[server]);
        }
    }
}

std::vector<TimeKeeper::Standing> CClockDlg::Standings() const
{
    std::vector<TimeKeeper::Standing> standings;
    for (std::size_t server = 0; server < m_bursts.size(); ++server) {
        standings.push_back(m_engine.Keeper(server).StandingNow());
    }
    return standings;
}

CClockDlg::~CClockDlg() = default;

int CClockDlg::DoModal()
{
    m_closing = false;
    m_dialog = platform::MakeDialog(ClockDialogTemplate(), *this);
    const int result = m_dialog->DoModal();
    m_pacing.Report();
    for (const std::unique_ptr<SyncBurst>& burst : m_bursts) {
        burst->Stop();
    }
    m_clock.UnsubclassWindow();
    m_dialog.reset();
    return result;
}

bool CClockDlg::OnInitDialog()
{
    m_clock.SubclassDlgItem(*m_dialog, IDC_CLOCK);
    // A click on the face stops a ringing sound, as Space does.
    m_clock.OnClicked([this] { StopSound(); });
    m_dialog->SetIcon(IDR_MAINFRAME);
    RestoreWindow();
    ReadSnoozeMinutes();
    LoadAlarms();
    // The window is not shown yet: it opens once every server gave an
    // answer that counts (a reply whose exchange spans a step does not) or
    // ended its burst, or when the wait is over; the rest of the bursts go
    // on behind it.
    m_driver.StartUp(kStartUpWait, [] { return platform::QuitRequested(); });
    if (platform::QuitRequested()) {
        // Asked to end while it waited: it never opens.
        OnCancel();
        return true;
    }
    const platform::Size client = m_dialog->ClientSize();
    m_clock.GetControl()->MoveWindow(0, 0, client.width, client.height);
    m_dialog->CreateToolTip(IDC_CLOCK);
    // The window opens showing the time; this arms the tick that follows.
    ShowTime();
    return true;
}

void CClockDlg::OnTimer(unsigned id)
{
    if (id == ID_TIMER_TICK) {
        ShowTime();
    } else if (id >= ID_TIMER_RESYNC && id - ID_TIMER_RESYNC < m_bursts.size()) {
        m_driver.OnSyncDue(id - ID_TIMER_RESYNC);
    }
}

void CClockDlg::OnNotify(unsigned id)
{
    if (id < ID_NOTIFY_SYNCHRONIZED || id - ID_NOTIFY_SYNCHRONIZED >= m_bursts.size()
        || m_closing) {
        return;
    }
    const SyncDriver::Told told = m_driver.OnBurstTold(id - ID_NOTIFY_SYNCHRONIZED);
    if (told.faceFollows) {
        // The face follows the new offset now, and the tick its new boundary.
        ShowTime();
    } else if (told.ended) {
        UpdateTipText();
    }
}

void CClockDlg::Arm(std::size_t server, std::chrono::milliseconds after)
{
    // A window's timer repeats: OnSyncDue cancels it as it fires.
    m_dialog->SetTimer(ID_TIMER_RESYNC + static_cast<unsigned>(server),
                       static_cast<unsigned>(after.count()));
}

void CClockDlg::Cancel(std::size_t server)
{
    m_dialog->KillTimer(ID_TIMER_RESYNC + static_cast<unsigned>(server));
}

ClockReadings CClockDlg::ReadClocks() const
{
    return ReadClocksTogether(m_parts.now, m_parts.steady);
}

double CClockDlg::Offset() const
{
    return m_engine.Offset(m_parts.now());
}

void CClockDlg::ShowTime()
{
    platform::Control* const face = m_clock.GetControl();
    platform::Presentation* const presentation =
        face != nullptr ? face->GetPresentation() : nullptr;
    m_pacing.Take(presentation);
    const std::chrono::nanoseconds lead = m_pacing.Lead();
    const SyncDriver::Tick tick = m_driver.OnTick(lead);
    const TickPlan& plan = tick.plan;
    // Armed before the painting, whose time would otherwise make it late.
    m_dialog->SetOneShotTimer(ID_TIMER_TICK, plan.nextTick);
    // The desktop's long date is made once a day, not at each tick.
    if (plan.newDay) {
        m_date = ShownDateText(plan.second);
    }
    if (plan.text != m_clock.Text()) {
        m_clock.SetText(plan.text);
        // Its commit after the second's boundary: the tick planned for lead
        // ahead of its own instant, intoSecond past the boundary, and the
        // paint took the time since.
        ShownFrame frame;
        frame.second = plan.second;
        frame.lead = lead;
        frame.committed = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::duration<double>(m_parts.now().Diff(tick.now.utc)))
            + plan.intoSecond - lead;
        m_pacing.Committed(presentation, frame, plan.text);
    }
    const bool wasPlaying = m_sound.Playing();
    m_sound.Tick(tick.now.steady.sinceBoot);
    bool alarmsChanged = wasPlaying != m_sound.Playing();
    const bool stepped = m_shown && plan.second < *m_shown;
    m_shown = plan.second;
    std::optional<AlarmRing> ring = ApplyTickToAlarms(m_alarms, plan);
    const bool snoozed = m_snooze.has_value();
    if (std::optional<AlarmRing> again = ApplyTickToSnooze(m_snooze, plan)) {
        ring = std::move(again);
    }
    alarmsChanged = alarmsChanged || snoozed != m_snooze.has_value();
    if (ring) {
        m_parts.sound->Play(ring->sound);
        m_sound.Started(tick.now.steady.sinceBoot,
                        platform::WaveDuration(ring->sound->data(), ring->sound->size()));
        m_ringing = std::move(ring);
        alarmsChanged = true;
    }
    // The next alarm moves on when it rang or was passed, or the face went back.
    if (alarmsChanged || stepped || (m_next ? plan.second >= m_next->at : !m_alarms.empty())
        || m_silent != m_parts.sound->Silent()) {
        UpdateAlarmTip();
    }
    UpdateTipText();
}

void CClockDlg::UpdateAlarmTip()
{
    if (!m_sound.Playing()) {
        m_ringing.reset();
    }
    m_silent = m_parts.sound->Silent();
    m_next = m_shown ? m_order.After(*m_shown) : std::nullopt;
    AlarmTipState state;
    state.ringingLabel = m_ringing ? m_ringing->label : std::string();
    if (m_snooze) {
        state.snoozedUntil = m_snooze->at;
    }
    state.next = m_next;
    state.silentLines = SilentLines(m_told);
    state.noSoundDevice = m_silent && (!m_alarms.empty() || m_snooze);
    m_alarmTip = AlarmTipLines(state);
}

void CClockDlg::UpdateTipText()
{
    std::string text = ::TipText(m_date, m_engine.StandardTimeNote(), m_sound.Playing(),
                                 m_engine.SyncText())
        + m_alarmTip;
    if (text != m_tipText) {
        m_tipText = std::move(text);
        m_dialog->UpdateTipText(m_tipText);
    }
}

void CClockDlg::StopSound()
{
    if (!m_sound.Playing()) {
        return;
    }
    m_parts.sound->Stop();
    m_sound.Stopped();
    UpdateAlarmTip();
    UpdateTipText();
}

void CClockDlg::Snooze()
{
    if (!m_sound.Playing() || !m_ringing || !m_shown) {
        return;
    }
    m_snooze = AlarmSnooze{*m_shown + m_snoozeMinutes * 60, *m_ringing};
    StopSound();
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

bool CClockDlg::PreTranslateKey(platform::Key key)
{
    if (key == platform::Key::kSpace) {
        StopSound();
        return false;
    }
    if (key == platform::Key::kZ) {
        Snooze();
        return false;
    }
    // Enter would end the dialog.
    return key != platform::Key::kEnter;
}

void CClockDlg::RestoreWindow()
{
    m_dialog->SetLeastClientSize(kLeastWidth, kLeastHeight);
    if (m_parts.settings != nullptr) {
        const std::optional<WindowState> saved = ParseWindowState(
            [this](const std::string& key) { return m_parts.settings->Read(key); },
            [](const std::string& problem) {
                platform::ReportDiagnostic("settings: " + problem + "; the window opens as new");
            });
        if (saved) {
            // Where no window can stay on top (Wayland), what was kept stays.
            m_onTop = saved->onTop;
            if (saved->daylightSaving) {
                m_engine.SetDaylightSaving(true);
            }
            std::vector<ScreenArea> screens;
            for (const platform::Area& area : m_dialog->ScreenAreas()) {
                screens.push_back(ScreenArea{area.x, area.y, area.width, area.height});
            }
            const WindowState placed = PlaceOnScreens(*saved, screens);
            // The caption first: the size kept is the client area's.
            if (placed.captionHidden) {
                m_dialog->ShowCaption(false);
            }
            if (placed.placeKnown && m_dialog->PlaceKnown()) {
                m_dialog->SetPlace(
                    platform::Area{placed.x, placed.y, placed.width, placed.height});
            } else {
                m_dialog->SetClientSize(placed.width, placed.height);
            }
        }
    }
    if (m_options.onTop || m_onTop) {
        if (m_dialog->SetOnTop(true)) {
            m_onTop = true;
        } else if (m_options.onTop) {
            platform::ReportDiagnostic("--on-top: this window system keeps no window above others");
        }
    }
}

void CClockDlg::EditAlarms()
{
    AlarmsEditor editor(kAlarmFileName, *this);
    m_dialog->EditAlarms(AlarmsDialogTexts(), editor);
    UpdateTipText();
}

std::vector<SkippedAlarmLine> CClockDlg::ReloadAlarms()
{
    StopSound();
    ReleaseAlarms();
    LoadAlarms();
    UpdateTipText();
    return m_told;
}

void CClockDlg::PlayOnce(const SoundBytes& sound)
{
    const SteadyReadings now = m_parts.steady();
    m_parts.sound->Play(sound);
    m_ringing.reset();
    m_sound.Started(now.sinceBoot, platform::WaveDuration(sound->data(), sound->size()));
    UpdateAlarmTip();
    UpdateTipText();
}

void CClockDlg::SetSnoozeMinutes(int minutes)
{
    if (minutes < kLeastSnoozeMinutes || minutes > kMostSnoozeMinutes) {
        return;
    }
    m_snoozeMinutes = minutes;
    if (m_parts.settings == nullptr
        || !m_parts.settings->WriteAll({{kSnoozeMinutesKey, std::to_string(minutes)}})) {
        platform::ReportDiagnostic("settings: the snooze's length could not be kept");
    }
}

void CClockDlg::ReadSnoozeMinutes()
{
    const std::optional<std::string> kept =
        m_parts.settings != nullptr ? m_parts.settings->Read(kSnoozeMinutesKey) : std::nullopt;
    if (!kept) {
        return;
    }
    const std::optional<int> minutes = ParseSnoozeMinutes(*kept);
    if (minutes) {
        m_snoozeMinutes = *minutes;
    } else {
        platform::ReportDiagnostic(std::string("settings: ") + kSnoozeMinutesKey + ": \""
                                   + ShownOnTerminal(*kept) + "\" is not 1 to 60 minutes; "
                                   + std::to_string(kDefaultSnoozeMinutes) + " are used");
    }
}

void CClockDlg::SaveWindow()
{
    if (m_parts.settings == nullptr) {
        return;
    }
    const platform::Area place = m_dialog->Place();
    WindowState state{place.x, place.y, place.width, place.height, !m_dialog->CaptionShown(),
                      m_onTop, m_engine.DaylightSaving()};
    // A corner the window system does not tell is not kept over one it did.
    state.placeKnown = m_dialog->PlaceKnown();
    if (!m_parts.settings->WriteAll(WindowStateValues(state))) {
        platform::ReportDiagnostic("settings: the window's place could not be kept");
    }
}

void CClockDlg::OnCancel()
{
    Close(kIdCancel);
}

void CClockDlg::Close(int result)
{
    m_closing = true;
    SaveWindow();
    // No post from a sync's thread may come once the window ends.
    for (const std::unique_ptr<SyncBurst>& burst : m_bursts) {
        burst->Stop();
    }
    ReleaseAlarms();
    m_dialog->EndDialog(result);
}

void CClockDlg::ChooseServers()
{
    const std::optional<std::vector<std::string>> chosen = m_dialog->EditServers(
        ServersDialogTemplate(), m_options.keptServers, &ServerEntriesProblem);
    if (!chosen) {
        return;
    }
    if (m_parts.settings == nullptr
        || !m_parts.settings->WriteAll(ServerEntryValues(*chosen))) {
        m_dialog->ShowInformation(CLOCK_TEXT(SERVERS_NOT_SAVED));
        return;
    }
    m_options.keptServers = *chosen;
    if (m_options.serversFromCommandLine) {
        m_dialog->ShowInformation(CLOCK_TEXT(SERVERS_NEXT_START));
        return;
    }
    // The clock opens again, asking the servers chosen.
    Close(kReopenResult);
}

void CClockDlg::OnContextMenu(bool atPointer)
{
    ClockMenuState state;
    state.playing = m_sound.Playing();
    // A sound played to hear it is no alarm to put off.
    state.snoozeMinutes = m_ringing ? m_snoozeMinutes : 0;
    state.onTopPossible = m_dialog->CanStayOnTop();
    state.onTop = m_onTop;
    state.captionShown = m_dialog->CaptionShown();
    state.daylightSaving = m_engine.DaylightSaving();
    OnMenuCommand(m_dialog->TrackMenu(ClockMenu(state), atPointer));
}

void CClockDlg::OnMenuCommand(unsigned id)
{
    switch (id) {
    case kMenuStopSound:
        StopSound();
        return;
    case kMenuSnooze:
        Snooze();
        return;
    case kMenuAlarms:
        EditAlarms();
        return;
    case kMenuOnTop:
        if (m_dialog->SetOnTop(!m_onTop)) {
            m_onTop = !m_onTop;
        }
        break;
    case kMenuCaption:
        OnStnDblclkClock();
        break;
    case kMenuDaylightSaving:
        m_engine.SetDaylightSaving(!m_engine.DaylightSaving());
        ShowTime();
        break;
    case kMenuReloadAlarms:
        ReloadAlarms();
        return;
    case kMenuAbout: {
        platform::Control* const face = m_clock.GetControl();
        const bool feedback = face != nullptr && face->GetPresentation() != nullptr;
        m_dialog->ShowInformation(AboutText(m_options.programName, ServerNamesOf(m_parts),
                                            m_engine.SyncText(),
                                            ShownLines(m_pacing.Summary(), feedback)));
        return;
    }
    case kMenuQuit:
        OnCancel();
        return;
    case kMenuServers:
        ChooseServers();
        return;
    default:
        return;
    }
    SaveWindow();
}

void CClockDlg::LoadAlarms()
{
    LoadedSchedule loaded = m_parts.schedule();
    m_alarms = std::move(loaded.alarms);
    m_order = AlarmOrder(m_alarms);
    if (!m_alarms.empty()) {
        // The tip tells a missing device before an alarm finds it.
        m_parts.sound->Probe();
    }
    m_told = std::move(loaded.told);
    UpdateAlarmTip();
}

void CClockDlg::ReleaseAlarms()
{
    // The sound goes before the images it may be reading.
    m_parts.sound->Stop();
    m_order = AlarmOrder();
    m_alarms.clear();
}
