# shellcheck shell=bash
# Sourced by tools/build.sh windows: the environment in which Wine runs the Windows programs of the
# build, and a Wine prefix made ready once (the first start of a prefix takes about 15 s).
#   wine_env <prefix-folder> <qt-prefix>
# Wine 8 hands no QT_* variables of the Unix environment to the Windows process: what Qt needs is given
# on the command line (tools/windows/wine-test.sh), in the prefix's registry, or found beside the
# executables.

wine_env() {
    local wine_prefix=$1 qt_prefix=$2
    export WINEPREFIX=$wine_prefix
    export WINEARCH=win64
    export WINEDEBUG=-all
    # No Mono or Gecko install prompts: the programs need neither.
    export WINEDLLOVERRIDES="mscoree,mshtml="
    # Qt's DLLs and the mingw runtime, found by the loader through Wine's own path variable.
    local dirs=("$qt_prefix/bin" "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")"
        "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")")
    local winepath="" d
    for d in "${dirs[@]}"; do
        winepath+="Z:${d//\//\\};"
    done
    export WINEPATH=${winepath%;}
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        mkdir -p "$WINEPREFIX"
        wineboot --init >/dev/null 2>&1 || true
        wineserver --wait || true
    fi
    # The offscreen platform of the GUI tests finds no fonts in Qt's own folder: it gets Debian's DejaVu
    # fonts, as the Linux tests have, through the prefix's user environment (the one way to hand a QT_*
    # variable to a Windows process here). Without them widths differ and layout tests fail.
    local fonts=/usr/share/fonts/truetype/dejavu
    if ! grep -q '"QT_QPA_FONTDIR"' "$WINEPREFIX/user.reg" 2>/dev/null; then
        # Read by every process started after this; the file itself is written when the server saves.
        wine reg add 'HKCU\Environment' /v QT_QPA_FONTDIR /t REG_SZ /d "Z:${fonts//\//\\}" /f >/dev/null 2>&1
    fi
    # One wineserver for the whole run, started last (a "wineserver --wait" would wait for it forever)
    # and apart from every test's output; the run's end stops it (wineserver -k).
    wineserver -p </dev/null >/dev/null 2>&1 || true
}
