// Dialog and control ids, shared by the resource script and the code.
#pragma once

#define IDD_LIST 101
#define IDD_OPTIONS 102

#define IDC_MODE 1000
#define IDC_LIST 1003
#define IDC_FLY 1004
