; The POLNEX setup program: installs the window, the command-line converter, the
; README and the terminal module for the current user, without administrator rights,
; and prepares what the window needs before its first start: the variable
; KYNE_POLNEX_DIR naming the installation folder and the settings file polnex.ini in it.
;
; The build (packaging/windows/CMakeLists.txt) writes polnex-setup.nsh beside this
; file's output with the version and the paths of the files to install, and runs
;   makensis -NOCD -DSETUP_INCLUDE=.../polnex-setup.nsh polnex.nsi
;
; Command line (besides the usual /S for a silent install and /D=FOLDER, which must
; come last and is never quoted):
;   /COMMDIR=FOLDER   the communications program's folder: the terminal module is
;                     copied there, and a new polnex.ini names it on line 2;
;                     quote the whole option when FOLDER has blanks: "/COMMDIR=C:\My Comm"
;   /NOTERMINAL       leave the communications program's folder alone
; A silent install takes the wizard's defaults: the terminal module goes into the
; folder named by an existing polnex.ini, else into c:\pavlux\wpavlux.

Unicode true
Target amd64-unicode
RequestExecutionLevel user
ManifestDPIAware true
SetCompressor /SOLID lzma
AllowSkipFiles off

!include "${SETUP_INCLUDE}"
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include TextFunc.nsh
!include WinMessages.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\POLNEX"
!define DEFAULT_COMMDIR "c:\pavlux\wpavlux"
!define COMM_SETTINGS_NAME "server.pvx"
!define MODULE_NAME "ansiterm.trm"
; Where a module that was in the communications program's folder before this setup
; put its own there is kept, so that the uninstaller can put it back.
!define MODULE_KEPT_NAME "ansiterm.trm.before-POLNEX"
; The file type of the raw observation files, under which the window opens them.
!define JOB_PROGID "POLNEX.Job"
!define CLASSES "Software\Classes"

Name "POLNEX ${POLNEX_VERSION}"
Caption "POLNEX ${POLNEX_VERSION} Setup"
UninstallCaption "POLNEX ${POLNEX_VERSION} Uninstall"
BrandingText "POLNEX ${POLNEX_VERSION}"
OutFile "${SETUP_FILE}"
InstallDir "$LOCALAPPDATA\Programs\POLNEX"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${POLNEX_VERSION}.0"
VIFileVersion "${POLNEX_VERSION}.0"
VIAddVersionKey "ProductName" "POLNEX"
VIAddVersionKey "ProductVersion" "${POLNEX_VERSION}"
VIAddVersionKey "FileVersion" "${POLNEX_VERSION}"
VIAddVersionKey "FileDescription" "POLNEX ${POLNEX_VERSION} Setup"
VIAddVersionKey "CompanyName" "${POLNEX_PUBLISHER}"
VIAddVersionKey "LegalCopyright" "${POLNEX_PUBLISHER}"

Var CommDir          ; the communications program's folder, without a trailing backslash
Var CommDirGiven     ; 1 when /COMMDIR= named it

!define MUI_ICON "${POLNEX_ICON}"
!define MUI_UNICON "${POLNEX_ICON}"
; The pictures of the welcome, finish and header areas, drawn from the icon by the build.
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WIZARD_BMP}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${WIZARD_BMP}"
!define MUI_HEADERIMAGE
!define MUI_HEADERIMAGE_RIGHT
!define MUI_HEADERIMAGE_BITMAP "${HEADER_BMP}"
!define MUI_HEADERIMAGE_UNBITMAP "${HEADER_BMP}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC

!define MUI_WELCOMEPAGE_TITLE "POLNEX ${POLNEX_VERSION}"
!define MUI_WELCOMEPAGE_TEXT "This installs POLNEX ${POLNEX_VERSION}, which converts the data collector's job files into OBS and TRV files, for you alone: no administrator rights are needed.$\r$\n$\r$\nThe setup sets the variable KYNE_POLNEX_DIR to the installation folder, writes the settings file polnex.ini there unless one is there already, adds POLNEX to the Start menu and can copy the terminal module into the communications program's folder."
!insertmacro MUI_PAGE_WELCOME
; Install stays pressable for any folder: leaving the page says what is wrong with it
; (a drive that does not exist, a folder that is not a full path, too little space)
; instead of a silently greyed button.
!define MUI_DIRECTORYPAGE_VERIFYONLEAVE
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE InstDirPageLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS

