#!/usr/bin/env bash
# The plug-in DLL exports exactly the four entry symbols and imports only
# DLLs that every 64-bit Windows has; both copies are the same file.
# usage: check_dll_tables.sh OBJDUMP CLAP_DLL VST3_DLL
set -euo pipefail
objdump=$1 clap=$2 vst3=$3
cmp -s "$clap" "$vst3" || { echo "the VST3 bundle's DLL differs from $clap"; exit 1; }
tables=$("$objdump" -p "$clap")

exports=$(awk '/^\[Ordinal\/Name Pointer\] Table/ {on=1; next} on && /^[[:space:]]*\[/ {print $NF; next} on {on=0}' \
  <<<"$tables" | sort | tr '\n' ' ')
echo "exports: $exports"
[ "$exports" = "ExitDll GetPluginFactory InitDll clap_entry " ] || { echo "unexpected exports"; exit 1; }

system_dlls="ADVAPI32.dll BCRYPT.dll COMDLG32.dll GDI32.dll KERNEL32.dll OLE32.dll OLEAUT32.dll
  OPENGL32.dll SHELL32.dll SHLWAPI.dll USER32.dll WINHTTP.dll WS2_32.dll MSVCRT.dll"
imports=$(awk '/DLL Name:/ {print toupper($3)}' <<<"$tables" | sort -u)
echo "imports:" $imports
bad=0
for dll in $imports; do
  grep -qiw -- "$dll" <<<"$system_dlls" || { echo "not a system DLL: $dll"; bad=1; }
done
grep -qx "KERNEL32.DLL" <<<"$imports" || { echo "the import table was not read"; bad=1; }
exit $bad
