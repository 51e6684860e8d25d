/*
 * Turns the schedule file's entries into the dialog's rows, and the dialog's edits into changes of
 * the file. Rows keeps a copy of the entries it showed, and the row numbers passed to FieldsOf,
 * Apply, Remove and SetOn index that copy, so Rows has to run before them and again after a
 * change. A change is made in the store first and then goes through Saved, which either has the
 * window read its alarms again or drops the store and reopens the file. An empty string returned
 * means there is nothing to tell, be it success or a row that cannot be acted on.
 */
#include "clock/window/AlarmsEditor.h"

#include <algorithm>
#include <array>
#include <utility>

#include "clock/alarms/AlarmDays.h"
#include "clock/alarms/NextAlarm.h"
#include "clock/shown/Texts.h"
#include "clock/window/AlarmTip.h"
#include "platform/Files.h"

namespace {

using Reason = SkippedAlarmLine::Reason;

// A reason not listed gives an empty text, which Joined then drops from the row's state.
std::string ReasonShown(Reason reason)
{
    switch (reason) {
    case Reason::kLineTooLong:
        return CLOCK_TEXT(ALARM_LINE_TOO_LONG);
    case Reason::kMissing:
        return CLOCK_TEXT(ALARM_NO_FILE);
    case Reason::kUnopenable:
        return CLOCK_TEXT(ALARM_UNOPENABLE);
    case Reason::kNotRegular:
        return CLOCK_TEXT(ALARM_NOT_REGULAR);
    case Reason::kTooLarge:
        return CLOCK_TEXT(ALARM_TOO_LARGE);
    case Reason::kOverTotal:
        return CLOCK_TEXT(ALARM_OVER_TOTAL);
    case Reason::kReadError:
        return CLOCK_TEXT(ALARM_READ_ERROR);
    case Reason::kNotPlayable:
        return CLOCK_TEXT(ALARM_NOT_PLAYABLE);
    case Reason::kKindCase:
        return CLOCK_TEXT(ALARM_KIND_CASE);
    case Reason::kTooFewFields:
        return CLOCK_TEXT(ALARM_TOO_FEW_FIELDS);
    case Reason::kNotTimeOfDay:
        return CLOCK_TEXT(ALARM_NOT_TIME);
    case Reason::kDaysUnread:
        return CLOCK_TEXT(ALARM_DAYS_UNREAD);
    }
    return std::string();
}

// kNone gives the empty string, which Apply's caller would read as success; Apply therefore asks
// here for real problems only.
std::string EditProblemShown(AlarmEditProblem problem)
{
    switch (problem) {
    case AlarmEditProblem::kNone:
        break;
    case AlarmEditProblem::kNotTimeOfDay:
        return CLOCK_TEXT(ALARM_NOT_TIME);
    case AlarmEditProblem::kNoSound:
        return CLOCK_TEXT(ALARM_NEEDS_SOUND);
    case AlarmEditProblem::kCommaInSound:
        return CLOCK_TEXT(ALARM_COMMA);
    case AlarmEditProblem::kLineEnd:
        return CLOCK_TEXT(ALARM_LINE_END);
    case AlarmEditProblem::kTooLong:
        return CLOCK_TEXT(ALARM_TOO_LONG);
    }
    return std::string();
}

// The separator appears only between two texts that both say something: "" and "B" give "B", "A"
// and "B" give "A; B".
std::string Joined(const std::string& first, const std::string& second)
{
    return first.empty() ? second : second.empty() ? first : first + "; " + second;
}

}  // namespace

// The host is called from within this constructor, by way of Reopen, so it must be ready to reload
// alarms by then. It is held by reference and has to outlive the editor.
AlarmsEditor::AlarmsEditor(std::string path, AlarmsEditorHost& host)
    : m_path(std::move(path)), m_host(host)
{
    Reopen();
}

void AlarmsEditor::Reopen()
{
    // A new store takes the place of the old one, and with it go changes that were made but not
    // saved. m_entries stays as it was until Rows is next called.
    m_store = std::make_unique<AlarmFileStore>(m_path, platform::SystemLineEnd());
    // What the window rings is what the list shows.
    m_told = m_host.ReloadAlarms();
}