!define MUI_PAGE_HEADER_TEXT "Communications program"
!define MUI_PAGE_HEADER_SUBTEXT "Where the communications program that downloads the jobs is installed."
!define MUI_DIRECTORYPAGE_TEXT_TOP "The setup copies the terminal module ${MODULE_NAME} into the communications program's folder. If the program lives in another folder than c:\pavlux\wpavlux, choose that folder here."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Communications program's folder"
!define MUI_DIRECTORYPAGE_VARIABLE $CommDir
!define MUI_PAGE_CUSTOMFUNCTION_PRE CommDirPagePre
; Next stays pressable too, and leaving the page explains a folder it cannot take.
!define MUI_DIRECTORYPAGE_VERIFYONLEAVE
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE CommDirPageLeave
!insertmacro MUI_PAGE_DIRECTORY

!insertmacro MUI_PAGE_INSTFILES
; The finish page starts the window when its box stays ticked; a silent setup shows no
; finish page and starts nothing.
!define MUI_FINISHPAGE_RUN "$INSTDIR\polnex.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Run POLNEX"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Show the README"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; Stops the setup with one message naming what failed; a silent setup ends with
; exit status 2 and writes nothing more.
!macro FailWith text
  MessageBox MB_OK|MB_ICONSTOP "${text}" /SD IDOK
  SetErrorLevel 2
  Abort
!macroend

; Where a silent setup or uninstallation says why it stopped, one line a reason (the
; wizard says it in a message box instead).
!define SILENT_LOG "$TEMP\POLNEX-setup.log"

; The exit status of a setup or an uninstallation that found POLNEX running and was
; not let go on.
!define EXIT_POLNEX_RUNNING 3

; The check for a running POLNEX, once for the setup and once for the uninstaller
; (whose functions carry the prefix "un."): PROGRAM is the one that stops ("setup",
; "uninstaller"), WHAT its work ("setup", "uninstallation"), DONE what did not happen
; ("installed", "removed"), VERB what would have happened to the files ("replaced",
; "removed").
!macro PolnexRunningCheck un PROGRAM WHAT DONE VERB
; $0 = 1 when the installed program $1 is in use: a running program's file cannot be
; opened for writing. A file that is not there is not in use.
Function ${un}IsFileInUse
  StrCpy $0 0
  ${IfNot} ${FileExists} $1
    Return
  ${EndIf}
  ClearErrors
  FileOpen $R7 $1 a
  ${If} ${Errors}
    StrCpy $0 1
  ${Else}
    FileClose $R7
  ${EndIf}
FunctionEnd

; $0 = 1 while POLNEX runs: its main window (of any installation) is open, or the
; installed polnex.exe or polnex-convert.exe is in use; else 0. $1 used.
Function ${un}IsPolnexRunning
  FindWindow $1 "PolnexForm1" ""
  ${If} $1 != 0
    StrCpy $0 1
    Return
  ${EndIf}
  StrCpy $1 "$INSTDIR\polnex.exe"
  Call ${un}IsFileInUse
  ${If} $0 == 0
    StrCpy $1 "$INSTDIR\polnex-convert.exe"
    Call ${un}IsFileInUse
  ${EndIf}
FunctionEnd

