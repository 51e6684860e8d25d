/*
 * Fills the window layer's two dialog structures and hands out the application's id, taking every
 * value from the resource header and the shown texts. The structures are filled by position, so a
 * change to the order of their fields must be followed here.
 */
#include "clock/window/ClockTemplate.h"

#include "clock/shown/Texts.h"
#include "clock/sync/TimeServer.h"
#include "res/resource.h"

platform::DialogTemplate ClockDialogTemplate()
{
    // In the order of DialogTemplate's fields.
    return platform::DialogTemplate{
        IDD_CLOCK_DIALOG,
        CLOCK_TEXT(CLOCK_CAPTION), CLOCK_DIALOG_FONT_NAME, CLOCK_DIALOG_FONT_POINTS,
        CLOCK_DIALOG_WIDTH, CLOCK_DIALOG_HEIGHT,
        IDC_CLOCK, CLOCK_FACE_TEXT, CLOCK_FACE_X, CLOCK_FACE_Y, CLOCK_FACE_WIDTH, CLOCK_FACE_HEIGHT,
        IDR_MAINFRAME, ":/clock.png"};
}

const char* ClockApplicationId()
{
    return CLOCK_APPLICATION_ID;
}

platform::ServersDialog ServersDialogTemplate()
{
    // clock.rc has an edit control for each server there may be.
    static_assert(SERVERS_DIALOG_LINES == kMaxTimeServers);
    // The count passed here is the one checked above: a change to only one of the two constants
    // stops the build.
    return platform::ServersDialog{IDD_SERVERS_DIALOG, IDC_SERVER_1, SERVERS_DIALOG_LINES,
                                   IDC_SERVERS_NOTE,
                                   CLOCK_TEXT(SERVERS_CAPTION), CLOCK_TEXT(SERVERS_NOTE),
                                   CLOCK_TEXT(SERVERS_CANCEL)};
}
