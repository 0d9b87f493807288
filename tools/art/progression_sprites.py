#!/usr/bin/env python3
"""Writes the progression sprites: achievement badges (7 themes x 3 ranks, each with a greyed locked
twin), the rank frames, the challenge pictures (6 themes x 3 sizes) and their state icons.

    tools/art/progression_sprites.py resources/Sprites

The pictures are drawn here as SVG paths, one function per theme; a rank adds to its picture (one coin,
a stack, a sack). Only what SDL2_image's nanosvg draws is used (see resources/Sprites/README.md)."""
import math
import os
import re
import sys

def star(cx, cy, r, inner=0.45, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        a = math.radians(rot + i * 180 / n)
        rr = r if i % 2 == 0 else r * inner
        pts.append(f"{cx + rr * math.cos(a):.2f},{cy + rr * math.sin(a):.2f}")
    return " ".join(pts)

def svg(w, h, comment, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f"  <!-- {comment} -->\n" + "\n".join("  " + line for line in body if line) + "\n</svg>\n")

# ---------------------------------------------------------------- pictures (40 x 40, centre 20,20)

def coin(cx, cy, r):
    return [f'<circle cx="{cx}" cy="{cy + r * 0.14:.2f}" r="{r}" fill="#c2780a"/>',
            f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="#f7a823"/>',
            f'<circle cx="{cx}" cy="{cy}" r="{r * 0.8:.2f}" fill="#ffd23f"/>',
            f'<polygon points="{star(cx, cy, r * 0.5)}" fill="#fff0a6"/>']

def coin_edge(cx, cy, w):
    # a coin lying flat, seen from the side, for stacks
    return [f'<ellipse cx="{cx}" cy="{cy + 1.6}" rx="{w}" ry="3.2" fill="#c2780a"/>',
            f'<rect x="{cx - w}" y="{cy - 0.4}" width="{2 * w}" height="2" fill="#c2780a"/>',
            f'<ellipse cx="{cx}" cy="{cy}" rx="{w}" ry="3.2" fill="#ffd23f"/>',
            f'<ellipse cx="{cx}" cy="{cy}" rx="{w * 0.65:.2f}" ry="1.8" fill="none" stroke="#f0a818" stroke-width="0.8"/>']

def coins(rank):
    if rank == 1:
        return coin(20, 19, 12) + ['<path d="M11,14 Q13,9 18,8" stroke="#ffffff" stroke-width="1.6" stroke-linecap="round" fill="none" opacity="0.8"/>']
    if rank == 2:
        body = []
        for i in range(5):
            body += coin_edge(15, 31 - i * 4, 9)
        for i in range(3):
            body += coin_edge(27, 31 - i * 4, 8)
        return body + coin(27, 14, 7)
    # a sack of money with coins spilling
    return ['<path d="M12,14 Q6,22 8,30 Q10,36 20,36 Q30,36 32,30 Q34,22 28,14 Z" fill="#b07a3c"/>',
            '<path d="M12,14 Q8,22 10,29 Q12,34 20,34 Q16,28 17,20 Q18,15 22,14 Z" fill="#c98f4d"/>',
            '<path d="M13,10 L17,14 L23,14 L27,10 Q20,12 13,10 Z" fill="#c98f4d"/>',
            '<rect x="15" y="13" width="10" height="3" rx="1.5" fill="#7a4f22"/>',
            '<path d="M20,20 L20,31 M17,23 Q17,21 20,21 Q23,21 23,23 Q23,25.5 20,25.5 Q17,25.5 17,28 Q17,30 20,30 Q23,30 23,28" stroke="#ffd23f" stroke-width="1.8" fill="none" stroke-linecap="round"/>'] \
        + coin(8, 33, 5) + coin(33, 33, 5)

def bolt(cx, cy, s, fill="#ffd23f", edge="#e39412"):
    pts = [(-3, -11), (6, -11), (1, -2), (7, -2), (-5, 12), (-1, 2), (-7, 2)]
    p = " ".join(f"{cx + x * s:.2f},{cy + y * s:.2f}" for x, y in pts)
    return [f'<polygon points="{p}" fill="{edge}" stroke="{edge}" stroke-width="2" stroke-linejoin="round"/>',
            f'<polygon points="{p}" fill="{fill}"/>']

def boost(rank):
    if rank == 1:
        return ['<circle cx="20" cy="20" r="15" fill="#2f7be8"/>', '<circle cx="20" cy="20" r="12" fill="#5aa0ff"/>'] + bolt(20, 20, 1.05)
    if rank == 2:
        lines = [f'<path d="M{x},{y} L{x + l},{y}" stroke="#5aa0ff" stroke-width="2.6" stroke-linecap="round"/>'
                 for x, y, l in ((3, 13, 9), (1, 20, 11), (3, 27, 9))]
        return lines + bolt(25, 20, 1.25)
    # a comet: a flaming bolt streaking across
    return ['<path d="M2,30 Q12,24 22,12 L30,18 Q18,28 6,36 Z" fill="#ff6a2a" opacity="0.9"/>',
            '<path d="M6,30 Q14,25 22,15 L27,19 Q17,27 9,33 Z" fill="#ffb020"/>',
            '<circle cx="27" cy="14" r="10" fill="#ff6a2a"/>', '<circle cx="27" cy="14" r="8" fill="#ffd23f"/>'] + bolt(27, 14, 0.62, "#ffffff", "#ff6a2a")

def car(cx, cy, s, body="#e84a3c", dark="#a82a20"):
    def t(x, y):
        return f"{cx + x * s:.2f},{cy + y * s:.2f}"
    return [f'<path d="M{t(-13, 2)} L{t(-12, -3)} L{t(-6, -4)} L{t(-3, -9)} L{t(6, -9)} L{t(10, -4)} L{t(13, -3)} L{t(13, 3)} Z" fill="{body}"/>',
            f'<path d="M{t(-2, -4.5)} L{t(0, -8)} L{t(5, -8)} L{t(8, -4.5)} Z" fill="#bfe6ff"/>',
            f'<rect x="{cx - 13 * s:.2f}" y="{cy + 1 * s:.2f}" width="{26 * s:.2f}" height="{2.2 * s:.2f}" fill="{dark}"/>',
            f'<circle cx="{cx - 7 * s:.2f}" cy="{cy + 3 * s:.2f}" r="{3.4 * s:.2f}" fill="#2b2f36"/>',
            f'<circle cx="{cx + 7 * s:.2f}" cy="{cy + 3 * s:.2f}" r="{3.4 * s:.2f}" fill="#2b2f36"/>',
            f'<circle cx="{cx - 7 * s:.2f}" cy="{cy + 3 * s:.2f}" r="{1.4 * s:.2f}" fill="#c7ccd4"/>',
            f'<circle cx="{cx + 7 * s:.2f}" cy="{cy + 3 * s:.2f}" r="{1.4 * s:.2f}" fill="#c7ccd4"/>']

def burst(cx, cy, r, fill="#ffd23f", edge="#ff6a2a"):
    return [f'<polygon points="{star(cx, cy, r, 0.55, 8)}" fill="{edge}"/>',
            f'<polygon points="{star(cx, cy, r * 0.75, 0.55, 8)}" fill="{fill}"/>']

def knockout(rank):
    if rank == 1:
        return burst(12, 16, 9) + car(23, 24, 1.0)
    if rank == 2:
        return burst(30, 11, 8) + [f'<g transform="rotate(-24 18 24)">'] + car(18, 24, 1.05, "#2f7be8", "#1c51a8") + ['</g>'] \
            + [f'<polygon points="{star(8, 10, 3.2)}" fill="#ffd23f"/>']
    return burst(20, 18, 16, "#ffffff", "#ff3b2a") + burst(20, 18, 11) + car(20, 24, 0.8, "#4a4f59", "#2b2f36") \
        + [f'<polygon points="{star(6, 6, 3)}" fill="#ffd23f"/>', f'<polygon points="{star(34, 7, 3)}" fill="#ffd23f"/>']

def cone(cx, base, h):
    w = h * 0.42
    return [f'<rect x="{cx - w - 2:.2f}" y="{base - 2.4:.2f}" width="{2 * w + 4:.2f}" height="2.8" rx="1" fill="#c24a12"/>',
            f'<path d="M{cx - w:.2f},{base - 2} L{cx - 1.6:.2f},{base - h:.2f} L{cx + 1.6:.2f},{base - h:.2f} L{cx + w:.2f},{base - 2} Z" fill="#ff7a1a"/>',
            f'<path d="M{cx - w * 0.62:.2f},{base - h * 0.38:.2f} L{cx + w * 0.62:.2f},{base - h * 0.38:.2f} L{cx + w * 0.45:.2f},{base - h * 0.58:.2f} L{cx - w * 0.45:.2f},{base - h * 0.58:.2f} Z" fill="#ffffff"/>']

def arc(x0, x1, y, h, color="#2fb24a"):
    mid = (x0 + x1) / 2
    return [f'<path d="M{x0},{y} Q{mid},{y - h} {x1},{y}" stroke="{color}" stroke-width="3" fill="none" stroke-linecap="round" stroke-dasharray="0"/>',
            f'<polygon points="{x1 - 4},{y - 5} {x1 + 2},{y + 1} {x1 - 5},{y + 2}" fill="{color}"/>']

def jump(rank):
    if rank == 1:
        return cone(20, 35, 13) + arc(5, 34, 24, 30)
    if rank == 2:
        return cone(14, 35, 11) + cone(26, 35, 11) + arc(3, 36, 24, 34, "#2f7be8")
    # a bunny mid-hop
    return ['<ellipse cx="14" cy="9" rx="3.4" ry="8" fill="#f2f2f4" transform="rotate(-14 14 9)"/>',
            '<ellipse cx="14" cy="9" rx="1.6" ry="5.6" fill="#ffb3c4" transform="rotate(-14 14 9)"/>',
            '<ellipse cx="23" cy="8" rx="3.4" ry="8" fill="#f2f2f4" transform="rotate(12 23 8)"/>',
            '<ellipse cx="23" cy="8" rx="1.6" ry="5.6" fill="#ffb3c4" transform="rotate(12 23 8)"/>',
            '<ellipse cx="19" cy="24" rx="12" ry="9" fill="#e6e6ea"/>',
            '<circle cx="18" cy="19" r="7.5" fill="#f2f2f4"/>',
            '<circle cx="15.5" cy="18" r="1.3" fill="#2b2f36"/>', '<circle cx="21" cy="18" r="1.3" fill="#2b2f36"/>',
            '<ellipse cx="18.3" cy="21.4" rx="1.5" ry="1" fill="#ff7a9a"/>',
            '<circle cx="31" cy="26" r="3.4" fill="#ffffff"/>'] + cone(32, 39, 8)

def gift_box(cx, cy, s, box="#e84a3c", ribbon="#ffd23f"):
    def r(x, y, w, h, fill, rx=1):
        return f'<rect x="{cx + x * s:.2f}" y="{cy + y * s:.2f}" width="{w * s:.2f}" height="{h * s:.2f}" rx="{rx * s:.2f}" fill="{fill}"/>'
    return [f'<path d="M{cx:.2f},{cy - 6 * s:.2f} Q{cx - 9 * s:.2f},{cy - 15 * s:.2f} {cx - 7 * s:.2f},{cy - 6 * s:.2f} Z" fill="{ribbon}"/>',
            f'<path d="M{cx:.2f},{cy - 6 * s:.2f} Q{cx + 9 * s:.2f},{cy - 15 * s:.2f} {cx + 7 * s:.2f},{cy - 6 * s:.2f} Z" fill="{ribbon}"/>',
            r(-11, 0, 22, 14, box), r(-12, -6, 24, 7, box), r(-12, -6, 24, 2, "#ffffff", 1),
            r(-2, -6, 4, 20, ribbon, 0)]

def gift(rank):
    if rank == 1:
        return gift_box(20, 21, 1.1)
    if rank == 2:
        return gift_box(15, 24, 0.85, "#2f7be8") + ['<path d="M29,30 Q20,22 24,16 Q27,13 29,17 Q31,13 34,16 Q38,22 29,30 Z" fill="#ff4d6d"/>']
    # a birthday cake with three candles
    return ['<rect x="6" y="24" width="28" height="11" rx="2" fill="#c98f4d"/>',
            '<rect x="6" y="24" width="28" height="3" rx="1.5" fill="#ffb3c4"/>',
            '<rect x="9" y="16" width="22" height="9" rx="2" fill="#f7d7a8"/>',
            '<path d="M9,17 Q12,21 15,17 Q18,21 21,17 Q24,21 27,17 Q29,20 31,17 L31,16 L9,16 Z" fill="#ff7a9a"/>',
            '<rect x="4" y="34" width="32" height="3" rx="1.5" fill="#c7ccd4"/>'] + sum(
        ([f'<rect x="{x - 1}" y="9" width="2" height="7" fill="#2f7be8"/>',
          f'<ellipse cx="{x}" cy="6.6" rx="1.6" ry="2.6" fill="#ffb020"/>'] for x in (13, 20, 27)), [])

def trophy_cup(cx, cy, s, gold="#ffb020", light="#ffd84a", dark="#e39412"):
    def t(x, y):
        return f"{cx + x * s:.2f},{cy + y * s:.2f}"
    return [f'<path d="M{t(-8, -10)} Q{t(-15, -10)} {t(-14, -3)} Q{t(-13, 2)} {t(-6, 2)}" stroke="{dark}" stroke-width="{2.4 * s:.2f}" fill="none"/>',
            f'<path d="M{t(8, -10)} Q{t(15, -10)} {t(14, -3)} Q{t(13, 2)} {t(6, 2)}" stroke="{dark}" stroke-width="{2.4 * s:.2f}" fill="none"/>',
            f'<path d="M{t(-9, -13)} L{t(9, -13)} L{t(8.4, -6)} Q{t(7.6, 2.4)} {t(0, 4)} Q{t(-7.6, 2.4)} {t(-8.4, -6)} Z" fill="{gold}"/>',
            f'<path d="M{t(-9, -13)} L{t(-3, -13)} L{t(-2.6, 2.8)} Q{t(-7.6, 1.4)} {t(-8.4, -6)} Z" fill="{light}"/>',
            f'<rect x="{cx - 2 * s:.2f}" y="{cy + 3.4 * s:.2f}" width="{4 * s:.2f}" height="{5 * s:.2f}" fill="{dark}"/>',
            f'<rect x="{cx - 8 * s:.2f}" y="{cy + 8 * s:.2f}" width="{16 * s:.2f}" height="{5.6 * s:.2f}" rx="{1.2 * s:.2f}" fill="#8a5a33"/>',
            f'<polygon points="{star(cx, cy - 6 * s, 3.4 * s)}" fill="#fff0a6"/>']

def trophy(rank):
    if rank == 1:
        # a ribbon medal for the top ten
        return ['<path d="M13,2 L20,16 L27,2 Z" fill="#2f7be8"/>', '<path d="M16,2 L20,10 L24,2 Z" fill="#ff4d6d"/>',
                '<circle cx="20" cy="25" r="11" fill="#a85a22"/>', '<circle cx="20" cy="25" r="9" fill="#d98a4a"/>',
                f'<polygon points="{star(20, 25, 6)}" fill="#ffd1a0"/>']
    if rank == 2:
        return trophy_cup(20, 21, 1.15, "#c7ccd4", "#eef1f5", "#8f98a6")
    return [f'<polygon points="{star(20, 20, 19, 0.7, 12)}" fill="#ffe58a" opacity="0.7"/>'] + trophy_cup(20, 22, 1.2) + \
        ['<path d="M12,5 L15,9 L20,3 L25,9 L28,5 L27,12 L13,12 Z" fill="#ffd23f" stroke="#e39412" stroke-width="1"/>']

def score(rank):
    def flag(x, y, s, rot):
        cells = []
        for i in range(4):
            for j in range(3):
                if (i + j) % 2 == 0:
                    cells.append(f'<rect x="{x + 1.5 + i * 3.6 * s:.2f}" y="{y + j * 3.6 * s:.2f}" width="{3.6 * s:.2f}" height="{3.6 * s:.2f}" fill="#2b2f36"/>')
        return [f'<g transform="rotate({rot} {x} {y + 24 * s})">',
                f'<rect x="{x - 0.8}" y="{y - 2}" width="2.2" height="{26 * s:.2f}" rx="1" fill="#8a5a33"/>',
                f'<rect x="{x + 1.5}" y="{y}" width="{14.4 * s:.2f}" height="{10.8 * s:.2f}" fill="#ffffff" stroke="#2b2f36" stroke-width="0.8"/>'] + cells + ['</g>']
    if rank == 1:
        return ['<ellipse cx="20" cy="35" rx="12" ry="3" fill="#000000" opacity="0.15"/>'] + flag(14, 7, 1.15, 0)
    if rank == 2:
        return ['<ellipse cx="20" cy="36" rx="14" ry="3" fill="#000000" opacity="0.15"/>'] + flag(20, 8, 1.0, -22) + flag(20, 8, 1.0, 22)
    # the world with a flag on top
    return ['<circle cx="20" cy="24" r="13" fill="#2f7be8"/>',
            '<path d="M10,18 Q14,14 18,17 Q20,21 16,24 Q12,26 10,22 Z M22,26 Q27,22 31,26 Q30,32 25,34 Q21,31 22,26 Z M24,13 Q28,12 30,16 Q27,17 24,13 Z" fill="#2fb24a"/>',
            '<path d="M11,16 Q18,10 28,14" stroke="#ffffff" stroke-width="1.6" fill="none" opacity="0.5" stroke-linecap="round"/>'] + flag(20, 1, 0.75, 0)

def trap_smash(rank):
    if rank == 1:
        return burst(26, 14, 8) + ['<g transform="rotate(-28 18 30)">'] + cone(18, 34, 16) + ['</g>']
    if rank == 2:
        return burst(20, 13, 10) + [
            '<g transform="rotate(-16 12 28)"><rect x="2" y="22" width="16" height="6" fill="#ffffff"/><rect x="5" y="22" width="4" height="6" fill="#e84a3c"/><rect x="13" y="22" width="4" height="6" fill="#e84a3c"/></g>',
            '<g transform="rotate(18 28 28)"><rect x="22" y="22" width="16" height="6" fill="#ffffff"/><rect x="25" y="22" width="4" height="6" fill="#e84a3c"/><rect x="33" y="22" width="4" height="6" fill="#e84a3c"/></g>',
            '<rect x="8" y="29" width="2.4" height="8" fill="#8f98a6"/>', '<rect x="30" y="29" width="2.4" height="8" fill="#8f98a6"/>']
    # a hammer coming down on a trap
    return burst(20, 30, 9) + cone(20, 38, 9) + [
        '<g transform="rotate(-35 20 16)"><rect x="18" y="10" width="4" height="24" rx="1.5" fill="#a8703f"/>',
        '<rect x="9" y="4" width="22" height="10" rx="2" fill="#6d7480"/><rect x="9" y="4" width="22" height="3" rx="1.5" fill="#9aa2ae"/></g>']

THEMES = {"Score": score, "Boost": boost, "Knockout": knockout, "Jump": jump, "Coins": coins, "Gift": gift,
          "Trophy": trophy, "TrapSmash": trap_smash}

# ---------------------------------------------------------------- greying for locked badges

def grey(body):
    def to_grey(m):
        h = m.group(1)
        r, g, b = int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16)
        v = int(0.3 * r + 0.59 * g + 0.11 * b)
        v = int(150 + (v - 150) * 0.45)  # flatter and mid-grey: clearly not earned yet
        v = max(0, min(255, v))
        return f"#{v:02x}{v:02x}{v:02x}"
    return [re.sub(r"#([0-9a-fA-F]{6})", to_grey, line) for line in body]