; Before any file is touched: while POLNEX runs, the wizard asks to close it (Retry
; looks again, Cancel stops); a silent run stops at once, with exit status 3 and a
; line in the log saying why. Either way nothing has been changed yet.
Function ${un}WaitForPolnexClosed
  ${Do}
    Call ${un}IsPolnexRunning
    ${If} $0 == 0
      Return
    ${EndIf}
    ${IfNot} ${Silent}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "POLNEX is running, so its files in $\"$INSTDIR$\" cannot be ${VERB}.$\r$\n$\r$\nClose every POLNEX window (and any polnex-convert still at work), then press Retry. Cancel stops the ${WHAT}; nothing has been changed." IDRETRY again
    ${EndIf}
    DetailPrint "POLNEX is running (its window is open or $INSTDIR\polnex.exe is in use): ${WHAT} stopped, nothing changed."
    ${If} ${Silent}
      ClearErrors
      FileOpen $R7 "${SILENT_LOG}" a
      ${IfNot} ${Errors}
        FileSeek $R7 0 END
        FileWrite $R7 "POLNEX ${POLNEX_VERSION} ${PROGRAM}: POLNEX is running (its window is open or $\"$INSTDIR\polnex.exe$\" is in use), so nothing was ${DONE}; close it and run the ${PROGRAM} again (exit status ${EXIT_POLNEX_RUNNING}).$\r$\n"
        FileClose $R7
      ${EndIf}
    ${EndIf}
    SetErrorLevel ${EXIT_POLNEX_RUNNING}
    Quit
    again:
  ${Loop}
FunctionEnd
!macroend
!insertmacro PolnexRunningCheck "" "setup" "setup" "installed" "replaced"
!insertmacro PolnexRunningCheck "un." "uninstaller" "uninstallation" "removed" "removed"

; $0 = 1 when $1 is a full path (drive letter and backslash, or \\server\share),
; else 0 ($R8, $R9 used): a relative path would land wherever the setup happened to
; be started from.
Function IsFullPath
  StrCpy $0 0
  StrCpy $R8 $1 1 1
  StrCpy $R9 $1 1 2
  ${If} $R8 == ":"
  ${AndIf} $R9 == "\"
    StrCpy $0 1
  ${EndIf}
  StrCpy $R8 $1 2
  ${If} $R8 == "\\"
    StrCpy $0 1
  ${EndIf}
FunctionEnd

