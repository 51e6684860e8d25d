// The clock's resources: identifiers and the values of the dialog template,
// and (texts.h) the string table's texts. clock.rc compiles them for
// Windows; the other window backends read the same values from here.
#pragma once

#include "texts.h"

#define IDR_MAINFRAME 128
#define IDD_CLOCK_DIALOG 102
#define IDC_CLOCK 1000

// The dialog template, in dialog units (a quarter of the dialog font's
// average character width, an eighth of its height).
#define CLOCK_DIALOG_X 0
#define CLOCK_DIALOG_Y 0
#define CLOCK_DIALOG_WIDTH 66
#define CLOCK_DIALOG_HEIGHT 21
#define CLOCK_DIALOG_FONT_NAME "MS UI Gothic"
#define CLOCK_DIALOG_FONT_POINTS 9

#define CLOCK_FACE_TEXT "clock"
#define CLOCK_FACE_X 0
#define CLOCK_FACE_Y 0
#define CLOCK_FACE_WIDTH 65
#define CLOCK_FACE_HEIGHT 20

// The time servers' dialog, in dialog units: a note, four lines for the
// servers, OK and Cancel.
#define IDD_SERVERS_DIALOG 104
#define IDC_SERVER_1 1001  // and the three after it, one a server
#define SERVERS_DIALOG_LINES 4
#define IDC_SERVERS_NOTE 1005

// The alarms' dialog: the list, its buttons and the snooze's length; and
// one alarm's: its time, its days and their presets, its label and sound.
#define IDD_ALARMS_DIALOG 106
#define IDC_ALARMS_LIST 1010
#define IDC_ALARMS_ADD 1011
#define IDC_ALARMS_CHANGE 1012
#define IDC_ALARMS_REMOVE 1013
#define IDC_ALARMS_PLAY 1014
#define IDC_ALARMS_SNOOZE_NOTE 1015
#define IDC_ALARMS_SNOOZE 1016
#define IDC_ALARMS_SNOOZE_SPIN 1017
#define IDD_ALARM_DIALOG 107
#define IDC_ALARM_TIME_NOTE 1020
#define IDC_ALARM_TIME 1021
#define IDC_ALARM_DAYS_NOTE 1022
#define IDC_ALARM_DAY_SUNDAY 1023  // and the six after it, Monday to Saturday
#define IDC_ALARM_EVERY_DAY 1030
#define IDC_ALARM_WEEKDAYS 1031
#define IDC_ALARM_WEEKENDS 1032
#define IDC_ALARM_LABEL_NOTE 1033
#define IDC_ALARM_LABEL 1034
#define IDC_ALARM_SOUND_NOTE 1035
#define IDC_ALARM_SOUND 1036
#define IDC_ALARM_CHOOSE 1037
#define IDC_ALARM_PLAY 1038

// The program's name to the desktop: its entry sntp-clock.desktop, the
// window's WM_CLASS and its Wayland app id.
#define CLOCK_APPLICATION_ID "sntp-clock"

// The application manifest (clock.manifest).
#define CLOCK_MANIFEST_RESOURCE 1
