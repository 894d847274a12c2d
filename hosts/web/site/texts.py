"""The characters each language's labels draw: the game's text table, one column per offered
language (tools/assetgen/TextTable.txt, whose header line names the columns)."""

# In the table "_" marks where a line may break; the pack holds a zero-width space there.
BREAK = "\u200b"
# Digits and Latin letters turn up in every language (level numbers, the game's name).
ASCII = {chr(c) for c in range(0x20, 0x7F)}


def characters_by_language(table_text):
    """{code: set of characters} for every column of the table, in its header's order."""
    codes = None
    chars = {}
    for number, line in enumerate(table_text.splitlines(), 1):
        if line.startswith("# key |"):
            codes = [c.strip() for c in line[1:].split("|")[1:]]
            chars = {code: set() for code in codes}
            continue
        if not line.strip() or line.startswith("#"):
            continue
        if codes is None:
            raise ValueError(f"line {number}: a text before the header line \"# key | en | ...\"")
        columns = line.split(" | ")[1:]
        if len(columns) > len(codes):
            raise ValueError(f"line {number}: {len(columns)} texts for {len(codes)} languages")
        for code, text in zip(codes, columns):
            chars[code] |= set(text.replace("_", BREAK))
    if codes is None:
        raise ValueError("no header line \"# key | en | ...\" naming the languages")
    return chars
