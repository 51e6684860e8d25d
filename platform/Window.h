// The window layer the clock is written against: a top-level dialog window
// made from the clock's dialog template, its one control, painting in a
// logical coordinate space, timers, a tooltip and the keyboard. Each window
// backend (Qt, Win32) implements these interfaces; clock/ sees nothing else.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Presentation.h"

namespace platform {

// 0x00BBGGRR, red in the lowest byte.
using COLORREF = std::uint32_t;

constexpr COLORREF Rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return COLORREF{red} | (COLORREF{green} << 8) | (COLORREF{blue} << 16);
}

struct Rect {
    int left;
    int top;
    int right;
    int bottom;
};

struct Size {
    int width;
    int height;
};

// A place on the desktop: a corner and a size, in the desktop's pixels.
struct Area {
    int x;
    int y;
    int width;
    int height;
};

// A font in logical units: the character cell (internal leading included)
// is `height` tall and the average character width is `averageWidth`; no
// face name, so the system picks the face.
struct FontSpec {
    int height;
    int averageWidth;
    int weight;  // 400 normal, 700 bold
};

// Drawing during one paint of a control. Coordinates are logical: set
// LogicalExtent first, and the logical box maps onto the whole client area,
// stretched independently in each direction. Set the colours and the font
// in every paint before drawing: a backend may keep one context for all of
// a control's paints, which then starts with those of the paint before.
class PaintContext {
public:
    virtual ~PaintContext() = default;
    virtual void SetLogicalExtent(int width, int height) = 0;
    // Fills with color, which also becomes the background of text drawn next.
    virtual void FillSolidRect(const Rect& logical, COLORREF color) = 0;
    virtual void SetTextColor(COLORREF color) = 0;
    // Makes and selects the font for the rest of this paint; false when no
    // font could be made.
    virtual bool SelectFont(const FontSpec& font) = 0;
    // One line of UTF-8 text, centred horizontally, aligned to the top,
    // clipped to logical and not wrapped.
    virtual void DrawTextTopCentred(const std::string& text, const Rect& logical) = 0;
};

// What a control asks of its window.
class Control {
public:
    virtual ~Control() = default;
    virtual void MoveWindow(int x, int y, int width, int height) = 0;
    // Invalidates and repaints at once, the paint has finished on return.
    // Nothing is erased first: a control's paint covers all of it.
    virtual void RedrawNow() = 0;
    // The press of the left button just delivered starts the interactive
    // move of the top-level window as a press on its caption would: once
    // the pointer moves with the button held, so that a click or a
    // double-click moves nothing.
    virtual void BeginWindowMove() = 0;
    // What screen readers read as the control's name (on Windows its window
    // text); never drawn.
    virtual void SetAccessibleText(const std::string& text) = 0;
    // When its frames reached the screen, where the window system tells;
    // nullptr where it does not.
    virtual Presentation* GetPresentation() { return nullptr; }
};

// What the control's owner handles. A double-click is not delivered here:
// it goes to the parent as DialogEvents::OnControlDoubleClick.
class ControlEvents {
public:
    virtual ~ControlEvents() = default;
    virtual void OnPaint(PaintContext& context) = 0;
    // A single press, or the first press of a double-click.
    virtual void OnLButtonDown() = 0;
    // That press released where it was, give or take the system's drag
    // distance, without the window having moved: a click.
    virtual void OnClick() {}
};

// kZ: the Z key, alone.
enum class Key { kEnter, kEscape, kSpace, kZ, kOther };

// The time servers' dialog: on Windows the dialog resource resourceId
// (lines edit controls from firstEdit on), elsewhere built from the texts.
struct ServersDialog {
    int resourceId = 0;
    int firstEdit = 0;
    int lines = 0;
    int noteId = 0;
    std::string caption;
    std::string note;
    std::string cancel;
};

