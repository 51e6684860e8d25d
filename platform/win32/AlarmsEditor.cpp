/*
 * Shows the alarms in a modal list dialog and edits one alarm at a time in a second modal dialog
 * opened over it. Both dialogs get a pointer to a state struct on their opener's stack through
 * WM_INITDIALOG, keep it in DWLP_USER and read it back on later messages. Apply, SetOn and Remove
 * pass a change to the AlarmsDialogOwner and return a problem text, empty when it was accepted.
 * Fill then reads the rows again and rebuilds the list, so that a list line, its place in rows and
 * the index given to the owner are the same number.
 */
#include "platform/win32/AlarmsEditor.h"

#include <commctrl.h>
#include <commdlg.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/win32/Module.h"
#include "platform/win32/Text.h"
#include "res/resource.h"

namespace platform {

namespace {

std::wstring TextOf(HWND window, int id)
{
    return WindowText(GetDlgItem(window, id));
}

void Warn(HWND over, const std::string& caption, const std::string& problem)
{
    MessageBoxW(over, Widen(problem).c_str(), Widen(caption).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// What one alarm's dialog works with, through its procedure.
struct AlarmEdit {
    const AlarmsDialog& texts;
    AlarmsDialogOwner& alarms;
    // Empty for an alarm being added, otherwise the index of the one being changed.
    std::optional<std::size_t> row;
    // Fills the controls when the dialog opens and is overwritten from them on OK, before Apply
    // gets it.
    AlarmFields fields;
};

// Bit 0 of mask is Sunday and bit 6 Saturday. The seven boxes' ids must be consecutive from
// IDC_ALARM_DAY_SUNDAY, here and wherever the days are looped over.
void CheckDays(HWND window, unsigned mask)
{
    for (int day = 0; day < 7; ++day) {
        CheckDlgButton(window, IDC_ALARM_DAY_SUNDAY + day, (mask >> day) & 1 ? BST_CHECKED : BST_UNCHECKED);
    }
}

// Only the text box changes here; the path reaches the alarm when OK reads the box. Cancelling the
// file dialog leaves the box as it was.
void ChooseSound(HWND window, const AlarmsDialog& texts)
{
    // The filter: its text, then its patterns, each ended by a NUL.
    std::wstring filter = Widen(texts.waveFilter);
    filter += L'\0';
    filter += L"*.wav;*.wave";
    // c_str() supplies one more NUL after this one, and two in a row end the filter list.
    filter += L'\0';
    std::wstring file = TextOf(window, IDC_ALARM_SOUND);
    // The buffer goes in with the current path, which the file dialog starts from, and comes back
    // with the chosen one. The added NULs end the path and leave room for a longer one.
    file.resize(32768, L'\0');
    OPENFILENAMEW open{};
    open.lStructSize = sizeof open;
    open.hwndOwner = window;
    open.lpstrFilter = filter.c_str();
    open.lpstrFile = file.data();
    open.nMaxFile = static_cast<DWORD>(file.size());
    open.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (GetOpenFileNameW(&open)) {
        SetDlgItemTextW(window, IDC_ALARM_SOUND, file.c_str());
    }
}

INT_PTR CALLBACK AlarmProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        const auto* edit = reinterpret_cast<const AlarmEdit*>(lParam);
        const AlarmsDialog& texts = edit->texts;
        // The template's texts are the Japanese ones.
        SetWindowTextW(window, Widen(texts.alarmCaption).c_str());
        const std::pair<int, const std::string*> labels[] = {
            {IDC_ALARM_TIME_NOTE, &texts.time},     {IDC_ALARM_DAYS_NOTE, &texts.days},
            {IDC_ALARM_LABEL_NOTE, &texts.label},   {IDC_ALARM_SOUND_NOTE, &texts.sound},
            {IDC_ALARM_EVERY_DAY, &texts.everyDay}, {IDC_ALARM_WEEKDAYS, &texts.weekdays},
            {IDC_ALARM_WEEKENDS, &texts.weekends},  {IDC_ALARM_CHOOSE, &texts.choose},
            {IDC_ALARM_PLAY, &texts.play},          {IDOK, &texts.ok},
            {IDCANCEL, &texts.cancel}};
        for (const auto& [id, text] : labels) {
            SetDlgItemTextW(window, id, Widen(*text).c_str());
        }
        for (int day = 0; day < 7; ++day) {
            SetDlgItemTextW(window, IDC_ALARM_DAY_SUNDAY + day, Widen(texts.dayNames[day]).c_str());
        }
        CheckDays(window, edit->fields.days);
        const HWND time = GetDlgItem(window, IDC_ALARM_TIME);
        // HH is the 24-hour form with a leading zero, and the quoted colons are literal text, so
        // the control matches the HH:MM:SS text of the fields.
        SendMessageW(time, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(L"HH':'mm':'ss"));
        SYSTEMTIME shown{};
        // The control takes a whole SYSTEMTIME, so today's date makes it a valid one. The time of
        // day is replaced below, and OK reads back no date.
        GetLocalTime(&shown);
        const std::string& at = edit->fields.time;
        // The digits are taken by position, so the text must be HH:MM:SS with two digits a part:
        // "07:30:05" gives 0 * 10 + 7 = 7 hours, 3 * 10 + 0 = 30 minutes and 5 seconds.
        shown.wHour = static_cast<WORD>((at[0] - '0') * 10 + (at[1] - '0'));
        shown.wMinute = static_cast<WORD>((at[3] - '0') * 10 + (at[4] - '0'));
        shown.wSecond = static_cast<WORD>((at[6] - '0') * 10 + (at[7] - '0'));
        shown.wMilliseconds = 0;
        SendMessageW(time, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&shown));
        SetDlgItemTextW(window, IDC_ALARM_LABEL, Widen(edit->fields.label).c_str());
        SetDlgItemTextW(window, IDC_ALARM_SOUND, Widen(edit->fields.sound).c_str());
        return TRUE;
    }
    auto* edit = reinterpret_cast<AlarmEdit*>(GetWindowLongPtrW(window, DWLP_USER));
    // Messages that arrive before WM_INITDIALOG find no pointer yet. Edit boxes send WM_COMMAND
    // too, with other notification codes, and those are left to the system.
    if (message != WM_COMMAND || edit == nullptr || HIWORD(wParam) != BN_CLICKED) {
        return FALSE;
    }
    switch (LOWORD(wParam)) {
    case IDCANCEL:
        ::EndDialog(window, IDCANCEL);
        return TRUE;
    case IDC_ALARM_EVERY_DAY:
        CheckDays(window, 0x7F);
        return TRUE;
    case IDC_ALARM_WEEKDAYS:
        // 0x3E is binary 0111110: bits 1 to 5, Monday to Friday.
        CheckDays(window, 0x3E);
        return TRUE;
    case IDC_ALARM_WEEKENDS:
        // 0x41 is binary 1000001: bit 0 for Sunday and bit 6 for Saturday.
        CheckDays(window, 0x41);
        return TRUE;
    case IDC_ALARM_CHOOSE:
        ChooseSound(window, edit->texts);
        return TRUE;
    case IDC_ALARM_PLAY:
        // Plays the path now in the box, so a sound can be heard before it is kept with OK.
        edit->alarms.Play(Narrow(TextOf(window, IDC_ALARM_SOUND)));
        return TRUE;
    case IDOK:
        break;
    default:
        return FALSE;
    }
    SYSTEMTIME time{};
    SendDlgItemMessageW(window, IDC_ALARM_TIME, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time));
    // Eight characters of HH:MM:SS and the closing NUL.
    char text[9];
    wsprintfA(text, "%02u:%02u:%02u", time.wHour, time.wMinute, time.wSecond);
    edit->fields.time = text;
    // Cleared first because the loop only adds bits: Monday and Wednesday checked give 2 | 8 = 10.
    edit->fields.days = 0;
    for (int day = 0; day < 7; ++day) {
        if (IsDlgButtonChecked(window, IDC_ALARM_DAY_SUNDAY + day) == BST_CHECKED) {
            edit->fields.days = static_cast<std::uint8_t>(edit->fields.days | (1u << day));
        }
    }
    edit->fields.label = Narrow(TextOf(window, IDC_ALARM_LABEL));
    edit->fields.sound = Narrow(TextOf(window, IDC_ALARM_SOUND));
    // An empty row asks for a new alarm. When a problem comes back the dialog stays open with the
    // input intact, and the next OK reads the controls afresh.
    const std::string problem = edit->alarms.Apply(edit->row, edit->fields);
    if (problem.empty()) {
        ::EndDialog(window, IDOK);
    } else {
        Warn(window, edit->texts.alarmCaption, problem);
    }
    return TRUE;
}

// What the list's dialog works with.
struct AlarmsEdit {
    const AlarmsDialog& texts;
    AlarmsDialogOwner& alarms;
    // What the list shows now, line for line. Fill replaces it, so a reference into it does not
    // outlive a refill.
    std::vector<AlarmListRow> rows;
    // Set while Fill changes the list, so that its own changes are not taken for the user's.
    bool filling = false;
};

HWND ListOf(HWND window)
{
    return GetDlgItem(window, IDC_ALARMS_LIST);
}

// The control gives -1 when no line is selected; that and an index past rows both become an empty
// result, so a returned index can be used on rows directly.
std::optional<std::size_t> Selected(HWND window, const AlarmsEdit& edit)
{
    const LRESULT at = SendMessageW(ListOf(window), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
    return at >= 0 && static_cast<std::size_t>(at) < edit.rows.size()
        ? std::optional<std::size_t>(static_cast<std::size_t>(at))
        : std::nullopt;
}

// Rebuilds the whole list from the owner and selects the line nearest to select.
void Fill(HWND window, AlarmsEdit& edit, int select)
{
    // The list sends LVN_ITEMCHANGED during the calls below. Setting a check mark moves the state
    // image from 1 to 2, which AlarmsProcedure would otherwise pass to SetOn as a click.
    edit.filling = true;
    edit.rows = edit.alarms.Rows();
    const HWND list = ListOf(window);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    for (std::size_t i = 0; i < edit.rows.size(); ++i) {
        const AlarmListRow& row = edit.rows[i];
        // Column 0 has no text because it holds the check box. The cells must outlive the messages
        // below, which take pointers into them.
        const std::wstring cells[6] = {L"", Widen(row.time), Widen(row.days), Widen(row.label),
                                       Widen(row.sound), Widen(row.state)};
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(i);
        item.pszText = const_cast<wchar_t*>(cells[0].c_str());
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        for (int column = 1; column < 6; ++column) {
            item.iSubItem = column;
            item.pszText = const_cast<wchar_t*>(cells[column].c_str());
            SendMessageW(list, LVM_SETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
        }
        // The check box: state image 2 checked, 1 not; none for a line
        // that cannot be read.
        LVITEMW state{};
        state.stateMask = LVIS_STATEIMAGEMASK;
        state.state = INDEXTOSTATEIMAGEMASK(row.editable ? (row.on ? 2 : 1) : 0);
        SendMessageW(list, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&state));
    }
    if (!edit.rows.empty()) {
        const int at = select < 0 ? 0 : select >= static_cast<int>(edit.rows.size())
                                            ? static_cast<int>(edit.rows.size()) - 1
                                            : select;
        LVITEMW state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&state));
    }
    // Done after the lines are in, since the widths are fitted to the cells as well as to the
    // headers.
    for (int column = 0; column < 6; ++column) {
        SendMessageW(list, LVM_SETCOLUMNWIDTH, column, LVSCW_AUTOSIZE_USEHEADER);
    }
    edit.filling = false;
}

