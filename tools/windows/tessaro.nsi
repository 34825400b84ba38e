; The Windows installer of Tessaro, made by tools/windows/package.sh:
;   makensis -DVERSION=1.001 -DSOURCE=<program folder> -DFILELIST=<installed-files.nsh>
;            -DOUTFILE=<setup.exe> -DICON=<tessaro.ico> tessaro.nsi
;
; The program keeps its data (Tessaro.xml, PROJECTS, LANGUAGE, MASTER, the updater) beside its
; executable, so it is installed per user into a folder the user may write, never into Program Files,
; and needs no administrator rights. The uninstaller removes only the files it installed: the
; configurations, the language files, the firmware, the updater and the settings stay.

Unicode true
; A 64-bit installer: the program is 64-bit, and so is the Wine it is tried under.
Target amd64-unicode
SetCompressor /SOLID lzma

Name "Tessaro ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Tessaro"
InstallDirRegKey HKCU "Software\Tessaro" "InstallDir"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "Tessaro SWKV210"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Tessaro ${VERSION} setup"
VIAddVersionKey "Comments" "OPC UA Server / LoRaWAN - Converter"
VIAddVersionKey "LegalCopyright" "MIT License"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessaro"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Tessaro"
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    File /r "${SOURCE}\*.*"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    CreateShortCut "$SMPROGRAMS\Tessaro.lnk" "$INSTDIR\tessaro.exe" "" "$INSTDIR\tessaro.exe" 0

    WriteRegStr HKCU "Software\Tessaro" "InstallDir" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Tessaro ${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tessaro.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext current
    !include "${FILELIST}"
    Delete "$INSTDIR\Uninstall.exe"
    Delete "$SMPROGRAMS\Tessaro.lnk"
    ; Removed only when empty: a folder holding the user's data stays.
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    DeleteRegKey HKCU "Software\Tessaro"
SectionEnd
