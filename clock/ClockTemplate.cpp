/*
 * Gathers the resource constants for the clock dialog, its one control and its icon into a
 * platform::DialogTemplate, and hands out the application id.
 */
#include "clock/ClockTemplate.h"

#include "res/resource.h"

platform::DialogTemplate ClockDialogTemplate()
{
    platform::DialogTemplate layout;
    layout.resourceId = IDD_CLOCK_DIALOG;
    layout.caption = CLOCK_DIALOG_CAPTION;
    layout.fontName = CLOCK_DIALOG_FONT_NAME;
    layout.fontPoints = CLOCK_DIALOG_FONT_POINTS;
    layout.width = CLOCK_DIALOG_WIDTH;
    layout.height = CLOCK_DIALOG_HEIGHT;
    layout.controlId = IDC_CLOCK;
    layout.controlName = CLOCK_FACE_TEXT;
    layout.controlX = CLOCK_FACE_X;
    layout.controlY = CLOCK_FACE_Y;
    layout.controlWidth = CLOCK_FACE_WIDTH;
    layout.controlHeight = CLOCK_FACE_HEIGHT;
    // The icon is named twice, by resource id and by file path, so a new icon must change both.
    layout.iconId = IDR_MAINFRAME;
    layout.iconFile = ":/clock.png";
    return layout;
}

const char* ClockApplicationId()
{
    return CLOCK_APPLICATION_ID;
}
