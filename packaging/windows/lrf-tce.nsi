; The Windows installer: both programs at the root of the chosen folder, with Qt's DLLs, plugins and
; translations, Firebird's 64-bit client as gds32.dll (the name an empty DLL key loads, found in the
; program's folder first) with its licences, the manual, a Start-menu entry and an uninstaller.
; Built by tools/windows-tests.sh (windows_installer), which defines VERSION, OUTFILE and the two lists
; of files: FILES (what is installed) and UNFILES (what the uninstaller removes, exactly that).
Target amd64-unicode
SetCompressor /SOLID lzma
!include "MUI2.nsh"

!define TITLE "LRF TCE/MT"
; A file name cannot hold "/": the folder and the link take a dash, the texts keep the title.
!define FOLDER "LRF TCE-MT"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\lrf-tce"

Name "${TITLE}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${FOLDER}"
RequestExecutionLevel admin
VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=1046 "ProductName" "${TITLE}"
VIAddVersionKey /LANG=1046 "FileDescription" "Instalador do ${TITLE}"
VIAddVersionKey /LANG=1046 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1046 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1046 "LegalCopyright" ""

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "PortugueseBR"

Section "${TITLE}"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  !include "${FILES}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\Desinstalar.exe"
  CreateDirectory "$SMPROGRAMS\${FOLDER}"
  CreateShortcut "$SMPROGRAMS\${FOLDER}\${FOLDER}.lnk" "$INSTDIR\lrf-tce.exe" "" "" "" SW_SHOWNORMAL "" "${TITLE}"
  CreateShortcut "$SMPROGRAMS\${FOLDER}\Desinstalar ${FOLDER}.lnk" "$INSTDIR\Desinstalar.exe"
  SetRegView 64
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${TITLE}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Desinstalar.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Desinstalar.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  !include "${UNFILES}"
  Delete "$INSTDIR\Desinstalar.exe"
  ; Only when empty: a Korv.ini or the files of a run put here stay.
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${FOLDER}\${FOLDER}.lnk"
  Delete "$SMPROGRAMS\${FOLDER}\Desinstalar ${FOLDER}.lnk"
  RMDir "$SMPROGRAMS\${FOLDER}"
  SetRegView 64
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