; $1 without the backslashes it ends with ("c:\" becomes "c:"), so that one backslash
; and a name can be appended.
Function TrimTrailingBackslashes
  ${Do}
    StrCpy $R8 $1 1 -1
    StrLen $R9 $1
    ${If} $R8 != "\"
    ${OrIf} $R9 <= 2
      ${Break}
    ${EndIf}
    StrCpy $1 $1 -1
  ${Loop}
FunctionEnd

; The communications program's folder of an earlier installation: line 2 of its
; polnex.ini (a line enclosed in double quotes loses them, as the window reads it);
; the usual folder when there is none.
Function DefaultCommDir
  StrCpy $CommDir "${DEFAULT_COMMDIR}"
  ClearErrors
  FileOpen $4 "$INSTDIR\polnex.ini" r
  ${If} ${Errors}
    Return
  ${EndIf}
  FileRead $4 $1
  FileRead $4 $1
  ${If} ${Errors}
    FileClose $4
    Return
  ${EndIf}
  FileClose $4
  ${TrimNewLines} $1 $1
  StrCpy $2 $1 1
  StrCpy $3 $1 1 -1
  ${If} $2 == '"'
  ${AndIf} $3 == '"'
    StrCpy $1 $1 -1 1
  ${EndIf}
  Call IsFullPath
  ${If} $0 == 1
    Call TrimTrailingBackslashes
    StrCpy $CommDir $1
  ${EndIf}
FunctionEnd

; Removes the module copy $9 from the communications program's folder and puts back
; the module that was there before it.
!macro RemoveModuleCopyBody
  Delete $9
  ${GetParent} $9 $R7
  ${If} ${FileExists} "$R7\${MODULE_KEPT_NAME}"
  ${AndIfNot} ${FileExists} $9
    Rename "$R7\${MODULE_KEPT_NAME}" $9
  ${EndIf}
!macroend
; Then the folders the setup made for the copy go, from the copy's folder up to the
; outermost one it made (registered as TerminalFolderMade), each only while empty.
!macro RemoveMadeFoldersBody
  ReadRegStr $R6 HKCU "${UNINSTALL_KEY}" "TerminalFolderMade"
  ${If} $R6 != ""
    ${Do}
      RMDir $R7
      ${If} $R7 == $R6
        ${Break}
      ${EndIf}
      StrCpy $R5 $R7
      ${GetParent} $R5 $R7
      ${If} $R7 == ""
      ${OrIf} $R7 == $R5
        ${Break}
      ${EndIf}
    ${Loop}
    DeleteRegValue HKCU "${UNINSTALL_KEY}" "TerminalFolderMade"
  ${EndIf}
!macroend
Function RemoveModuleCopy
  !insertmacro RemoveModuleCopyBody
  !insertmacro RemoveMadeFoldersBody
FunctionEnd
Function un.RemoveModuleCopy
  !insertmacro RemoveModuleCopyBody
  !insertmacro RemoveMadeFoldersBody
FunctionEnd

; The entry under Add/Remove Programs, written when everything it names is in place.
Function RegisterUninstaller
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  ClearErrors
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "POLNEX ${POLNEX_VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${POLNEX_VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${POLNEX_PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\polnex.exe,0"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${If} ${Errors}
    !insertmacro FailWith "Cannot register the uninstaller (HKEY_CURRENT_USER\${UNINSTALL_KEY})."
  ${EndIf}
FunctionEnd

Section "POLNEX (window and command-line converter)" SecMain
  SectionIn RO
  StrCpy $1 $INSTDIR
  Call IsFullPath
  ${If} $0 != 1
    !insertmacro FailWith "The installation folder must be a full path (for example C:\POLNEX), not $\"$INSTDIR$\"."
  ${EndIf}
  ${If} $CommDir == ""
    Call DefaultCommDir
  ${EndIf}
  Call WaitForPolnexClosed

  SetOutPath "$INSTDIR"
  File "/oname=polnex.exe" "${WINDOW_EXE}"
  File "/oname=polnex-convert.exe" "${CONVERT_EXE}"
  File "/oname=README.txt" "${README_TXT}"
  SetOutPath "$INSTDIR\terminal\64-bit"
  File "/oname=${MODULE_NAME}" "${MODULE_64}"
  SetOutPath "$INSTDIR\terminal\32-bit"
  File "/oname=${MODULE_NAME}" "${MODULE_32}"
  SetOutPath "$INSTDIR"

  ; The window reads polnex.ini at every start and has no defaults for it; the user's
  ; own (from an earlier installation) is never touched.
  ${IfNot} ${FileExists} "$INSTDIR\polnex.ini"
    Call WriteSettingsFile
  ${EndIf}

  ClearErrors
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ${If} ${Errors}
    !insertmacro FailWith "Cannot write $\"$INSTDIR\uninstall.exe$\"."
  ${EndIf}

  ; The window finds its folder through this variable; programs started from now on
  ; see it, and running ones are told to read the environment again.
  ClearErrors
  WriteRegStr HKCU "Environment" "KYNE_POLNEX_DIR" "$INSTDIR"
  ${If} ${Errors}
    !insertmacro FailWith "Cannot set the variable KYNE_POLNEX_DIR (HKEY_CURRENT_USER\Environment)."
  ${EndIf}
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000

  ClearErrors
  CreateShortcut "$SMPROGRAMS\POLNEX.lnk" "$INSTDIR\polnex.exe" "" "$INSTDIR\polnex.exe" 0 SW_SHOWNORMAL "" "POLNEX ${POLNEX_VERSION}"
  ${If} ${Errors}
    !insertmacro FailWith "Cannot make the Start menu entry $\"$SMPROGRAMS\POLNEX.lnk$\"."
  ${EndIf}

  ; Registered before the terminal module is copied, so that a communications folder
  ; the user may not write leaves POLNEX installed and uninstallable.
  Call RegisterUninstaller
  Call RegisterJobFiles
SectionEnd

; The raw observation files (.hvd) open in the window: "Open with" offers POLNEX, and
; a double-click opens it when no other program has claimed the type before.
Function RegisterJobFiles
  ; Read first: a missing value sets the error flag.
  ReadRegStr $0 HKCR ".hvd" ""
  ClearErrors
  WriteRegStr HKCU "${CLASSES}\${JOB_PROGID}" "" "Raw observation file"
  WriteRegStr HKCU "${CLASSES}\${JOB_PROGID}\DefaultIcon" "" "$INSTDIR\polnex.exe,0"
  WriteRegStr HKCU "${CLASSES}\${JOB_PROGID}\shell\open\command" "" '"$INSTDIR\polnex.exe" "%1"'
  WriteRegStr HKCU "${CLASSES}\.hvd\OpenWithProgids" "${JOB_PROGID}" ""
  WriteRegStr HKCU "${CLASSES}\Applications\polnex.exe" "FriendlyAppName" "POLNEX"
  WriteRegStr HKCU "${CLASSES}\Applications\polnex.exe\SupportedTypes" ".hvd" ""
  WriteRegStr HKCU "${CLASSES}\Applications\polnex.exe\shell\open\command" "" '"$INSTDIR\polnex.exe" "%1"'
  ${If} $0 == ""
    WriteRegStr HKCU "${CLASSES}\.hvd" "" "${JOB_PROGID}"
  ${EndIf}
  ${If} ${Errors}
    !insertmacro FailWith "Cannot register POLNEX for the raw observation files .hvd (HKEY_CURRENT_USER\${CLASSES})."
  ${EndIf}
  ; Explorer reads the file types again.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
FunctionEnd

; polnex.ini, three lines with CR LF: the project folder the file dialog starts in
; (the user's documents), the communications program's folder and the name of its
; settings file there. Written to a new name and then renamed, so that a failed
; write leaves no half file that would stop the window at its start.
Function WriteSettingsFile
  StrCpy $5 "$DOCUMENTS"
  ${If} $5 == ""
    StrCpy $5 "$PROFILE"
  ${EndIf}
  StrCpy $6 "$INSTDIR\polnex.ini.new"
  Delete $6
  ClearErrors
  FileOpen $4 $6 w
  ${If} ${Errors}
    !insertmacro FailWith "Cannot write the settings file $\"$6$\"."
  ${EndIf}
  FileWrite $4 "$5\$\r$\n"
  FileWrite $4 "$CommDir\$\r$\n"
  FileWrite $4 "${COMM_SETTINGS_NAME}$\r$\n"
  ${If} ${Errors}
    FileClose $4
    Delete $6
    !insertmacro FailWith "Cannot write the settings file $\"$6$\"."
  ${EndIf}
  FileClose $4
  ClearErrors
  Rename $6 "$INSTDIR\polnex.ini"
  ${If} ${Errors}
    Delete $6
    !insertmacro FailWith "Cannot put the settings file in place as $\"$INSTDIR\polnex.ini$\"."
  ${EndIf}
FunctionEnd

Section "Terminal module for the communications program" SecTerminal
  ${If} $CommDir == ""
    Call DefaultCommDir
  ${EndIf}
  StrCpy $7 "$CommDir\${MODULE_NAME}"
  ReadRegStr $8 HKCU "${UNINSTALL_KEY}" "TerminalModule"
  ; The copy an earlier run of this setup made in another folder goes (and what it
  ; had kept aside there comes back): the uninstaller knows of one copy only.
  ${If} $8 != ""
  ${AndIf} $8 != $7
    StrCpy $9 $8
    Call RemoveModuleCopy
    DeleteRegValue HKCU "${UNINSTALL_KEY}" "TerminalModule"
  ${EndIf}
  ; A module that some other installation put there is kept aside, once; the one an
  ; earlier run of this setup copied is simply replaced.
  ${If} ${FileExists} $7
  ${AndIf} $8 != $7
  ${AndIfNot} ${FileExists} "$CommDir\${MODULE_KEPT_NAME}"
    ClearErrors
    Rename $7 "$CommDir\${MODULE_KEPT_NAME}"
    ${If} ${Errors}
      !insertmacro FailWith "Cannot keep the earlier terminal module $\"$7$\" as ${MODULE_KEPT_NAME}."
    ${EndIf}
  ${EndIf}
  ; The folder is made only now that the module goes into it, and the outermost folder
  ; made is registered, so that the uninstaller removes what it made once empty.
  ${IfNot} ${FileExists} "$CommDir\*.*"
    StrCpy $R5 $CommDir
    ${Do}
      ${GetParent} $R5 $R4
      ${If} $R4 == ""
      ${OrIf} ${FileExists} "$R4\*.*"
        ${Break}
      ${EndIf}
      StrCpy $R5 $R4
    ${Loop}
    WriteRegStr HKCU "${UNINSTALL_KEY}" "TerminalFolderMade" $R5
  ${EndIf}
  ClearErrors
  CreateDirectory $CommDir
  CopyFiles /SILENT /FILESONLY "$INSTDIR\terminal\32-bit\${MODULE_NAME}" $CommDir
  ${If} ${Errors}
  ${OrIfNot} ${FileExists} $7
    !insertmacro FailWith "Cannot copy the terminal module into $\"$CommDir$\"; POLNEX itself is installed. Copy $\"$INSTDIR\terminal\32-bit\${MODULE_NAME}$\" there by hand, or run the setup again and choose the folder."
  ${EndIf}
  ClearErrors
  WriteRegStr HKCU "${UNINSTALL_KEY}" "TerminalModule" $7
  ${If} ${Errors}
    !insertmacro FailWith "Cannot register the terminal module (HKEY_CURRENT_USER\${UNINSTALL_KEY})."
  ${EndIf}
SectionEnd

; The setup's own options, split as Windows programs split a command line, so that
; "/COMMDIR=C:\My Comm" and /COMMDIR="C:\My Comm" name the same folder.
Function ReadOptions
  System::Call 'kernel32::GetCommandLineW() p .r0'
  System::Call 'shell32::CommandLineToArgvW(p r0, *i .r1) p .r2'
  ${If} $2 P= 0
    Return
  ${EndIf}
  IntOp $4 $1 - 1
  ${For} $3 1 $4
    IntPtrOp $5 $3 * ${NSIS_PTR_SIZE}
    IntPtrOp $5 $2 + $5
    System::Call '*$5(p .r6)'
    System::Call 'kernel32::lstrcpynW(w .r7, p r6, i ${NSIS_MAX_STRLEN})'
    StrCpy $8 $7 9
    ${If} $8 == "/COMMDIR="
      StrCpy $1 $7 "" 9
      Call IsFullPath
      ${If} $0 != 1
        System::Call 'kernel32::LocalFree(p r2)'
        MessageBox MB_OK|MB_ICONSTOP "/COMMDIR= needs the full path of a folder (for example c:\pavlux\wpavlux), not $\"$1$\"." /SD IDOK
        SetErrorLevel 2
        Quit
      ${EndIf}
      Call TrimTrailingBackslashes
      StrCpy $CommDir $1
      StrCpy $CommDirGiven 1
    ${ElseIf} $7 == "/NOTERMINAL"
      !insertmacro UnselectSection ${SecTerminal}
    ${EndIf}
  ${Next}
  System::Call 'kernel32::LocalFree(p r2)'
FunctionEnd

Function .onInit
  SetShellVarContext current
  StrCpy $CommDir ""
  StrCpy $CommDirGiven 0
  Call ReadOptions
FunctionEnd

Function .onVerifyInstDir
  StrCpy $1 $INSTDIR
  Call IsFullPath
  ${If} $0 != 1
    Abort
  ${EndIf}
FunctionEnd

; Says what is wrong with the folder $1 chosen on a folder page, whose verification
; (GetInstDirError) gave $0, and sets $0 to 1 when it did (the page then stays), else
; 0. $2 is what goes into the folder ("POLNEX", "the terminal module"), $3 how
; ("installed", "copied"), $4 the folder's name for the user and $5 an example of a
; full path. $R8, $R9 used.
Function ExplainFolderError
  ${If} $0 == 0
    Return
  ${EndIf}
  ${If} $0 == 2
    MessageBox MB_OK|MB_ICONEXCLAMATION "There is not enough free space for $2 on the drive of $\"$1$\". Choose a folder on another drive, or make room." /SD IDOK
    StrCpy $0 1
    Return
  ${EndIf}
  Call IsFullPath
  ${If} $0 != 1
    MessageBox MB_OK|MB_ICONEXCLAMATION "$4 must be a full path, with its drive (for example $5), not $\"$1$\"." /SD IDOK
    StrCpy $0 1
    Return
  ${EndIf}
  ${GetRoot} $1 $R9
  ${IfNot} ${FileExists} "$R9\*.*"
    MessageBox MB_OK|MB_ICONEXCLAMATION "The drive $R9 does not exist on this computer, so $2 cannot be $3 into $\"$1$\". Choose a folder on a drive that is there (for example C:)." /SD IDOK
    StrCpy $0 1
    Return
  ${EndIf}
  MessageBox MB_OK|MB_ICONEXCLAMATION "$4 $\"$1$\" cannot take $2. Choose another folder." /SD IDOK
  StrCpy $0 1
FunctionEnd

Function InstDirPageLeave
  GetInstDirError $0
  StrCpy $1 $INSTDIR
  StrCpy $2 "POLNEX"
  StrCpy $3 "installed"
  StrCpy $4 "The installation folder"
  StrCpy $5 "C:\POLNEX"
  Call ExplainFolderError
  ${If} $0 == 1
    Abort
  ${EndIf}
FunctionEnd

Function CommDirPageLeave
  GetInstDirError $0
  StrCpy $1 $CommDir
  StrCpy $2 "the terminal module"
  StrCpy $3 "copied"
  StrCpy $4 "The communications program's folder"
  StrCpy $5 "c:\pavlux\wpavlux"
  Call ExplainFolderError
  ${If} $0 == 1
    Abort
  ${EndIf}
FunctionEnd

; The folder page of the communications program shows only when its module is to be
; copied; its default follows the installation folder chosen just before.
Function CommDirPagePre
  ${IfNot} ${SectionIsSelected} ${SecTerminal}
    Abort
  ${EndIf}
  ${If} $CommDirGiven != 1
    Call DefaultCommDir
  ${EndIf}
FunctionEnd

; Removes what the setup put in place and keeps polnex.ini and everything the user
; made: the installation folder goes only when nothing else is left in it.
Section "Uninstall"
  SetShellVarContext current
  Call un.WaitForPolnexClosed
  Delete "$INSTDIR\polnex.exe"
  Delete "$INSTDIR\polnex-convert.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\terminal\64-bit\${MODULE_NAME}"
  Delete "$INSTDIR\terminal\32-bit\${MODULE_NAME}"
  RMDir "$INSTDIR\terminal\64-bit"
  RMDir "$INSTDIR\terminal\32-bit"
  RMDir "$INSTDIR\terminal"
  Delete "$SMPROGRAMS\POLNEX.lnk"

  ; The file type goes; .hvd itself only where this setup made it POLNEX's and nothing
  ; else is registered under it.
  DeleteRegKey HKCU "${CLASSES}\${JOB_PROGID}"
  DeleteRegKey HKCU "${CLASSES}\Applications\polnex.exe"
  DeleteRegValue HKCU "${CLASSES}\.hvd\OpenWithProgids" "${JOB_PROGID}"
  DeleteRegKey /ifempty HKCU "${CLASSES}\.hvd\OpenWithProgids"
  ReadRegStr $0 HKCU "${CLASSES}\.hvd" ""
  ${If} $0 == "${JOB_PROGID}"
    DeleteRegValue HKCU "${CLASSES}\.hvd" ""
  ${EndIf}
  DeleteRegKey /ifempty HKCU "${CLASSES}\.hvd"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  ReadRegStr $9 HKCU "${UNINSTALL_KEY}" "TerminalModule"
  ${If} $9 != ""
    Call un.RemoveModuleCopy
  ${EndIf}

  ; The variable goes only while it still names this installation.
  ReadRegStr $0 HKCU "Environment" "KYNE_POLNEX_DIR"
  ${If} $0 == $INSTDIR
  ${OrIf} $0 == "$INSTDIR\"
    DeleteRegValue HKCU "Environment" "KYNE_POLNEX_DIR"
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
  ${EndIf}

  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