# ---------------------------------------------------------------- frames and states

FRAME = {1: ("#d98a4a", "#a85a22", "#ffd1a0"), 2: ("#c7ccd4", "#8f98a6", "#ffffff"), 3: ("#ffd23f", "#e39412", "#fff0a6")}

def frame(rank):
    rim, dark, light = FRAME[rank]
    body = [f'<circle cx="24" cy="25" r="22.5" fill="#000000" opacity="0.18"/>',
            f'<circle cx="24" cy="23.5" r="22.5" fill="{dark}"/>',
            f'<circle cx="24" cy="22.5" r="21.5" fill="{rim}"/>',
            f'<circle cx="24" cy="22.5" r="18" fill="{dark}"/>',
            f'<circle cx="24" cy="22.5" r="17" fill="#fff8ea"/>',
            f'<path d="M10,15 Q16,5 30,6" stroke="{light}" stroke-width="2" fill="none" opacity="0.8" stroke-linecap="round"/>',
            f'<path d="M7,38 L41,38 L44,46 L4,46 Z" fill="{dark}"/>',
            f'<path d="M8,37 L40,37 L42,44 L6,44 Z" fill="#2f7be8"/>']
    xs = {1: [24], 2: [18, 30], 3: [13, 24, 35]}[rank]
    for x in xs:
        body.append(f'<polygon points="{star(x, 40.6, 4.4)}" fill="#c47800"/>')
        body.append(f'<polygon points="{star(x, 40.2, 3.8)}" fill="#ffd23f"/>')
    return svg(48, 48, f"Badge frame of a rank-{rank} achievement: {'bronze silver gold'.split()[rank - 1]} rim, {rank} star(s) on a blue ribbon; the picture sits on the cream face.", body)