// One line of a popup menu.
struct MenuItem {
    unsigned id = 0;   // what choosing it returns; 0 makes a separator
    std::string text;  // UTF-8, "&" before the letter that chooses it
    bool checkable = false;
    bool checked = false;
};

// The alarms' dialog: a list of the alarm lines, each to switch on or
// off, change or remove, alarms to add, a sound to hear, and the snooze's
// length. Every change is its owner's to save at once.
struct AlarmsDialog {
    std::string caption;
    std::string columns[6];  // on, time, days, label, sound, state
    std::string add, change, remove, play, close, snooze;
    // An alarm's own dialog.
    std::string alarmCaption, time, days, label, sound, choose, waveFilter;
    std::string dayNames[7];  // Sunday first
    std::string everyDay, weekdays, weekends, ok, cancel;
};

// One line of the list; UTF-8.
struct AlarmListRow {
    bool on = true;
    bool editable = true;  // false: a line that cannot be read, only removed
    std::string time, days, label, sound, state;
};

// One alarm as its dialog edits it; UTF-8.
struct AlarmFields {
    std::string time = "07:00:00";  // HH:MM:SS
    std::uint8_t days = 0x7F;       // a bit a day, Sunday the lowest
    std::string label;
    std::string sound;
};

// What the alarms' dialog asks of its owner. A text returned is a problem
// to show in a box; empty when the change was saved.
class AlarmsDialogOwner {
public:
    virtual ~AlarmsDialogOwner() = default;
    virtual std::vector<AlarmListRow> Rows() = 0;
    virtual AlarmFields FieldsOf(std::size_t row) = 0;
    // Adds an alarm (no row) or changes the row's.
    virtual std::string Apply(std::optional<std::size_t> row, const AlarmFields& fields) = 0;
    virtual std::string Remove(std::size_t row) = 0;
    virtual std::string SetOn(std::size_t row, bool on) = 0;
    // Plays the sound file once, as an alarm would; a new one cuts it off.
    virtual void Play(const std::string& sound) = 0;
    virtual int SnoozeMinutes() = 0;
    virtual void SetSnoozeMinutes(int minutes) = 0;
};

// What the dialog's owner handles.
class DialogEvents {
public:
    virtual ~DialogEvents() = default;
    // After the window and its control exist, before it is shown.
    virtual bool OnInitDialog() = 0;
    virtual void OnTimer(unsigned id) = 0;
    // What Dialog::PostNotify(id) posted, on the window's thread.
    virtual void OnNotify(unsigned) {}
    virtual void OnSize(int width, int height) = 0;
    virtual void OnControlDoubleClick(int controlId) = 0;
    // Before the dialog's own key handling (Escape cancels, Enter ends the
    // dialog with OK); false skips that handling for this key.
    virtual bool PreTranslateKey(Key key) = 0;
    // Escape, the close box or the system's close shortcut.
    virtual void OnCancel() = 0;
    // A right-click on the window (atPointer), or the Menu key or
    // Shift+F10.
    virtual void OnContextMenu(bool /*atPointer*/) {}
};

