; The peer for bench_engine: Csound's partikkel on the grain load of the
; engine benchmark. 700 grains a second of 0.714 s each (about 500 sounding
; at once), stereo, 48 kHz; every grain with its own start in a long source
; table, its own pitch within +-12 semitones, amplitude and pan, under an
; attack and release envelope. No filter per grain (partikkel has none).
; Run: csound --smacro:DUR=<seconds> partikkel_peer.csd
<CsoundSynthesizer>
<CsOptions>
-n -d -m0 --nodisplays
</CsOptions>
<CsInstruments>
sr = 48000
ksmps = 32
nchnls = 2
0dbfs = 1

giSource ftgen 0, 0, 2^21, 10, 1, 0.5, 0.3, 0.25, 0.2, 0.15, 0.1  ; 43 s of material
giCosine ftgen 0, 0, 8193, 9, 1, 1, 90
giRise   ftgen 0, 0, 8193, 19, 0.5, 1, 270, 1
giFall   ftgen 0, 0, 8193, 19, 0.5, 1, 90, 1
giDist   ftgen 0, 0, 32768, 7, 0, 32768, 1
giWaves  ftgen 0, 0, 8, -2, 0, 0, 1, 0, 0, 0, 0
; Per-grain masks, cycled: the first two entries are the loop's first and
; last index.
giPitch  ftgen 0, 0, 4096, -2, 0
giGain   ftgen 0, 0, 4096, -2, 0
giPan    ftgen 0, 0, 4096, -2, 0

instr 1
  ; Fill the masks with seeded random values.
  seed 12345
  tableiw 0, 0, giPitch
  tableiw 4095, 1, giPitch
  tableiw 0, 0, giGain
  tableiw 4095, 1, giGain
  tableiw 0, 0, giPan
  tableiw 4095, 1, giPan
  indx = 2
  while indx < 4096 do
    tableiw semitone(random:i(-12, 12)), indx, giPitch
    tableiw random:i(0.1, 0.8), indx, giGain
    tableiw random:i(0, 1), indx, giPan
    indx += 1
  od

  agrainfreq = 700
  async = 0
  kduration = 714
  awavfm = 0
  kwavfreq = sr / ftlen(giSource)
  apos1 randh 0.4, 700, 2
  apos1 = apos1 + 0.4
  a1, a2 partikkel agrainfreq, 0, giDist, async, 0, -1, giRise, giFall, 0.5, 0.2, kduration, 0.01, \
                   giGain, kwavfreq, 0, giPitch, giPitch, awavfm, -1, -1, giCosine, 100, 1, 1, \
                   giPan, 0, giSource, giSource, giSource, giSource, giWaves, \
                   apos1, apos1, apos1, apos1, 1, 1, 1, 1, 1000
  outs a1, a2
endin
</CsInstruments>
<CsScore>
i1 0 $DUR
e
</CsScore>
</CsoundSynthesizer>
