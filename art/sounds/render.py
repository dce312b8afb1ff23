"""Renders the sounds named on the command line (all without names) as WAV
files into the folder given first."""

import pathlib
import sys

from sounds import SOUNDS
from synth import write_wav


def main():
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for name in sys.argv[2:] or SOUNDS:
        write_wav(out / f"{name}.wav", SOUNDS[name]())


if __name__ == "__main__":
    main()
