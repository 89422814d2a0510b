"""Output helpers shared by the code generators of the build."""


def write_if_changed(path, text):
    """Writes `text` to `path` unless the file already holds exactly that text, so that the build does not
    recompile what depends on an unchanged output."""
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