// The top-level window made from the dialog template, with its control.
class Dialog {
public:
    virtual ~Dialog() = default;
    // Creates the window, calls OnInitDialog, shows it and runs until
    // EndDialog; returns EndDialog's result.
    virtual int DoModal() = 0;
    virtual void EndDialog(int result) = 0;
    // Sends the control's paint and press to events; returns the control,
    // nullptr before the window exists or for another identifier.
    virtual Control* AttachControl(int controlId, ControlEvents& events) = 0;
    virtual Size ClientSize() = 0;
    // The window's large and small icon, from the icon resource iconId.
    virtual void SetIcon(int iconId) = 0;
    // Ticks arrive on this thread; ticks missed while it was busy are
    // delivered once, not made up.
    virtual void SetTimer(unsigned id, unsigned milliseconds) = 0;
    // Stops timer id of SetTimer, if it runs.
    virtual void KillTimer(unsigned id) = 0;
    // One OnTimer(id), delay from now, as close after it as the system can
    // wake the thread (never before); replaces a one-shot of the same id.
    // The id must not also be used with SetTimer.
    virtual void SetOneShotTimer(unsigned id, std::chrono::nanoseconds delay) = 0;
    // Safe from any thread while the window exists: OnNotify(id) runs on
    // the window's thread soon after. Posts made after the window ended are
    // dropped; the caller keeps other threads from posting while it ends.
    virtual void PostNotify(unsigned id) = 0;
    virtual bool CaptionShown() = 0;
    // Hides or shows the title bar; the border stays resizable and the
    // window stays where it is.
    virtual void ShowCaption(bool show) = 0;
    // The top-left corner of the window's frame on the desktop, and the
    // size of its client area.
    virtual Area Place() = 0;
    // Puts the window there (see Place), from OnInitDialog; a dialog not
    // placed opens centred on its screen.
    virtual void SetPlace(const Area& place) = 0;
    // Whether Place's corner is where the window is: false where the window
    // system tells no window its place (Wayland).
    virtual bool PlaceKnown() = 0;
    // Sizes the client area, leaving the window where it opens.
    virtual void SetClientSize(int width, int height) = 0;
    // The client area is never made smaller than this, by the user or by
    // SetPlace.
    virtual void SetLeastClientSize(int width, int height) = 0;
    // Each screen's work area (less its panels).
    virtual std::vector<Area> ScreenAreas() = 0;
    // Keeps the window above others, or not; false where the window system
    // has no such state for the window.
    virtual bool SetOnTop(bool onTop) = 0;
    // Whether SetOnTop can work here.
    virtual bool CanStayOnTop() = 0;
    // Shows items as a popup menu at the pointer, or else at the window's
    // top-left corner, until one is chosen or the menu is dismissed; the id
    // chosen, 0 for none. The window's timers and notes go on meanwhile.
    virtual unsigned TrackMenu(const std::vector<MenuItem>& items, bool atPointer) = 0;
    // A modal box over the window with text and an OK button, titled as
    // the window.
    virtual void ShowInformation(const std::string& text) = 0;
    // The time servers' dialog: entries (up to texts.lines) to edit, each a line;
    // OK asks problem of what was typed and, when it tells one, shows it
    // and stays open. What was typed on OK; none on Cancel.
    virtual std::optional<std::vector<std::string>> EditServers(
        const ServersDialog& texts, const std::vector<std::string>& entries,
        const std::function<std::string(const std::vector<std::string>&)>& problem) = 0;
    // The alarms' dialog, modal, until it is closed.
    virtual void EditAlarms(const AlarmsDialog& texts, AlarmsDialogOwner& owner) = 0;
    // A tooltip with one tool, the control, with empty text until updated.
    virtual void CreateToolTip(int controlId) = 0;
    // A visible tip follows a change at once.
    virtual void UpdateTipText(const std::string& text) = 0;
};

// A dialog template with one static control, in dialog units (a quarter of
// the dialog font's average character width, an eighth of its height): on
// Windows the resource resourceId holds it, and the other fields are what
// the other backends build it from.
struct DialogTemplate {
    int resourceId = 0;
    std::string caption;
    std::string fontName;
    int fontPoints = 0;
    int width = 0;
    int height = 0;
    int controlId = 0;
    std::string controlName;  // the control's text, its object name to Qt
    int controlX = 0;
    int controlY = 0;
    int controlWidth = 0;
    int controlHeight = 0;
    // SetIcon(iconId) shows the program's icon: on Windows the icon
    // resource iconId, elsewhere the Qt resource iconFile.
    int iconId = 0;
    std::string iconFile;
};

// A dialog from layout, not yet created; events receives its messages.
std::unique_ptr<Dialog> MakeDialog(const DialogTemplate& layout, DialogEvents& events);

}  // namespace platform
