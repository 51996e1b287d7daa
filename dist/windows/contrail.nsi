; The Windows installer of Contrail. It puts contrail.scr and the show into the system
; directory, where the screen saver looks for them, and contrail-view.exe under Program
; Files with a Start-menu entry; it can make Contrail the current screen saver, and it
; registers an uninstaller that takes all of that away again and gives back the screen
; saver that was current before.
;
; The installer is a 64-bit program like the screen saver: its system directory is the
; real System32, where the 64-bit contrail.scr belongs, and its registry is the 64-bit one,
; with no redirection to the 32-bit views. A 32-bit Windows refuses to start it.
;
; tools/make-installer.sh builds it and passes:
;   VERSION  the project's version, as CMakeLists.txt gives it (e.g. 0.1)
;   STAGE    a folder with the stripped contrail.scr and contrail-view.exe, and show.nsh,
;            which lists the show's files in a macro ForEachShowFile
;   DATA     the show's folder (data/)
;   ICON     the programs' icon
;   OUTFILE  the installer to write
!macro Require DEFINE
  !ifndef ${DEFINE}
    !error "${DEFINE} is not defined: build the installer with tools/make-installer.sh"
  !endif
!macroend
!insertmacro Require VERSION
!insertmacro Require STAGE
!insertmacro Require DATA
!insertmacro Require ICON
!insertmacro Require OUTFILE

Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include Sections.nsh
!include "${STAGE}/show.nsh"

!define PUBLISHER "Contrail developers"
; One entry under Add/Remove Programs, whichever version wrote it.
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Contrail"
; The current screen saver, per user.
!define DESKTOP_KEY "Control Panel\Desktop"
!define SAVER_VALUE "SCRNSAVE.EXE"
; Per user: the screen saver that was current when the installer made Contrail current
; ("" when there was none), for the uninstaller to give back.
!define CONTRAIL_KEY "Software\Contrail"
!define PREVIOUS_VALUE "PreviousScreenSaver"
!define VIEWER_LINK "$SMPROGRAMS\Contrail Viewer.lnk"

; The four numbers of the version resource, from the project's version.
!searchparse /noerrors "${VERSION}.0.0.0." "" VERSION_1 "." VERSION_2 "." VERSION_3 "." VERSION_4 "."

Name "Contrail"
Caption "Contrail ${VERSION} Setup"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Contrail"
BrandingText "Contrail ${VERSION}"
VIProductVersion "${VERSION_1}.${VERSION_2}.${VERSION_3}.${VERSION_4}"
VIAddVersionKey /LANG=1033 ProductName "Contrail"
VIAddVersionKey /LANG=1033 ProductVersion "${VERSION}"
VIAddVersionKey /LANG=1033 FileVersion "${VERSION}"
VIAddVersionKey /LANG=1033 FileDescription "Contrail ${VERSION} Setup"
VIAddVersionKey /LANG=1033 CompanyName "${PUBLISHER}"
VIAddVersionKey /LANG=1033 LegalCopyright "Copyright 2026 the Contrail developers"

Var upgrading  ; 1 when an earlier Contrail is installed: same folder, no folder page

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "This installs the Contrail screen saver, its show of flight \
  animations and the Contrail Viewer, which plays the animations in a window.$\r$\n$\r$\n\
  The screen saver and the show go into the Windows system folder, where Windows looks for \
  screen savers; the viewer goes into the folder you choose.$\r$\n$\r$\n$_CLICK"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipFolderOnUpgrade
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "Contrail is installed. The screen-saver settings (Personalization, \
  Lock screen, Screen saver) choose the screen saver and the minutes Windows waits before \
  starting it.$\r$\n$\r$\nThe Contrail Viewer is in the Start menu."
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Whether $0 names contrail.scr, as Windows' settings write it (any letter case, the long or
; the 8.3 name of the installed file); the result in $1, 1 or 0. Installer and uninstaller
; each need a copy.
!macro IsContrailSaverFunction PREFIX
  Function ${PREFIX}IsContrailSaver
    Push $2
    StrCpy $1 0
    ${GetFileName} $0 $2
    ${If} $2 == "contrail.scr"
      StrCpy $1 1
    ${ElseIf} ${FileExists} "$SYSDIR\contrail.scr"
      GetFullPathName /SHORT $2 "$SYSDIR\contrail.scr"
      ${If} $0 == $2
        StrCpy $1 1
      ${EndIf}
    ${EndIf}
    Pop $2
  FunctionEnd