// The list is refilled after a refusal too, so it shows what the owner really holds.
void Told(HWND window, AlarmsEdit& edit, const std::string& problem, int select)
{
    if (!problem.empty()) {
        Warn(window, edit.texts.caption, problem);
    }
    Fill(window, edit, select);
}

void EditRow(HWND window, AlarmsEdit& edit, std::optional<std::size_t> row)
{
    // A line that cannot be read has no fields to edit. An empty row skips this test and starts
    // from default fields.
    if (row && !edit.rows[*row].editable) {
        return;
    }
    // Can live on the stack because DialogBoxParamW returns only once the dialog has ended.
    AlarmEdit alarm{edit.texts, edit.alarms, row, row ? edit.alarms.FieldsOf(*row) : AlarmFields{}};
    const INT_PTR result = DialogBoxParamW(Instance(), MAKEINTRESOURCEW(IDD_ALARM_DIALOG), window,
                                           &AlarmProcedure, reinterpret_cast<LPARAM>(&alarm));
    // A changed alarm keeps its line selected. After an added one the last line is selected, and
    // after a cancelled addition the first.
    const int select = row ? static_cast<int>(*row)
                           : result == IDOK ? static_cast<int>(edit.alarms.Rows().size()) - 1 : 0;
    Fill(window, edit, select);
}

