#!/usr/bin/env python3
"""Writes the fuzzer's seed corpus: one small game log per reader rule.

Each file's first byte picks the reader's block size (byte value + 1), the
rest is the game log. Run from anywhere; the files go to corpus/ beside this
script. The corpus is committed; this script documents how it was made.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus")

Q, CR, LF, TAB, SUB = b'"', b"\r", b"\n", b"\t", b"\x1a"


def game(date, visitor, home, vruns, hruns, vline, hline, park, day=b"Sat", quoted=True):
    """One 161-item line of a made-up game, quoted the way game logs quote text."""
    def q(text):
        return Q + text + Q if quoted else text

    fields = [b""] * 161
    fields[0] = q(date)
    fields[1] = b"0"
    fields[2] = q(day)
    fields[3] = q(visitor)
    fields[4] = q(b"NL")
    fields[5] = b"12"
    fields[6] = q(home)
    fields[7] = q(b"NL")
    fields[8] = b"13"
    fields[9] = vruns
    fields[10] = hruns
    fields[11] = b"54"
    fields[12] = q(b"N")
    fields[16] = q(park)
    fields[19] = q(vline)
    fields[20] = q(hline)
    for n in range(21, 101):
        fields[n] = b"1"
    fields[101] = q(b"jonea901")
    fields[102] = q(b"Abe Jones")
    fields[103] = q(b"smitb902")
    fields[104] = q(b"Bo Smith")
    for k in range(18):
        base = 105 + 3 * k
        fields[base] = q(b"pl%03d" % k)
        fields[base + 1] = q(b"Player %d" % k)
        fields[base + 2] = b"%d" % (k % 9 + 1)
    assert len(fields) == 161
    return b",".join(fields) + CR + LF


REAL_1 = game(b"20190412", b"KRA", b"LUM", b"8", b"9", b"170000001", b"00000(11)0x", b"PRK01")
REAL_2 = game(b"20190413", b"LUM", b"KRA", b"12", b"7", b"080000400", b"001000510", b"PRK02",
              day=b"Sun", quoted=False)

SEEDS = {
    "quoted_items": (127, Q + b"alpha" + Q + b" , " + Q + b"beta" + Q + b" ,  gamma  " + CR + LF),
    "quoted_comma": (127, Q + b"al,pha" + Q + b",beta" + CR + LF),
    "doubled_quotes": (2, Q + b"al" + Q + Q + b"pha" + Q + b",beta" + CR + LF),
    "text_after_quote": (1, Q + b"alpha" + Q + b"beta,gamma" + CR + LF),
    "tabs": (0, b"al" + TAB + b"pha," + Q + b"be" + TAB + b"ta" + Q + CR + LF),
    "tab_before_quote": (3, TAB + Q + b"alpha" + Q + b",beta" + CR + LF),
    "empty_items": (127, b"alpha,,gamma" + CR + LF + b"alpha,beta," + CR + LF + Q + Q + b",beta" + CR + LF),
    "bare_line_feeds": (4, b"alpha,beta" + LF + b"gamma,delta" + LF + Q + b"alpha" + Q + b"," + Q + b"beta" + Q + LF + Q + b"gamma" + Q + LF),
    "bare_returns": (127, b"alpha" + CR + b"beta" + CR + LF),
    "empty_line": (127, b"alpha" + CR + LF + CR + LF + b"beta" + CR + LF),
    "cr_cr_lf": (5, b"alpha" + CR + CR + LF + b"beta" + CR + LF),
    "ctrl_z_outside_quotes": (127, b"alpha,be" + SUB + b"ta,gamma" + CR + LF),
    "ctrl_z_inside_quotes": (2, Q + b"al" + SUB + b"pha" + Q + b",beta" + CR + LF),
    "line_end_inside_quotes": (1, Q + b"al" + CR + LF + b"pha" + Q + b",beta" + CR + LF),
    "unterminated_quote": (127, Q + b"alpha"),
    "unterminated_quote_long": (7, b"a,b," + Q + b"c,d" + CR + LF + b"e" * 300),
    "leading_blanks": (127, b" " + TAB + b" alpha" + CR + LF),
    "return_on_block_edge": (127, b"x" * 127 + CR + LF + b"y" + CR + LF),
    "long_item": (127, Q + b"z" * 300 + Q + b"," + b"w" * 260 + CR + LF),
    "empty": (127, b""),
    "blanks_after_last_line": (127, REAL_1 + b"   "),
    "ctrl_z_after_last_line": (127, REAL_1 + SUB + b"junk"),
    "real_lines": (127, REAL_1 + REAL_2),
    "real_lines_small_blocks": (2, REAL_2 + REAL_1 + CR + LF),
    "real_line_no_line_end": (255, REAL_1[:-2]),
    "line_of_160_items": (127, REAL_1.replace(b",", b"", 1) + REAL_2),
    "line_of_162_items": (127, REAL_1[:-2] + b",extra" + CR + LF + REAL_2),
    "byte_order_mark": (127, b"\xef\xbb\xbf" + REAL_2),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (block_byte, log) in SEEDS.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(bytes([block_byte]) + log)


if __name__ == "__main__":
    main()
