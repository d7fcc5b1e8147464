# Keeps Korvane Kiosk running for the kiosk account: started at sign-in (see
# the README's "Running as a kiosk"), it starts the kiosk and, whatever ends
# it, starts it again a second later. Keep this file beside
# korvane-kiosk.exe in a folder the kiosk account cannot write to (under
# Program Files), so that only an administrator can change what runs.
$kiosk = Join-Path $PSScriptRoot 'korvane-kiosk.exe'
while ($true) {
    Start-Process -FilePath $kiosk -WorkingDirectory $PSScriptRoot -Wait
    Start-Sleep -Seconds 1
}
