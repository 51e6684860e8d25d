/*
 * Lets the user edit a list of servers in a modal dialog and returns the typed lines, or nothing
 * when it is not ended with OK. EditServersIn keeps the shared state on its stack and passes it to
 * the procedure, which fills the boxes from entries and collects them into typed. The caller's
 * problem function judges the lines on OK, and the dialog closes once it returns an empty text.
 */
#include "platform/win32/ServersEditor.h"

#include "platform/win32/Module.h"
#include "platform/win32/Text.h"

namespace platform {

namespace {

// What the servers' dialog works with, through its procedure.
struct ServersEdit {
    const ServersDialog& texts;
    const std::vector<std::string>& entries;
    const std::function<std::string(const std::vector<std::string>&)>& problem;
    // The lines of the latest OK, accepted or not; returned only if the dialog ended with IDOK.
    std::vector<std::string> typed;
};

INT_PTR CALLBACK ServersProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        const auto* edit = reinterpret_cast<const ServersEdit*>(lParam);
        // The template's texts are the Japanese ones.
        SetWindowTextW(window, Widen(edit->texts.caption).c_str());
        SetDlgItemTextW(window, edit->texts.noteId, Widen(edit->texts.note).c_str());
        SetDlgItemTextW(window, IDCANCEL, Widen(edit->texts.cancel).c_str());
        // The boxes' ids must be consecutive from firstEdit. With five lines and three entries the
        // last two boxes stay blank; entries beyond lines are not shown.
        for (int i = 0; i < edit->texts.lines; ++i) {
            const std::size_t at = static_cast<std::size_t>(i);
            SetDlgItemTextW(window, edit->texts.firstEdit + i,
                            Widen(at < edit->entries.size() ? edit->entries[at]
                                                            : std::string())
                                .c_str());
        }
        return TRUE;
    }
    auto* edit = reinterpret_cast<ServersEdit*>(GetWindowLongPtrW(window, DWLP_USER));
    if (message != WM_COMMAND || edit == nullptr) {
        return FALSE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        ::EndDialog(window, IDCANCEL);
        return TRUE;
    }
    if (LOWORD(wParam) != IDOK) {
        return FALSE;
    }
    // A refused OK leaves its lines here, and without this the next one would append to them.
    edit->typed.clear();
    // Blank boxes are collected as empty strings, so typed has one element per box, in order.
    for (int i = 0; i < edit->texts.lines; ++i) {
        // Whatever was typed, however long: the rules refuse what is not a server.
        edit->typed.push_back(Narrow(WindowText(GetDlgItem(window, edit->texts.firstEdit + i))));
    }
    const std::string wrong = edit->problem(edit->typed);
    if (wrong.empty()) {
        ::EndDialog(window, IDOK);
    } else {
        MessageBoxW(window, Widen(wrong).c_str(), Widen(edit->texts.caption).c_str(),
                    MB_OK | MB_ICONEXCLAMATION);
    }
    return TRUE;
}

}  // namespace

std::optional<std::vector<std::string>> EditServersIn(
    HWND owner, const ServersDialog& texts, const std::vector<std::string>& entries,
    const std::function<std::string(const std::vector<std::string>&)>& problem)
{
    ServersEdit edit{texts, entries, problem, {}};
    const INT_PTR result = DialogBoxParamW(Instance(), MAKEINTRESOURCEW(texts.resourceId), owner,
                                           &ServersProcedure, reinterpret_cast<LPARAM>(&edit));
    // Cancel ends here, and so does a dialog that could not be created, as DialogBoxParamW then
    // returns no IDOK.
    if (result != IDOK) {
        return std::nullopt;
    }
    return edit.typed;
}

}  // namespace platform