def badge(theme, rank, locked):
    body = THEMES[theme](rank)
    what = f"{theme} achievement picture, rank {rank}"
    if locked:
        body = grey(body)
        what += ", greyed while not earned"
    return svg(40, 40, what + ".", body)

TILE = {"Score": ("#2fb24a", "#1e7f36"), "Coins": ("#ffb020", "#c47800"), "Boost": ("#2f7be8", "#1c51a8"),
        "Knockout": ("#e84a3c", "#a82a20"), "TrapSmash": ("#ff7a1a", "#c24a12"), "Jump": ("#7a5cff", "#4b33c2")}

def challenge(theme, rank):
    face, lip = TILE[theme]
    body = [f'<rect x="1" y="3" width="42" height="42" rx="10" fill="#000000" opacity="0.18"/>',
            f'<rect x="1" y="2" width="42" height="42" rx="10" fill="{lip}"/>',
            f'<rect x="1" y="0" width="42" height="41" rx="10" fill="{face}"/>',
            f'<rect x="5" y="3" width="34" height="34" rx="8" fill="#ffffff" opacity="0.92"/>',
            '<g transform="translate(3 0) scale(0.95)">'] + THEMES[theme](rank) + ['</g>']
    return svg(44, 46, f"Challenge picture: {theme}, goal size {rank} of 3, on its coloured tile.", body)

