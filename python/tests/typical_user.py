"""A program as users of the common Python API of encoding detection
write it, unchanged but for its import, which names zuva.compat: for each
file named it guesses the encoding of the whole content and decodes it,
guesses again from the file fed line by line until the detector is done,
and once more from blocks of 4 KiB.  It prints, per file, the two
encodings, the language and the first line of the text."""

import sys

from zuva.compat import UniversalDetector, detect


def guess_by_lines(path):
    detector = UniversalDetector()
    with open(path, "rb") as f:
        for line in f:
            detector.feed(line)
            if detector.done:
                break
    detector.close()
    return detector.result


def guess_by_blocks(path):
    detector = UniversalDetector()
    detector.reset()
    with open(path, "rb") as f:
        while not detector.done:
            block = f.read(4096)
            if not block:
                break
            detector.feed(block)
    return detector.close()


def main():
    for path in sys.argv[1:]:
        with open(path, "rb") as f:
            raw = f.read()
        guess = detect(raw)
        if guess["encoding"] is None:
            print(f"{path}: unknown")
            continue
        text = raw.decode(guess["encoding"])
        by_lines = guess_by_lines(path)
        by_blocks = guess_by_blocks(path)
        assert by_blocks["encoding"] == by_lines["encoding"]
        assert 0 < guess["confidence"] <= 1
        first = text.splitlines()[0] if text else ""
        print(f"{path}: {guess['encoding']} {by_lines['encoding']} {guess['language'] or '-'} {first}")


if __name__ == "__main__":
    main()
