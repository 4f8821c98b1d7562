; The Windows setup file: TALVEK installed for the user who runs it (no
; administrator), into %LOCALAPPDATA%\Programs\TALVEK, with its Start-menu
; entries and an uninstaller in the list of programs. The uninstaller removes
; the program and leaves the children's folders, whose results are theirs.
;
; makensis -DVERSION=X.Y.Z -DSTAGE=DIR -DOUTFILE=FILE talvek.nsi, where DIR
; holds the files to install and files.nsh, their names (packaging/windows/
; CMakeLists.txt makes both), and launcher.nsh, the programs the entries run.

Unicode true
; A 64-bit setup: the 32-bit one needs a 32-bit Windows beneath it.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\TALVEK"

Name "TALVEK ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\TALVEK"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "TALVEK ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "TALVEK"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "TALVEK setup"
VIAddVersionKey "LegalCopyright" "2026 The TALVEK authors"
VIAddVersionKey "CompanyName" "The TALVEK authors"

!include "MUI2.nsh"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_NOAUTOCLOSE
!insertmacro MUI_PAGE_LICENSE "${STAGE}/files/LICENCE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The programs the Start-menu entries run, and in which folder.
!include "${STAGE}/launcher.nsh"

Section "TALVEK"
  SetOutPath "$INSTDIR"
  !insertmacro TALVEK_INSTALL_FILES
  WriteUninstaller "$INSTDIR\uninstall.exe"

  !insertmacro TALVEK_MENU_FOLDER
  CreateDirectory "$SMPROGRAMS\TALVEK"
  CreateShortCut "$SMPROGRAMS\TALVEK\TALVEK.lnk" "$INSTDIR\${TALVEK_MENU_PROGRAM}" "${TALVEK_MENU_DRILL}" \
    "$INSTDIR\talvek.exe" 0 SW_SHOWNORMAL "" "Arithmetic flash cards against the clock"
  CreateShortCut "$SMPROGRAMS\TALVEK\TALVEK settings.lnk" "$INSTDIR\${TALVEK_MENU_PROGRAM}" \
    "${TALVEK_MENU_SETTINGS}" "$INSTDIR\talvek.exe" 0 SW_SHOWNORMAL "" "What the drill asks and for how long"
  CreateShortCut "$SMPROGRAMS\TALVEK\TALVEK results.lnk" "$INSTDIR\${TALVEK_MENU_PROGRAM}" \
    "${TALVEK_MENU_RESULTS}" "$INSTDIR\talvek.exe" 0 SW_SHOWNORMAL "" "The drills so far"
  !ifdef TALVEK_MENU_PROGRESS
    CreateShortCut "$SMPROGRAMS\TALVEK\TALVEK progress.lnk" "$INSTDIR\${TALVEK_MENU_PROGRAM}" \
      "${TALVEK_MENU_PROGRESS}" "$INSTDIR\talvek.exe" 0 SW_SHOWNORMAL "" "The progress page in the browser"
  !endif

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "TALVEK"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The TALVEK authors"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\talvek.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${TALVEK_SIZE_KB}
SectionEnd

; Only what setup installed goes: a file the user put beside the program,
; and every child's folder with its settings and results, stay.
Section "Uninstall"
  Delete "$SMPROGRAMS\TALVEK\TALVEK.lnk"
  Delete "$SMPROGRAMS\TALVEK\TALVEK settings.lnk"
  Delete "$SMPROGRAMS\TALVEK\TALVEK results.lnk"
  Delete "$SMPROGRAMS\TALVEK\TALVEK progress.lnk"
  ; The children's own entries, which the launcher made: they would start
  ; a program that is gone. (Their folders stay.)
  Delete "$SMPROGRAMS\TALVEK\TALVEK for *.lnk"
  RMDir "$SMPROGRAMS\TALVEK"
  !insertmacro TALVEK_REMOVE_FILES
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