def states():
    active = svg(30, 30, "Challenge not done yet: a white ring with a play mark, go for it.", [
        '<circle cx="15" cy="16" r="13" fill="#000000" opacity="0.15"/>',
        '<circle cx="15" cy="15" r="13" fill="#c7ccd4"/>', '<circle cx="15" cy="15" r="10.4" fill="#ffffff"/>',
        '<path d="M12,9.6 L20.6,15 L12,20.4 Z" fill="#8f98a6" stroke="#8f98a6" stroke-width="1.6" stroke-linejoin="round"/>'])
    complete = svg(30, 30, "Challenge completed: a green disc with a white tick.", [
        '<circle cx="15" cy="16.4" r="13" fill="#000000" opacity="0.18"/>',
        '<circle cx="15" cy="15.6" r="13" fill="#1e7f36"/>', '<circle cx="15" cy="14.6" r="13" fill="#2fb24a"/>',
        '<path d="M8.6,15 L13,19.4 L21.4,10.4" stroke="#ffffff" stroke-width="3.4" fill="none" stroke-linecap="round" stroke-linejoin="round"/>'])
    reward = svg(34, 34, "Challenge reward waiting: a gift with a golden glow, tap to collect.", [
        f'<polygon points="{star(17, 17, 16.5, 0.7, 10)}" fill="#ffd23f" opacity="0.75"/>'] +
        ['<g transform="translate(-3 -3) scale(1)">'] + gift_box(20, 22, 0.95) + ['</g>'])
    frame_tile = svg(64, 64, "Gold frame behind the completed challenge's picture.", [
        '<rect x="2" y="5" width="60" height="58" rx="14" fill="#000000" opacity="0.18"/>',
        '<rect x="2" y="2" width="60" height="58" rx="14" fill="#e39412"/>',
        '<rect x="4" y="4" width="56" height="54" rx="12" fill="#ffd23f"/>',
        '<rect x="8" y="8" width="48" height="46" rx="9" fill="#fff8ea"/>'])
    return {"Active": active, "Complete": complete, "Reward": reward, "Frame": frame_tile}

def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "resources/Sprites"
    ach = os.path.join(root, "UI", "Achievements")
    chl = os.path.join(root, "UI", "Challenges")
    os.makedirs(ach, exist_ok=True)
    os.makedirs(chl, exist_ok=True)
    for rank in (1, 2, 3):
        open(os.path.join(ach, f"Stars{rank}.svg"), "w").write(frame(rank))
    for theme in ("Score", "Boost", "Knockout", "Jump", "Coins", "Gift", "Trophy"):
        for rank in (1, 2, 3):
            open(os.path.join(ach, f"{theme}{rank}.svg"), "w").write(badge(theme, rank, False))
            open(os.path.join(ach, f"{theme}{rank}Locked.svg"), "w").write(badge(theme, rank, True))
    for theme in TILE:
        for rank in (1, 2, 3):
            open(os.path.join(chl, f"{theme}{rank}.svg"), "w").write(challenge(theme, rank))
    for name, text in states().items():
        open(os.path.join(chl, f"{name}.svg"), "w").write(text)

main()