!macroend
!insertmacro IsContrailSaverFunction ""
!insertmacro IsContrailSaverFunction "un."

!macro InstallShowFile NAME
  File "${DATA}/${NAME}"
!macroend
!macro RemoveShowFile NAME
  Delete "$SYSDIR\${NAME}"
!macroend

Section "Contrail" SectionMain
  SectionIn RO
  ; The screen saver and the show: the system directory.
  SetOutPath "$SYSDIR"
  File "${STAGE}/contrail.scr"
  !insertmacro ForEachShowFile InstallShowFile

  SetOutPath "$INSTDIR"
  File "${STAGE}/contrail-view.exe"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "${VIEWER_LINK}" "$INSTDIR\contrail-view.exe" "" "$INSTDIR\contrail-view.exe" 0 \
    SW_SHOWNORMAL "" "Plays Contrail's flight animations in a window"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Contrail"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\contrail-view.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  SectionGetSize ${SectionMain} $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Use as the screen saver" SectionCurrent
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "${SAVER_VALUE}"
  Call IsContrailSaver
  ; Reinstalling over Contrail keeps what it replaced the first time.
  ${If} $1 == 0
    WriteRegStr HKCU "${CONTRAIL_KEY}" "${PREVIOUS_VALUE}" $0
  ${EndIf}
  WriteRegStr HKCU "${DESKTOP_KEY}" "${SAVER_VALUE}" "$SYSDIR\contrail.scr"
SectionEnd

Function .onInit
  SetShellVarContext all
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
    StrCpy $INSTDIR $0
    StrCpy $upgrading 1
  ${EndIf}
  ; /KEEPSAVER: leave the current screen saver as it is (a silent install otherwise makes
  ; Contrail current, as the components page does by default).
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/KEEPSAVER" $1
  ${IfNot} ${Errors}
    !insertmacro UnselectSection ${SectionCurrent}
  ${EndIf}
FunctionEnd

Function SkipFolderOnUpgrade
  ${If} $upgrading == 1
    Abort
  ${EndIf}
FunctionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionMain} "The screen saver and its show in the Windows \
    system folder, and the Contrail Viewer with its Start-menu entry."
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionCurrent} "Makes Contrail the current screen saver: \
    Windows starts it when the computer is idle. Uninstalling Contrail gives back the screen \
    saver that was current before."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function un.onInit
  SetShellVarContext all
FunctionEnd

Section "Uninstall"
  ; The screen saver first, while contrail.scr is there to compare its short name.
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "${SAVER_VALUE}"
  Call un.IsContrailSaver
  ${If} $1 == 1
    ReadRegStr $0 HKCU "${CONTRAIL_KEY}" "${PREVIOUS_VALUE}"
    ${If} $0 == ""
      DeleteRegValue HKCU "${DESKTOP_KEY}" "${SAVER_VALUE}"
    ${Else}
      WriteRegStr HKCU "${DESKTOP_KEY}" "${SAVER_VALUE}" $0
    ${EndIf}
  ${EndIf}
  DeleteRegKey HKCU "${CONTRAIL_KEY}"

  ; A screen saver or viewer still running is removed at the next start of Windows.
  Delete /REBOOTOK "$SYSDIR\contrail.scr"
  !insertmacro ForEachShowFile RemoveShowFile
  Delete "${VIEWER_LINK}"
  Delete /REBOOTOK "$INSTDIR\contrail-view.exe"
  Delete "$INSTDIR\uninstall.exe"
  RMDir /REBOOTOK "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
