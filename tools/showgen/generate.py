"""Writes the show under data/: the aircraft models (plain and articulated), the scenery
(scenery.py) and the thirteen animation files, each naming its field.
Run from anywhere: python3 tools/showgen/generate.py. The generated files are committed;
the program never runs this."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import aircraft  # noqa: E402
import articulated  # noqa: E402
import scenery  # noqa: E402

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")


def main():
    os.makedirs(DATA, exist_ok=True)
    for name, build in list(aircraft.ALL.items()) + list(articulated.BODIES.items()):
        model = build()
        with open(os.path.join(DATA, name), "w") as f:
            f.write(model.text())
        print("%-16s %4d vertices %4d faces" % (name, len(model.vertices), len(model.faces)))
    for name, build in articulated.ALL.items():
        dyn = build()
        with open(os.path.join(DATA, name), "w") as f:
            f.write(dyn.text())
        print("%-16s %4d nodes" % (name, len(dyn.nodes)))
    for name, text in scenery.files().items():
        with open(os.path.join(DATA, name), "w") as f:
            f.write(text)
        print("%-16s %4d lines" % (name, text.count("\n")))
    try:
        import animations  # noqa: E402
    except ImportError:
        return
    for name, text in animations.ALL.items():
        text = scenery.with_field(name, text)
        with open(os.path.join(DATA, name), "w") as f:
            f.write(text)
        print("%-16s %4d lines" % (name, text.count("\n")))


if __name__ == "__main__":
    main()
