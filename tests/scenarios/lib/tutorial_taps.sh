# Sourced by flows that start from an empty data folder and need play started:
# tutorial_taps prints the driver commands that play a first game's tutorial
# through as a player does, from the start of the program: text 1, a garden
# bed, the cauldron, the last panel.
tutorial_taps() {
  cat <<'TAPS'
wait 7
tap Main/Canvas/Tutorial/Intro
wait 3
tap Scene/Garden/Bed0
wait 10
tap Scene/Brewing/Caldron
wait 20
tap Main/Canvas/Tutorial/Outro
wait 0.5
TAPS
}
