/*
 * ansiterm: ANSI (IBM-PC) terminal emulation module, 80 columns by 25 rows.
 *
 * The host loads the module ("ansiterm.trm"), opens one emulator per terminal
 * window with a table of callbacks, and hands it received bytes, typed
 * characters and keys. The module keeps no screen: it tells the host through
 * the callbacks what to draw, blank, scroll and transmit.
 *
 * This header is the module's C interface; its layout is fixed.
 */
#ifndef ANSITERM_H
#define ANSITERM_H

#include <stdint.h>

#if defined(_WIN32)
/* The exports and the host's callbacks use the platform's standard calling
 * convention, and the window and memory handles are the platform's own. The
 * export names and ordinals come from the module-definition file alone: marking
 * the functions for export as well would add exports with other ordinals. */
#include <windows.h>
#define ANSITERM_API
#define ANSITERM_CALL WINAPI
#define ANSITERM_CALLBACK CALLBACK
#else
#if defined(ANSITERM_BUILDING)
#define ANSITERM_API __attribute__((visibility("default")))
#else
#define ANSITERM_API
#endif
#define ANSITERM_CALL
#define ANSITERM_CALLBACK
#endif

#ifdef __cplusplus
extern "C" {
#endif

#if !defined(_WIN32)
/* Opaque, pointer-sized values. */
typedef void* HANDLE;
typedef void* HWND;
#endif

/* The three options, exchanged as exactly 6 bytes; each field is a flag (zero or
 * non-zero). Defaults: 0, 0, 1. */
typedef struct TermConfig {
  uint16_t fAutoNewLine; /* a received CR also performs a line feed */
  uint16_t fLocalEcho;   /* typed input is also shown on the local screen */
  uint16_t fAutoWrap;    /* a character after column 79 goes to the next line */
} TermConfig;

/* Inclusive cell rectangle handed to ClearRect. */
typedef struct TermRect {
  int32_t left, top, right, bottom;
} TermRect;

/* Callbacks the host supplies. Every result is ignored by the module. */
typedef intptr_t(ANSITERM_CALLBACK* TermSendCharProc)(int32_t ch);
typedef intptr_t(ANSITERM_CALLBACK* TermSendStringProc)(const char* bytes, int32_t count);
typedef intptr_t(ANSITERM_CALLBACK* TermUpdateScreenProc)(void);
typedef intptr_t(ANSITERM_CALLBACK* TermPutCharProc)(int32_t col, int32_t row, int32_t ch);
typedef intptr_t(ANSITERM_CALLBACK* TermScrollUpProc)(int32_t a, int32_t b, int32_t c);
typedef intptr_t(ANSITERM_CALLBACK* TermClearRectProc)(const TermRect* rect_or_null);
typedef intptr_t(ANSITERM_CALLBACK* TermMoveCursorProc)(int32_t col, int32_t row, int32_t zero);
typedef intptr_t(ANSITERM_CALLBACK* TermSetTermNameProc)(const char* name);
typedef intptr_t(ANSITERM_CALLBACK* TermSetAttrProc)(int32_t attr);
typedef intptr_t(ANSITERM_CALLBACK* TermUnusedProc)(void);

/* The host's table: 13 consecutive pointer-sized entries, numbered 0-12.
 * Entries 4, 8, 11 and 12 are carried but never called. */
typedef struct TermCallbacks {
  TermSendCharProc SendChar;         /* 0 */
  TermSendStringProc SendString;     /* 1 */
  TermUpdateScreenProc UpdateScreen; /* 2 */
  TermPutCharProc PutChar;           /* 3 */
  TermUnusedProc Unused4;            /* 4 */
  TermScrollUpProc ScrollUp;         /* 5: called with (0, 1, 0) */
  TermClearRectProc ClearRect;       /* 6: null means the whole screen */
  TermMoveCursorProc MoveCursor;     /* 7 */
  TermUnusedProc Unused8;            /* 8 */
  TermSetTermNameProc SetTermName;   /* 9 */
  TermSetAttrProc SetAttr;           /* 10 */
  TermUnusedProc Unused11;           /* 11 */
  TermUnusedProc Unused12;           /* 12 */
} TermCallbacks;

/* Window messages and control ids understood by TermDlgProc. */
#define TERM_WM_INITDIALOG 0x0110u
#define TERM_WM_COMMAND 0x0111u
#define TERM_IDOK 1
#define TERM_IDCANCEL 2
#define TERM_ID_AUTONEWLINE 100
#define TERM_ID_LOCALECHO 101
#define TERM_ID_AUTOWRAP 102

/* Exports (ordinals: TermDlgProc 1, SetupTerm 100, WriteTerm 101, OpenTerm 102,
 * CloseTerm 103, GetTermConfig 105, ProcessTermChar 106, ProcessTermKey 107). */
ANSITERM_API HANDLE ANSITERM_CALL OpenTerm(HWND owner, const TermConfig* config_or_null,
                                           const TermCallbacks* callbacks);
ANSITERM_API int32_t ANSITERM_CALL WriteTerm(HANDLE h, const char* bytes, int32_t count,
                                             int32_t literal);
ANSITERM_API HANDLE ANSITERM_CALL CloseTerm(HANDLE h);
ANSITERM_API int32_t ANSITERM_CALL GetTermConfig(HANDLE h, TermConfig* out);
ANSITERM_API int32_t ANSITERM_CALL ProcessTermChar(HANDLE h, int32_t ch);
ANSITERM_API int32_t ANSITERM_CALL ProcessTermKey(HANDLE h, int32_t virtual_key);
ANSITERM_API intptr_t ANSITERM_CALL SetupTerm(HANDLE h);
ANSITERM_API intptr_t ANSITERM_CALL TermDlgProc(HWND dialog, uint32_t message, uintptr_t wparam,
                                                intptr_t lparam);

/* Function-pointer types for hosts that bind the exports at run time. */
typedef HANDLE(ANSITERM_CALL* OpenTermProc)(HWND, const TermConfig*, const TermCallbacks*);
typedef int32_t(ANSITERM_CALL* WriteTermProc)(HANDLE, const char*, int32_t, int32_t);
typedef HANDLE(ANSITERM_CALL* CloseTermProc)(HANDLE);
typedef int32_t(ANSITERM_CALL* GetTermConfigProc)(HANDLE, TermConfig*);
typedef int32_t(ANSITERM_CALL* ProcessTermCharProc)(HANDLE, int32_t);
typedef int32_t(ANSITERM_CALL* ProcessTermKeyProc)(HANDLE, int32_t);
typedef intptr_t(ANSITERM_CALL* SetupTermProc)(HANDLE);
typedef intptr_t(ANSITERM_CALLBACK* TermDlgProcProc)(HWND, uint32_t, uintptr_t, intptr_t);

#ifdef __cplusplus
}
#endif

#endif /* ANSITERM_H */