std::vector<platform::AlarmListRow> AlarmsEditor::Rows()
{
    // The copy fixes what each row number means until the next call, even while the store's own
    // entries change.
    m_entries = m_store->File().Entries();
    const std::optional<LocalTimeValue> shown = m_host.ShownSecond();
    std::vector<platform::AlarmListRow> rows;
    for (const AlarmFileEntry& entry : m_entries) {
        platform::AlarmListRow row;
        row.on = entry.on;
        // A line that could not be read still gets a row. Leaving it out would shift the rows
        // after it against m_entries, and an edit would then reach the wrong line.
        if (!entry.readable) {
            row.editable = false;
            row.state = CLOCK_TEXT(ALARM_LINE_TOO_LONG);
            rows.push_back(std::move(row));
            continue;
        }
        const AlarmLine& fields = entry.fields;
        row.time = fields.key;
        // Days that do not parse are shown as they stand in the file, so the user can see what was
        // written.
        const std::optional<AlarmDays> days = ParseAlarmDays(platform::FileTextAsUtf8(fields.days));
        row.days = days ? AlarmDaysShown(*days) : platform::FileTextAsUtf8(fields.days);
        row.label = platform::FileTextAsUtf8(fields.label);
        row.sound = platform::FileTextAsUtf8(fields.path);
        // The window's load tells each alarm line that will not ring.
        bool rings = entry.on;
        // Reasons are matched by line number, which works because m_told is read again after each
        // save and each reopening. Several may fit one line: their texts are joined, and a single
        // one that stops the alarm is enough to make rings false.
        for (const SkippedAlarmLine& told : m_told) {
            if (entry.on && told.lineNumber == entry.lineNumber) {
                row.state = Joined(row.state, ReasonShown(told.reason));
                rings = rings && StillRings(told.reason);
            }
        }
        // A line that is off collected no reasons above, so its state is just this text. One that
        // is on but will not ring shows its reasons without a next time.
        if (!entry.on) {
            row.state = CLOCK_TEXT(ALARM_OFF);
        } else if (rings && shown) {
            // A schedule holding this alarm alone makes After give this line's next ring, not the
            // earliest of the whole file. The sound and label stay empty because only the time is
            // taken from the answer. Days that did not parse count as every day.
            AlarmMap one;
            one[fields.key].Add(AlarmRing{nullptr, days.value_or(AlarmDays::Every()), std::string()});
            if (const std::optional<NextAlarm> next = AlarmOrder(one).After(*shown)) {
                row.state = Joined(row.state, Filled(CLOCK_TEXT(ALARM_NEXT),
                                                     {ShownDateText(next->at), next->key}));
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

platform::AlarmFields AlarmsEditor::FieldsOf(std::size_t row)
{
    platform::AlarmFields fields;
    // A row beyond the last listing, or one whose line could not be read, gives the fields'
    // defaults.
    if (row >= m_entries.size() || !m_entries[row].readable) {
        return fields;
    }
    const AlarmLine& line = m_entries[row].fields;
    // A key that is no time of day is not passed on; the form starts from its default time
    // instead.
    if (IsTimeOfDay(line.key)) {
        fields.time = line.key;
    }
    // Days that do not parse are offered as every day, in line with how Rows reckons the next
    // ring.
    fields.days = ParseAlarmDays(platform::FileTextAsUtf8(line.days)).value_or(AlarmDays::Every()).Mask();
    fields.label = platform::FileTextAsUtf8(line.label);
    fields.sound = platform::FileTextAsUtf8(line.path);
    return fields;
}

// No row means a new alarm, a row means a change to that line. The checks and conversions come
// before the store is touched, so a refused edit leaves the file's contents in memory as they
// were.
std::string AlarmsEditor::Apply(std::optional<std::size_t> row, const platform::AlarmFields& fields)
{
    // A null entry stands for two cases, no row given and a row out of range. The next test tells
    // them apart, and from there on null means a new alarm.
    const AlarmFileEntry* entry = row && *row < m_entries.size() ? &m_entries[*row] : nullptr;
    if (row && (entry == nullptr || !entry->readable)) {
        return std::string();
    }
    if (fields.days == 0) {
        return CLOCK_TEXT(ALARM_NO_DAYS);
    }
    AlarmEdit edit;
    edit.time = fields.time;
    edit.days = AlarmDaysField(AlarmDays::Of(fields.days));
    // A new alarm starts switched on; a changed one stays on or off as it was.
    edit.on = entry == nullptr || entry->on;
    // What was not changed keeps its bytes, whatever the code page makes of them.
    const auto bytesOf = [](const std::string& typed, const std::string* kept, std::string& bytes) {
        // The comparison is made in UTF-8, the form in which FieldsOf gave the text out. On a
        // match the conversion back is skipped, so an untouched label cannot fail it, and false
        // comes only from newly typed text that does not convert.
        if (kept != nullptr && platform::FileTextAsUtf8(*kept) == typed) {
            bytes = *kept;
            return true;
        }
        return platform::Utf8AsFileText(typed, bytes);
    };
    if (!bytesOf(fields.sound, entry ? &entry->fields.path : nullptr, edit.sound)) {
        return Filled(CLOCK_TEXT(ALARM_CODE_PAGE), {fields.sound});
    }
    if (!bytesOf(fields.label, entry ? &entry->fields.label : nullptr, edit.label)) {
        return Filled(CLOCK_TEXT(ALARM_CODE_PAGE), {fields.label});
    }
    // The problem is sought in the converted bytes, those that would be written, and not in the
    // typed text.
    if (const AlarmEditProblem problem = ProblemOf(edit); problem != AlarmEditProblem::kNone) {
        return EditProblemShown(problem);
    }
    // The entry's index in the file is used, not the row number. The entry itself lies in
    // m_entries, which stays put until Rows runs again.
    if (entry != nullptr) {
        m_store->File().Set(entry->index, edit);
    } else {
        m_store->File().Add(edit);
    }
    return Saved();
}

std::string AlarmsEditor::Remove(std::size_t row)
{
    // Only the range is checked here: a line too long to be read can still be removed, though not
    // changed or switched.
    if (row >= m_entries.size()) {
        return std::string();
    }
    m_store->File().Remove(m_entries[row].index);
    return Saved();
}

std::string AlarmsEditor::SetOn(std::size_t row, bool on)
{
    if (row >= m_entries.size() || !m_entries[row].readable) {
        return std::string();
    }
    if (m_entries[row].fields.kind != "A") {
        // Off, it would read as a comment, and leave the list: Change mends it.
        return CLOCK_TEXT(ALARM_KIND_CASE);
    }
    m_store->File().SetOn(m_entries[row].index, on);
    return Saved();
}

std::string AlarmsEditor::Saved()
{
    std::string why;
    // why is filled in by the store and shown only for kFailed.
    const AlarmFileStore::Saved saved = m_store->Save(why);
    if (saved == AlarmFileStore::Saved::kSaved) {
        m_told = m_host.ReloadAlarms();
        return std::string();
    }
    // The message is put together before Reopen runs, because HowOpened must be asked of the store
    // that refused, and Reopen replaces that store.
    std::string told;
    switch (saved) {
    case AlarmFileStore::Saved::kSaved:
        break;
    case AlarmFileStore::Saved::kChangedOnDisk:
        told = Filled(CLOCK_TEXT(ALARMS_CHANGED_ON_DISK), {m_path});
        break;
    case AlarmFileStore::Saved::kRefused:
        told = Filled(m_store->HowOpened() == AlarmFileStore::Opened::kTooLarge
                          ? CLOCK_TEXT(ALARMS_TOO_LARGE)
                          : CLOCK_TEXT(ALARMS_UNREADABLE),
                      {m_path});
        break;
    case AlarmFileStore::Saved::kFailed:
        told = Filled(CLOCK_TEXT(ALARMS_SAVE_FAILED), {m_path, why});
        break;
    }
    // The list shows the file as it is, the change not saved undone.
    Reopen();
    return told;
}

void AlarmsEditor::Play(const std::string& sound)
{
    // A path that does not convert, or a file that cannot be read whole within kMaxSoundFileSize,
    // plays nothing and tells nothing.
    std::string path;
    if (!platform::Utf8AsFileText(sound, path)) {
        return;
    }
    std::vector<std::uint8_t> bytes;
    platform::FileProblem why = platform::FileProblem::kNone;
    if (platform::ReadWholeFile(path.c_str(), kMaxSoundFileSize, bytes, why)) {
        // The bytes go out under shared ownership, so the player can hold on to them after this
        // call returns.
        m_host.PlayOnce(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)));
    }
}

// The columns' order is that of a row's parts as Rows fills them: on, time, days, label, sound,
// state.
platform::AlarmsDialog AlarmsDialogTexts()
{
    platform::AlarmsDialog texts;
    texts.caption = CLOCK_TEXT(ALARMS_CAPTION);
    texts.columns[0] = CLOCK_TEXT(ALARMS_COLUMN_ON);
    texts.columns[1] = CLOCK_TEXT(ALARMS_COLUMN_TIME);
    texts.columns[2] = CLOCK_TEXT(ALARMS_COLUMN_DAYS);
    texts.columns[3] = CLOCK_TEXT(ALARMS_COLUMN_LABEL);
    texts.columns[4] = CLOCK_TEXT(ALARMS_COLUMN_SOUND);
    texts.columns[5] = CLOCK_TEXT(ALARMS_COLUMN_STATE);
    texts.add = CLOCK_TEXT(ALARMS_ADD);
    texts.change = CLOCK_TEXT(ALARMS_CHANGE);
    texts.remove = CLOCK_TEXT(ALARMS_REMOVE);
    texts.play = CLOCK_TEXT(ALARMS_PLAY);
    texts.close = CLOCK_TEXT(ALARMS_CLOSE);
    texts.snooze = CLOCK_TEXT(ALARMS_SNOOZE);
    texts.alarmCaption = CLOCK_TEXT(ALARM_CAPTION);
    texts.time = CLOCK_TEXT(ALARM_TIME);
    texts.days = CLOCK_TEXT(ALARM_DAYS);
    texts.label = CLOCK_TEXT(ALARM_LABEL);
    texts.sound = CLOCK_TEXT(ALARM_SOUND);
    texts.choose = CLOCK_TEXT(ALARM_CHOOSE);
    texts.waveFilter = CLOCK_TEXT(ALARM_WAVE_FILTER);
    const std::array<std::string, 7> days = DayNames();
    // Seven names are written, Sunday at index 0, so dayNames needs room for seven.
    std::copy(days.begin(), days.end(), texts.dayNames);
    texts.everyDay = CLOCK_TEXT(EVERY_DAY);
    texts.weekdays = CLOCK_TEXT(ALARM_WEEKDAYS);
    texts.weekends = CLOCK_TEXT(ALARM_WEEKENDS);
    texts.ok = CLOCK_TEXT(ALARM_OK);
    texts.cancel = CLOCK_TEXT(ALARM_CANCEL);
    return texts;
}