INT_PTR CALLBACK AlarmsProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        auto* edit = reinterpret_cast<AlarmsEdit*>(lParam);
        const AlarmsDialog& texts = edit->texts;
        SetWindowTextW(window, Widen(texts.caption).c_str());
        const std::pair<int, const std::string*> labels[] = {
            {IDC_ALARMS_ADD, &texts.add},       {IDC_ALARMS_CHANGE, &texts.change},
            {IDC_ALARMS_REMOVE, &texts.remove}, {IDC_ALARMS_PLAY, &texts.play},
            {IDC_ALARMS_SNOOZE_NOTE, &texts.snooze}, {IDCANCEL, &texts.close}};
        for (const auto& [id, text] : labels) {
            SetDlgItemTextW(window, id, Widen(*text).c_str());
        }
        const HWND list = ListOf(window);
        // The check box style provides the state images that Fill chooses between, so it is set
        // before any line goes in.
        SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                     LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
        for (int column = 0; column < 6; ++column) {
            const std::wstring header = Widen(texts.columns[column]);
            LVCOLUMNW entry{};
            entry.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
            entry.pszText = const_cast<wchar_t*>(header.c_str());
            // A passing width; Fill fits the columns to their contents.
            entry.cx = 60;
            entry.iSubItem = column;
            SendMessageW(list, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&entry));
        }
        SendDlgItemMessageW(window, IDC_ALARMS_SNOOZE_SPIN, UDM_SETRANGE32, 1, 60);
        SendDlgItemMessageW(window, IDC_ALARMS_SNOOZE_SPIN, UDM_SETPOS32, 0, edit->alarms.SnoozeMinutes());
        Fill(window, *edit, 0);
        return TRUE;
    }
    auto* edit = reinterpret_cast<AlarmsEdit*>(GetWindowLongPtrW(window, DWLP_USER));
    if (edit == nullptr) {
        return FALSE;
    }
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom != IDC_ALARMS_LIST) {
            return FALSE;
        }
        if (header->code == NM_DBLCLK) {
            // With no line selected the row is empty, which EditRow takes as adding an alarm.
            EditRow(window, *edit, Selected(window, *edit));
            return TRUE;
        }
        if (header->code == LVN_ITEMCHANGED && !edit->filling) {
            const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
            // The state image's index sits in bits 12 to 15: 0x2000 >> 12 is 2, checked, and
            // 0x1000 >> 12 is 1, unchecked.
            const UINT was = (change->uOldState & LVIS_STATEIMAGEMASK) >> 12;
            const UINT now = (change->uNewState & LVIS_STATEIMAGEMASK) >> 12;
            // An index of 0 means there was or is no check box, and equal indexes mean something
            // else changed, such as the selection. Only a move between 1 and 2 is a click on the
            // box.
            if ((change->uChanged & LVIF_STATE) != 0 && was != 0 && now != 0 && was != now
                && change->iItem >= 0 && static_cast<std::size_t>(change->iItem) < edit->rows.size()) {
                const std::string problem =
                    edit->alarms.SetOn(static_cast<std::size_t>(change->iItem), now == 2);
                // The list again once the list is done with this change.
                PostMessageW(window, WM_APP, static_cast<WPARAM>(change->iItem),
                             problem.empty() ? 0 : 1);
                // The message box runs its own message loop, so the posted refill can arrive, and
                // replace rows, while it is still open.
                if (!problem.empty()) {
                    Warn(window, edit->texts.caption, problem);
                }
            }
        }
        return FALSE;
    }
    // Posted after a check box click, with the line in wParam. If SetOn refused, the refill puts
    // the box back to the stored state.
    if (message == WM_APP) {
        Fill(window, *edit, static_cast<int>(wParam));
        return TRUE;
    }
    if (message != WM_COMMAND) {
        return FALSE;
    }
    // Tested before the BN_CLICKED filter below, which would drop EN_CHANGE.
    if (LOWORD(wParam) == IDC_ALARMS_SNOOZE && HIWORD(wParam) == EN_CHANGE) {
        BOOL read = FALSE;
        const UINT minutes = GetDlgItemInt(window, IDC_ALARMS_SNOOZE, &read, FALSE);
        // The spin control's range does not limit typing, so it is checked again here. Typing 15
        // passes through 1, and both are set in turn; an empty box or 75 leaves the last value
        // standing.
        if (read && minutes >= 1 && minutes <= 60
            && static_cast<int>(minutes) != edit->alarms.SnoozeMinutes()) {
            edit->alarms.SetSnoozeMinutes(static_cast<int>(minutes));
        }
        return TRUE;
    }
    if (HIWORD(wParam) != BN_CLICKED) {
        return FALSE;
    }
    const std::optional<std::size_t> selected = Selected(window, *edit);
    switch (LOWORD(wParam)) {
    case IDCANCEL:
        ::EndDialog(window, IDCANCEL);
        return TRUE;
    case IDC_ALARMS_ADD:
        EditRow(window, *edit, std::nullopt);
        return TRUE;
    case IDC_ALARMS_CHANGE:
        if (selected) {
            EditRow(window, *edit, selected);
        }
        return TRUE;
    case IDC_ALARMS_REMOVE:
        if (selected) {
            // The same index is selected again, which is now the line that followed the removed
            // one.
            Told(window, *edit, edit->alarms.Remove(*selected), static_cast<int>(*selected));
        }
        return TRUE;
    case IDC_ALARMS_PLAY:
        // FieldsOf is asked only for lines that could be read.
        if (selected && edit->rows[*selected].editable) {
            edit->alarms.Play(edit->alarms.FieldsOf(*selected).sound);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

// Blocks until the list is closed. The dialog's result is not needed, because changes reach alarms
// as they are made and closing undoes none.
void EditAlarmsIn(HWND owner, const AlarmsDialog& texts, AlarmsDialogOwner& alarms)
{
    AlarmsEdit edit{texts, alarms, {}, false};
    DialogBoxParamW(Instance(), MAKEINTRESOURCEW(IDD_ALARMS_DIALOG), owner, &AlarmsProcedure,
                    reinterpret_cast<LPARAM>(&edit));
}

}  // namespace platform
