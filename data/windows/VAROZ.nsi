; The Windows installer of VAROZ, packed by scripts/windows with makensis:
;   makensis -DVERSION=<x.y.z.w> -DPROGRAMS=<folder of the .exe files> -DSOURCE=<source tree>
;            -DOUTFILE=<setup.exe> data/windows/VAROZ.nsi
; It installs into "C:\Program Files\ZUL\VAROZ\" the programs, the ten sounds and ReadMe.txt,
; makes the first data files that are missing (never over existing ones), stores the salted
; hash of the access password (asked for on a page of its own, or given silently as
; /PASSWORD=<digits>), lets the users of the computer write the data files, and adds a
; Start-menu entry, the user's autostart entry and the uninstall entry, which runs Quorp.exe.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "nsDialogs.nsh"
!include "x64.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VAROZ"
; BUILTIN\Users, by its well-known id, whatever the system's language calls it.
!define USERS "*S-1-5-32-545"

Name "VAROZ"
Caption "VAROZ ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "C:\Program Files\ZUL\VAROZ"
RequestExecutionLevel admin
ShowInstDetails show
VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "VAROZ"
VIAddVersionKey /LANG=0 "CompanyName" "ZUL"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "VAROZ ${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "ZUL"

; GrantData FILE: the users may change the data file (and replace it by a save).
!macro GrantData FILE
    nsExec::ExecToLog 'icacls "$INSTDIR\${FILE}" /grant ${USERS}:M'
    Pop $0
!macroend

Var Password
Var PasswordField
Var PasswordAgainField

Page custom PasswordPage PasswordPageLeave
Page instfiles

Function .onInit
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/PASSWORD=" $Password
    ${If} ${Errors}
        StrCpy $Password ""
    ${EndIf}
    ${If} ${Silent}
    ${AndIf} $Password == ""
    ${AndIfNot} ${FileExists} "$INSTDIR\access.hash"
        ; A silent installation without a password would leave the settings open to anyone.
        SetErrorLevel 2
        Quit
    ${EndIf}
    ${If} $Password != ""
        Call CheckPassword
    ${EndIf}
FunctionEnd

; The password is digits, as the settings window's field takes them.
Function CheckPassword
    StrLen $1 $Password
    ${If} $1 == 0
        Goto bad
    ${EndIf}
    StrCpy $2 0
    ${Do}
        StrCpy $3 $Password 1 $2
        ${If} $3 S< "0"
        ${OrIf} $3 S> "9"
            Goto bad
        ${EndIf}
        IntOp $2 $2 + 1
    ${LoopUntil} $2 >= $1
    Return
bad:
    ${If} ${Silent}
        SetErrorLevel 2
        Quit
    ${EndIf}
    StrCpy $Password ""
FunctionEnd

Function PasswordPage
    ; An installation that has a password keeps it.
    ${If} ${FileExists} "$INSTDIR\access.hash"
    ${OrIf} $Password != ""
        Abort
    ${EndIf}
    nsDialogs::Create 1018
    Pop $0
    ${NSD_CreateLabel} 0 0 100% 24u "Пароль доступа к настройкам таймера (только цифры):"
    Pop $0
    ${NSD_CreatePassword} 0 26u 50% 12u ""
    Pop $PasswordField
    ${NSD_CreateLabel} 0 44u 100% 12u "Ещё раз:"
    Pop $0
    ${NSD_CreatePassword} 0 58u 50% 12u ""
    Pop $PasswordAgainField
    ${NSD_SetFocus} $PasswordField
    nsDialogs::Show
FunctionEnd

Function PasswordPageLeave
    ${NSD_GetText} $PasswordField $Password
    ${NSD_GetText} $PasswordAgainField $0
    ${If} $Password != $0
        MessageBox MB_ICONSTOP|MB_OK "Пароли не совпадают."
        Abort
    ${EndIf}
    Call CheckPassword
    ${If} $Password == ""
        MessageBox MB_ICONSTOP|MB_OK "Пароль — только цифры, хотя бы одна."
        Abort
    ${EndIf}
FunctionEnd

Section "VAROZ"
    SetRegView 64
    SetOutPath "$INSTDIR"
    File "${PROGRAMS}\VAROZ.exe"
    File "${PROGRAMS}\Quorp.exe"
    File "${PROGRAMS}\varoz-report.exe"
    File "${PROGRAMS}\varoz-setup.exe"
    File "${SOURCE}\data\ReadMe.txt"
    File "${SOURCE}\data\sounds\*.wav"

    ; The first data files, each only where there is none.
    nsExec::ExecToLog '"$INSTDIR\varoz-setup.exe" data-files'
    Pop $0
    ${If} $0 != 0
        DetailPrint "varoz-setup data-files: $0"
        SetErrors
    ${EndIf}
    ${If} $Password != ""
        nsExec::ExecToLog '"$INSTDIR\varoz-setup.exe" password $Password'
        Pop $0
        StrCpy $Password ""
        ${If} $0 != 0
            DetailPrint "varoz-setup password: $0"
            SetErrors
        ${EndIf}
    ${EndIf}

    ; The timer saves a data file as a new file beside it, moved over the old one: the users may
    ; add files to the folder and change the data files, and nothing else of the installation.
    nsExec::ExecToLog 'icacls "$INSTDIR" /grant ${USERS}:(WD)'
    Pop $0
    !insertmacro GrantData "mhf.his"
    !insertmacro GrantData "mhfai.his"
    !insertmacro GrantData "mofft.opt"

    ; The Start-menu entries are for every user of the computer.
    SetShellVarContext all
    CreateDirectory "$SMPROGRAMS\ZUL"
    CreateShortcut "$SMPROGRAMS\ZUL\VAROZ.lnk" "$INSTDIR\VAROZ.exe"
    CreateShortcut "$SMPROGRAMS\ZUL\VAROZ — отчёт.lnk" "$INSTDIR\varoz-report.exe"
    SetShellVarContext current
    ; The timer starts at login, as the program it replaces did.
    WriteRegStr HKCU "Software\Microsoft\Windows\CurrentVersion\Run" "VAROZ" '"$INSTDIR\VAROZ.exe"'

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "VAROZ"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "ZUL"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\VAROZ.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Quorp.exe"'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd
